#ifndef MELIXWIDGETS_MELIXCHECKBOX_H
#define MELIXWIDGETS_MELIXCHECKBOX_H

#include "MelixWidgets/melixswitchbase.h"

#include <QCheckBox>

// A check box bound to one bool parameter; what it does is MelixSwitchBase's.
// A failed request leaves the display as it is.
class MelixCheckBox : public MelixSwitchBase<MelixCheckBox, QCheckBox>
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

    // "Parameter: <name>".
    QString documentationInfoText() const;

#ifdef Q_MOC_RUN
    // Defined by MelixSwitchBase; named here for moc only.
    Q_INVOKABLE ConnectionSpecs ConSpecs();
    Q_INVOKABLE bool melixObjectActive();

public slots:
    // A negative error code only notes the error; the display stays.
    void setValue(bool value, QDateTime timestamp, melix::NexalRequestError error);
    void setValueShown(bool value);
    void parameterStateChanged(MelixObjectParameterStates::State state);
    void resetInitialState();
    void setCurrentAsInitialState();

private slots:
    void _toggledSlot(bool checked);
    void _delayerTimerFired();
#endif

signals:
    // The user's change: a write to the device.
    void valueChanged(bool value);
    // What the box shows now.
    void valueShownChanged(bool value);
    void activateMelixObject();
    void deactivateMelixObject();
};

#endif // MELIXWIDGETS_MELIXCHECKBOX_H
