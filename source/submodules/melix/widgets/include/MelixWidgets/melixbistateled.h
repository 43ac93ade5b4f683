#ifndef MELIXWIDGETS_MELIXBISTATELED_H
#define MELIXWIDGETS_MELIXBISTATELED_H

#include "MelixWidgets/melixparameterled.h"

// A lamp bound to one bool parameter: trueStyle while the value is true,
// falseStyle otherwise. Until the first value arrives (and again after a
// RESET) it shows the style of InitialValue.
class MelixBistateLED : public MelixParameterLED
{
    Q_OBJECT
    Q_PROPERTY(QString ParameterName READ nexalObjectName WRITE setNexalObjectName)
    Q_PROPERTY(bool MonitoringRequired READ monitoringRequired WRITE setMonitoringRequired)
    Q_PROPERTY(int MonitoringInterval READ monitoringInterval WRITE setMonitoringInterval)
    Q_PROPERTY(double MonitoringThreshold READ monitoringThreshold WRITE setMonitoringThreshold)
    Q_PROPERTY(MelixLED::LedStyles trueStyle READ trueStyle WRITE setTrueStyle)
    Q_PROPERTY(MelixLED::LedStyles falseStyle READ falseStyle WRITE setFalseStyle)
    Q_PROPERTY(bool InitialValue READ initialValue WRITE setInitialValue)

public:
    explicit MelixBistateLED(QWidget *parent = nullptr);
    ~MelixBistateLED() override;

    QString documentationInfoText() const override;

    MelixLED::LedStyles trueStyle() const { return m_trueStyle; }
    void setTrueStyle(MelixLED::LedStyles style);
    MelixLED::LedStyles falseStyle() const { return m_falseStyle; }
    void setFalseStyle(MelixLED::LedStyles style);
    bool initialValue() const { return m_initialValue; }
    void setInitialValue(bool value);

    bool value() const { return m_value; }
    bool inInitialPhase() const { return m_initialPhase; }

public slots:
    void setValue(bool value);
    void parameterStateChanged(MelixObjectParameterStates::State state);
    // InitialValue and its style; the lamp is in its initial phase again.
    void resetInitialState() override;
    // Nothing: InitialValue is the initial state.
    void setCurrentAsInitialState() override;

private:
    void showValueStyle();

    MelixLED::LedStyles m_trueStyle = MelixLED::Grey;
    MelixLED::LedStyles m_falseStyle = MelixLED::Grey;
    bool m_value = false;
    bool m_initialValue = false;
    bool m_initialPhase = true;
};

#endif // MELIXWIDGETS_MELIXBISTATELED_H
