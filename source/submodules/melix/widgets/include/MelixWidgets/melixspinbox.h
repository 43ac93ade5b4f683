#ifndef MELIXWIDGETS_MELIXSPINBOX_H
#define MELIXWIDGETS_MELIXSPINBOX_H

#include "MelixWidgets/melixspinboxbase.h"

#include <QSpinBox>

// An integer entry box bound to one integer parameter, the twin of
// MelixDoubleSpinBox; what they do alike is MelixSpinBoxBase's. Stepping
// changes the digit left of the text cursor, from the units up.
class MelixSpinBox : public MelixSpinBoxBase<MelixSpinBox, QSpinBox, int>
{
    Q_OBJECT
    Q_PROPERTY(QString ParameterName READ nexalObjectName WRITE setNexalObjectName)
    Q_PROPERTY(bool MonitoringRequired READ monitoringRequired WRITE setMonitoringRequired)
    Q_PROPERTY(int MonitoringInterval READ monitoringInterval WRITE setMonitoringInterval)
    Q_PROPERTY(double MonitoringThreshold READ monitoringThreshold WRITE setMonitoringThreshold)
    Q_PROPERTY(WidgetAdvancedActions::Actions IntegrationFailedActions
                   READ integrationFailedActionsProperty WRITE setIntegrationFailedActionsProperty)
    Q_PROPERTY(WidgetAdvancedActions::Actions DisconnectedActions
                   READ disconnectedActionsProperty WRITE setDisconnectedActionsProperty)
    Q_PROPERTY(WidgetAdvancedActions::Actions NoAccessActions
                   READ noAccessActionsProperty WRITE setNoAccessActionsProperty)
    Q_PROPERTY(WidgetAdvancedActions::Actions ReadOnlyActions
                   READ readOnlyActionsProperty WRITE setReadOnlyActionsProperty)
    Q_PROPERTY(WidgetAdvancedActions::Actions ReadWriteActions
                   READ readWriteActionsProperty WRITE setReadWriteActionsProperty)
    Q_PROPERTY(QString DocumentationInfoText READ documentationInfoText)
    Q_PROPERTY(bool ValuePopupEnabled READ valuePopupEnabled WRITE setValuePopupEnabled)
    Q_PROPERTY(uint DefaultCursorPosition READ defaultCursorPosition WRITE setDefaultCursorPosition)

public:
    explicit MelixSpinBox(QWidget *parent = nullptr, bool valuePopupEnabled = false);
    ~MelixSpinBox() override;

    // The power of ten stepped after a click on the arrows of an unfocused box.
    uint defaultCursorPosition() const;
    void setDefaultCursorPosition(uint power);

#ifdef Q_MOC_RUN
    // Defined by MelixSpinBoxBase; named here for moc only.
    Q_INVOKABLE ConnectionSpecs ConSpecs();
    Q_INVOKABLE bool melixObjectActive();

public slots:
    void nexalSetValue(int value, QDateTime timestamp, melix::NexalRequestError error);
    void nexalSetOnlyValue(int value);
    void openOverlay();
    void closeOverlay();
    void updateSpinBoxValue();
    void updateOverlayValue();
    void setReadOnlyBehaviour(bool readonly);
    void parameterStateChanged(MelixObjectParameterStates::State state);
    void resetInitialState();
    void setCurrentAsInitialState();

private slots:
    void _stateMachineFinished();
    void _editingFinished();
#endif

signals:
    void activateMelixObject();
    void deactivateMelixObject();

private:
    friend class MelixSpinBoxBase<MelixSpinBox, QSpinBox, int>;

    // 10^p for p from the power down to the units, the first candidate within
    // the range; a power whose unit leaves the int range gives no candidate.
    bool stepDigit(int power, bool up);
};

#endif // MELIXWIDGETS_MELIXSPINBOX_H
