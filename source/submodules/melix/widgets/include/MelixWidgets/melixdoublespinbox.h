#ifndef MELIXWIDGETS_MELIXDOUBLESPINBOX_H
#define MELIXWIDGETS_MELIXDOUBLESPINBOX_H

#include "MelixWidgets/connectionspecificationparameterwidgetinterface.h"
#include "MelixWidgets/spinboxstatemachine.h"
#include "MelixWidgets/widgetadvancedactions.h"
#include "MelixWidgets/widgetadvancedactionsforparameterstatesinterface.h"

#include <MelixNexal/nexalparameter.h>
#include <MelixNexal/nexalrequesterror.h>

#include <QDateTime>
#include <QDoubleSpinBox>
#include <QPointer>

#include <memory>

class MelixSpinboxPopup;
class SpinBoxDigitCursor;

// A real-valued entry box bound to one real parameter. Every valueChanged it
// emits is a write to the device: a step writes at once, typed text when
// editing finishes. Device values arrive through nexalSetValue and are put
// into the box, with its signals blocked, only when the value-entry state
// machine is idle; while the user steps or types they are held (and, with the
// value popup, shown above the box). Stepping changes the digit left of the
// text cursor.
class MelixDoubleSpinBox : public QDoubleSpinBox,
                           public ConnectionSpecificationParameterWidgetInterface,
                           public WidgetAdvancedActionsForParameterStatesInterface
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

    Q_INVOKABLE ConnectionSpecs ConSpecs();
    // Whether the box is visible now.
    Q_INVOKABLE bool melixObjectActive();

    QString documentationInfoText() const;

    bool valuePopupEnabled() const { return m_valuePopupEnabled; }
    // A new value rebuilds the state machine (when it next returns to Idle).
    void setValuePopupEnabled(bool enabled);
    // The power of ten stepped after a click on the arrows of an unfocused box.
    int defaultCursorPosition() const;
    void setDefaultCursorPosition(int power);

    // The latest value without error that arrived from the device.
    double deviceValue() const { return m_deviceValue; }
    bool deviceValueValid() const { return m_deviceValueValid; }
    double initialValue() const { return m_initialValue; }
    MelixSpinboxPopup *valuePopup() const { return m_popup; }
    SpinBoxStateMachine *stateMachine() const { return m_stateMachine; }

    WidgetAdvancedActions::Actions integrationFailedActionsProperty() const;
    void setIntegrationFailedActionsProperty(WidgetAdvancedActions::Actions actions);
    WidgetAdvancedActions::Actions disconnectedActionsProperty() const;
    void setDisconnectedActionsProperty(WidgetAdvancedActions::Actions actions);
    WidgetAdvancedActions::Actions noAccessActionsProperty() const;
    void setNoAccessActionsProperty(WidgetAdvancedActions::Actions actions);
    WidgetAdvancedActions::Actions readOnlyActionsProperty() const;
    void setReadOnlyActionsProperty(WidgetAdvancedActions::Actions actions);
    WidgetAdvancedActions::Actions readWriteActionsProperty() const;
    void setReadWriteActionsProperty(WidgetAdvancedActions::Actions actions);

    // Class-wide: read-only boxes lose their arrow buttons and get a right
    // padding of 20 pixels (the application switches it on at start).
    static void setAdjustPaddingOnReadOnly(bool adjust);
    static bool adjustPaddingOnReadOnly();

    // Steps the digit at the cursor (or the default digit after a click on
    // the arrows of an unfocused box) by one unit in the direction of steps,
    // falling back to smaller digits when the result leaves the range.
    void stepBy(int steps) override;

public slots:
    // A device value: stored and announced to the state machine when the
    // error code is 0 or positive; otherwise only the error is announced.
    void nexalSetValue(double value, QDateTime timestamp, melix::NexalRequestError error);
    void nexalSetOnlyValue(double value);
    void openOverlay();
    void closeOverlay();
    // Shows the device value (when there is one) with the signals blocked and
    // keeps the cursor on the same digit.
    void updateSpinBoxValue();
    void updateOverlayValue();
    void setReadOnlyBehaviour(bool readonly) override;
    void parameterStateChanged(MelixObjectParameterStates::State state);
    void resetInitialState() override;
    void setCurrentAsInitialState() override;

signals:
    void activateMelixObject();
    void deactivateMelixObject();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void _stateMachineFinished();
    void _editingFinished();

private:
    void setUp(int decimals, double minimum, double maximum);
    void buildStateMachine();
    void postTransition(int transitionType);

    // Created in the constructor's body, so that events the base class sends
    // meanwhile find every member initialised.
    std::unique_ptr<SpinBoxDigitCursor> m_digitCursor;
    MelixSpinboxPopup *m_popup = nullptr;
    QPointer<SpinBoxStateMachine> m_stateMachine;
    bool m_valuePopupEnabled = false;
    double m_deviceValue = 0.0;
    bool m_deviceValueValid = false;
    double m_initialValue = 0.0;

    static bool s_adjustPaddingOnReadOnly;
};

#endif // MELIXWIDGETS_MELIXDOUBLESPINBOX_H
