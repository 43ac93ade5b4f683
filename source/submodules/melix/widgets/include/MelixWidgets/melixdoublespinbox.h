#ifndef MELIXWIDGETS_MELIXDOUBLESPINBOX_H
#define MELIXWIDGETS_MELIXDOUBLESPINBOX_H

#include "MelixWidgets/melixspinboxbase.h"

#include <QDoubleSpinBox>

// A real-valued entry box bound to one real parameter, the twin of
// MelixSpinBox; what they do alike is MelixSpinBoxBase's. Stepping changes the
// digit left of the text cursor, down to the last decimal shown.
class MelixDoubleSpinBox : public MelixSpinBoxBase<MelixDoubleSpinBox, QDoubleSpinBox, double>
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
    Q_PROPERTY(int DefaultCursorPosition READ defaultCursorPosition WRITE setDefaultCursorPosition)

public:
    // The decimals of a new box, which shows every double.
    static constexpr int DefaultDecimals = 5;

    explicit MelixDoubleSpinBox(QWidget *parent = nullptr, bool valuePopupEnabled = false);
    // A box created with the given decimals, or the given decimals and range:
    // what the default box followed by setDecimals and setRange gives, without
    // first rounding the largest double to text (which is slow).
    MelixDoubleSpinBox(QWidget *parent, bool valuePopupEnabled, int decimals);
    MelixDoubleSpinBox(QWidget *parent, bool valuePopupEnabled, int decimals, double minimum,
                       double maximum);
    ~MelixDoubleSpinBox() override;

    // The power of ten stepped after a click on the arrows of an unfocused box.
    int defaultCursorPosition() const;
    void setDefaultCursorPosition(int power);

#ifdef Q_MOC_RUN
    // Defined by MelixSpinBoxBase; named here for moc only.
    Q_INVOKABLE ConnectionSpecs ConSpecs();
    Q_INVOKABLE bool melixObjectActive();

public slots:
    void nexalSetValue(double value, QDateTime timestamp, melix::NexalRequestError error);
    void nexalSetOnlyValue(double value);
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
    friend class MelixSpinBoxBase<MelixDoubleSpinBox, QDoubleSpinBox, double>;

    // 10^p for p from the power down to the last decimal, the first candidate,
    // rounded to the decimals shown, within the range.
    bool stepDigit(int power, bool up);
};

#endif // MELIXWIDGETS_MELIXDOUBLESPINBOX_H
