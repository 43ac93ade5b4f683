#ifndef MELIXWIDGETS_MELIXTRISTATELED_H
#define MELIXWIDGETS_MELIXTRISTATELED_H

#include "MelixWidgets/connectionspecificationparameterwidgetinterface.h"
#include "MelixWidgets/melixled.h"
#include "MelixWidgets/widgetactionproperties.h"
#include "MelixWidgets/widgetbasicactionsforparameterstatesinterface.h"

#include <MelixNexal/nexalparameter.h>

// A lamp bound to two bool parameters: style1 while value 1 is true, else
// style2 while value 2 is true, else styleElse. It follows the lower of the
// two parameters' states.
class MelixTristateLED : public MelixLED,
                         public ConnectionSpecificationParameterWidgetInterface,
                         public WidgetBasicActionsForParameterStatesInterface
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
    Q_PROPERTY(WidgetBasicActions::Actions IntegrationFailedActions
                   READ integrationFailedActionsProperty WRITE setIntegrationFailedActionsProperty)
    Q_PROPERTY(WidgetBasicActions::Actions DisconnectedActions
                   READ disconnectedActionsProperty WRITE setDisconnectedActionsProperty)
    Q_PROPERTY(WidgetBasicActions::Actions NoAccessActions
                   READ noAccessActionsProperty WRITE setNoAccessActionsProperty)
    Q_PROPERTY(WidgetBasicActions::Actions ReadOnlyActions
                   READ readOnlyActionsProperty WRITE setReadOnlyActionsProperty)
    Q_PROPERTY(WidgetBasicActions::Actions ReadWriteActions
                   READ readWriteActionsProperty WRITE setReadWriteActionsProperty)
    Q_PROPERTY(QString DocumentationInfoText READ documentationInfoText)
    Q_PROPERTY(MelixLED::LedStyles style1 READ style1 WRITE setStyle1)
    Q_PROPERTY(MelixLED::LedStyles style2 READ style2 WRITE setStyle2)
    Q_PROPERTY(MelixLED::LedStyles styleElse READ styleElse WRITE setStyleElse)

public:
    explicit MelixTristateLED(QWidget *parent = nullptr);
    ~MelixTristateLED() override;

    Q_INVOKABLE ConnectionSpecs ConSpecs();
    // As MelixBistateLED::melixObjectActive.
    Q_INVOKABLE bool melixObjectActive();

    QString documentationInfoText() const;

    MelixLED::LedStyles style1() const { return m_style1; }
    void setStyle1(MelixLED::LedStyles style);
    MelixLED::LedStyles style2() const { return m_style2; }
    void setStyle2(MelixLED::LedStyles style);
    MelixLED::LedStyles styleElse() const { return m_styleElse; }
    void setStyleElse(MelixLED::LedStyles style);

    bool value1() const { return m_value1; }
    bool value2() const { return m_value2; }
    // The combined state applied last; -1 before the first.
    int appliedState() const { return m_appliedState; }

    void activateHook() override;
    void deactivateHook() override;

    MELIX_BASIC_PARAMETER_ACTION_ACCESSORS

public slots:
    void setValue1(bool value);
    void setValue2(bool value);
    void parameter1StateChanged(MelixObjectParameterStates::State state);
    void parameter2StateChanged(MelixObjectParameterStates::State state);
    void resetInitialState() override;
    void setCurrentAsInitialState() override;

signals:
    void activateMelixObject();
    void deactivateMelixObject();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showStyle();
    // The lowest of the parameters' states, applied when it changed.
    void applyCombinedState();

    MelixLED::LedStyles m_style1 = MelixLED::Grey;
    MelixLED::LedStyles m_style2 = MelixLED::Grey;
    MelixLED::LedStyles m_styleElse = MelixLED::Grey;
    bool m_value1 = false;
    bool m_value2 = false;
    bool m_initialValue1 = false;
    bool m_initialValue2 = false;
    int m_state1 = 0;
    int m_state2 = 0;
    int m_appliedState = -1;
};

#endif // MELIXWIDGETS_MELIXTRISTATELED_H
