#ifndef MELIXWIDGETS_MELIXMULTISTATELED_H
#define MELIXWIDGETS_MELIXMULTISTATELED_H

#include "MelixWidgets/melixparameterled.h"

#include <array>

// A lamp bound to two or three bool parameters (MelixTristateLED,
// MelixQuadStateLED): the style of the first parameter whose value is true,
// else styleElse. It follows the lowest of the parameters' states. This class
// holds parameters 1 and 2; a lamp with a third gives its members on top.
class MelixMultistateLED : public MelixParameterLED
{
    Q_OBJECT
    Q_PROPERTY(QString ParameterName1 READ nexalObjectName WRITE setNexalObjectName)
    Q_PROPERTY(bool MonitoringRequired1 READ monitoringRequired WRITE setMonitoringRequired)
    Q_PROPERTY(int MonitoringInterval1 READ monitoringInterval WRITE setMonitoringInterval)
    Q_PROPERTY(double MonitoringThreshold1 READ monitoringThreshold WRITE setMonitoringThreshold)
    Q_PROPERTY(QString ParameterName2 READ nexalObjectName2 WRITE setNexalObjectName2)
    Q_PROPERTY(bool MonitoringRequired2 READ monitoringRequired2 WRITE setMonitoringRequired2)
    Q_PROPERTY(int MonitoringInterval2 READ monitoringInterval2 WRITE setMonitoringInterval2)
    Q_PROPERTY(double MonitoringThreshold2 READ monitoringThreshold2 WRITE setMonitoringThreshold2)
    Q_PROPERTY(MelixLED::LedStyles style1 READ style1 WRITE setStyle1)
    Q_PROPERTY(MelixLED::LedStyles style2 READ style2 WRITE setStyle2)
    Q_PROPERTY(MelixLED::LedStyles styleElse READ styleElse WRITE setStyleElse)

public:
    ~MelixMultistateLED() override;

    // "ParameterN: <name>" and "StyleN: <style>" for each parameter, then
    // "StyleElse: <style>".
    QString documentationInfoText() const override;

    MelixLED::LedStyles style1() const { return m_styles[0]; }
    void setStyle1(MelixLED::LedStyles style);
    MelixLED::LedStyles style2() const { return m_styles[1]; }
    void setStyle2(MelixLED::LedStyles style);
    MelixLED::LedStyles styleElse() const { return m_styleElse; }
    void setStyleElse(MelixLED::LedStyles style);

    bool value1() const { return m_values[0]; }
    bool value2() const { return m_values[1]; }
    // The combined state applied last; -1 before the first.
    int appliedState() const { return m_appliedState; }

public slots:
    void setValue1(bool value);
    void setValue2(bool value);
    void parameter1StateChanged(MelixObjectParameterStates::State state);
    void parameter2StateChanged(MelixObjectParameterStates::State state);
    void resetInitialState() override;
    void setCurrentAsInitialState() override;

protected:
    // A lamp of two or three parameters; the bindings of each are
    // "1setValueN(bool)" and "1parameterNStateChanged(...)".
    MelixMultistateLED(QWidget *parent, int parameterCount);

    // Parameter number 1 to the count.
    MelixLED::LedStyles styleOf(int number) const { return m_styles[number - 1]; }
    void setStyleOf(int number, MelixLED::LedStyles style);
    bool valueOf(int number) const { return m_values[number - 1]; }
    void setValueOf(int number, bool value);
    void setStateOf(int number, MelixObjectParameterStates::State state);

private:
    void showStyle();
    // The lowest of the parameters' states, applied when it changed.
    void applyCombinedState();

    static constexpr int kMaxParameters = 3;

    int m_count;
    std::array<MelixLED::LedStyles, kMaxParameters> m_styles;
    MelixLED::LedStyles m_styleElse = MelixLED::Grey;
    std::array<bool, kMaxParameters> m_values{};
    std::array<bool, kMaxParameters> m_initialValues{};
    std::array<int, kMaxParameters> m_states{};
    int m_appliedState = -1;
};

#endif // MELIXWIDGETS_MELIXMULTISTATELED_H
