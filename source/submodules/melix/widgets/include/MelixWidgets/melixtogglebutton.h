#ifndef MELIXWIDGETS_MELIXTOGGLEBUTTON_H
#define MELIXWIDGETS_MELIXTOGGLEBUTTON_H

#include "MelixWidgets/connectionspecificationparameterwidgetinterface.h"
#include "MelixWidgets/deviceechodelayer.h"
#include "MelixWidgets/widgetactionproperties.h"
#include "MelixWidgets/widgetbasicactionsforparameterstatesinterface.h"

#include <MelixNexal/nexalparameter.h>
#include <MelixNexal/nexalrequesterror.h>

#include <QDateTime>
#include <QPushButton>
#include <QTimer>

// A checkable push button bound to one bool parameter. Toggling it writes at
// once (valueChanged); device values that arrive in the next 500 ms are held
// back and the newest is shown when the delay ends. A failed request shows the
// button unchecked at once. Device values are put into the button with its
// signals blocked, so they are never written back; valueShownChanged tells
// what the button shows now. Read-only parameters disable the button.
class MelixToggleButton : public QPushButton,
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
    explicit MelixToggleButton(QWidget *parent = nullptr);
    ~MelixToggleButton() override;

    Q_INVOKABLE ConnectionSpecs ConSpecs();
    // Whether the button is visible now.
    Q_INVOKABLE bool melixObjectActive();

    // "Parameter: <name>"; LED buttons add their lamp.
    virtual QString documentationInfoText() const;

    MELIX_BASIC_PARAMETER_ACTION_ACCESSORS

    // The echo delay's timer (500 ms, single shot).
    const QTimer *delayTimer() const { return &m_delayTimer; }
    bool initialValue() const { return m_initialValue; }

public slots:
    // A device value: shown at once, or held while the echo delay runs. A
    // negative error code shows the button unchecked.
    void setValue(bool value, QDateTime timestamp, melix::NexalRequestError error);
    // Shows the value with the signals blocked, then valueShownChanged.
    void setValueShown(bool value);
    void parameterStateChanged(MelixObjectParameterStates::State state);
    void resetInitialState() override;
    void setCurrentAsInitialState() override;

signals:
    // The user's change: a write to the device.
    void valueChanged(bool value);
    // What the button shows now.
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

#endif // MELIXWIDGETS_MELIXTOGGLEBUTTON_H
