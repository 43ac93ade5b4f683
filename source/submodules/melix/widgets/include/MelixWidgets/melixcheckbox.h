#ifndef MELIXWIDGETS_MELIXCHECKBOX_H
#define MELIXWIDGETS_MELIXCHECKBOX_H

#include "MelixWidgets/connectionspecificationparameterwidgetinterface.h"
#include "MelixWidgets/deviceechodelayer.h"
#include "MelixWidgets/widgetactionproperties.h"
#include "MelixWidgets/widgetbasicactionsforparameterstatesinterface.h"

#include <MelixNexal/nexalparameter.h>
#include <MelixNexal/nexalrequesterror.h>

#include <QDateTime>
#include <QCheckBox>
#include <QTimer>

// A check box bound to one bool parameter. Toggling it writes at once
// (valueChanged); device values that arrive in the next 500 ms are held back
// and the newest is shown when the delay ends; after a failed request in that
// time the last device value is shown then. Device values are put into the
// box with its signals blocked, so they are never written back;
// valueShownChanged tells what the box shows now. Read-only parameters disable
// the box.
class MelixCheckBox : public QCheckBox,
                          public ConnectionSpecificationParameterWidgetInterface,
                          public WidgetBasicActionsForParameterStatesInterface
{
    Q_OBJECT
    Q_PROPERTY(QString ParameterName READ nexalObjectName WRITE setNexalObjectName)
    Q_PROPERTY(bool MonitoringRequired READ monitoringRequired WRITE setMonitoringRequired)
    Q_PROPERTY(int MonitoringInterval READ monitoringInterval WRITE setMonitoringInterval)
    Q_PROPERTY(double MonitoringThreshold READ monitoringThreshold WRITE setMonitoringThreshold)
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
    Q_PROPERTY(QString labelText READ text WRITE setText)

public:
    explicit MelixCheckBox(QWidget *parent = nullptr);
    ~MelixCheckBox() override;

    Q_INVOKABLE ConnectionSpecs ConSpecs();
    // Whether the box is visible now.
    Q_INVOKABLE bool melixObjectActive();

    // "Parameter: <name>".
    QString documentationInfoText() const;

    MELIX_BASIC_PARAMETER_ACTION_ACCESSORS

    // The echo delay's timer (500 ms, single shot).
    const QTimer *delayTimer() const { return &m_delayTimer; }
    bool initialValue() const { return m_initialValue; }

public slots:
    // A device value: shown at once, or held while the echo delay runs. A
    // negative error code only notes the error; the display stays.
    void setValue(bool value, QDateTime timestamp, melix::NexalRequestError error);
    // Shows the value with the signals blocked, then valueShownChanged.
    void setValueShown(bool value);
    void parameterStateChanged(MelixObjectParameterStates::State state);
    void resetInitialState() override;
    void setCurrentAsInitialState() override;

signals:
    // The user's change: a write to the device.
    void valueChanged(bool value);
    // What the box shows now.
    void valueShownChanged(bool value);
    void activateMelixObject();
    void deactivateMelixObject();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void _toggledSlot(bool checked);
    void _delayerTimerFired();

private:
    QTimer m_delayTimer;
    DeviceEchoDelayer<bool> m_delayer;
    bool m_initialValue = false;
};

#endif // MELIXWIDGETS_MELIXCHECKBOX_H
