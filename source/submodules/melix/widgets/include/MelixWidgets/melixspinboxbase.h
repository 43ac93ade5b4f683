#ifndef MELIXWIDGETS_MELIXSPINBOXBASE_H
#define MELIXWIDGETS_MELIXSPINBOXBASE_H

#include "MelixWidgets/connectionspecificationparameterwidgetinterface.h"
#include "MelixWidgets/spinboxstatemachine.h"
#include "MelixWidgets/widgetactionproperties.h"
#include "MelixWidgets/widgetadvancedactions.h"
#include "MelixWidgets/widgetadvancedactionsforparameterstatesinterface.h"

#include <MelixNexal/nexalparameter.h>
#include <MelixNexal/nexalrequesterror.h>

#include <QDateTime>
#include <QPointer>

#include <memory>

class MelixSpinboxPopup;
class SpinBoxDigitCursor;

// What MelixSpinBox and MelixDoubleSpinBox do alike: a Qt spin box (Box, with
// values of type Value) bound to one parameter. Every valueChanged it emits is
// a write to the device: a step writes at once, typed text when editing
// finishes. Device values arrive through nexalSetValue and are put into the
// box, with its signals blocked, only when the value-entry state machine is
// idle; while the user steps or types they are held (and, with the value
// popup, shown above the box). Stepping changes the digit left of the text
// cursor.
//
// moc does not read class templates, so the leaf class (Derived) holds
// Q_OBJECT, the properties and the signals activateMelixObject and
// deactivateMelixObject, and names the slots defined here in a block that
// only moc reads (#ifdef Q_MOC_RUN). Derived also gives
// bool stepDigit(int power, bool up): one step of the digit of the power (or
// of a smaller one where that leaves the range), true when the value changed.
template <typename Derived, typename Box, typename Value>
class MelixSpinBoxBase : public Box,
                         public ConnectionSpecificationParameterWidgetInterface,
                         public WidgetAdvancedActionsForParameterStatesInterface
{
public:
    ~MelixSpinBoxBase() override;

    ConnectionSpecs ConSpecs();
    // Whether the box is visible now.
    bool melixObjectActive();

    QString documentationInfoText() const;

    bool valuePopupEnabled() const { return m_valuePopupEnabled; }
    // A new value rebuilds the state machine (when it next returns to Idle).
    void setValuePopupEnabled(bool enabled);

    // The latest value without error that arrived from the device.
    Value deviceValue() const { return m_deviceValue; }
    bool deviceValueValid() const { return m_deviceValueValid; }
    Value initialValue() const { return m_initialValue; }
    MelixSpinboxPopup *valuePopup() const { return m_popup; }
    SpinBoxStateMachine *stateMachine() const { return m_stateMachine; }

    MELIX_ADVANCED_PARAMETER_ACTION_ACCESSORS

    // Class-wide, one flag for each leaf class: read-only boxes lose their
    // arrow buttons and get a right padding of 20 pixels (the application
    // switches it on at start).
    static void setAdjustPaddingOnReadOnly(bool adjust);
    static bool adjustPaddingOnReadOnly();

    // Steps the digit at the cursor (or the default digit after a click on
    // the arrows of an unfocused box) by one unit in the direction of steps,
    // falling back to smaller digits when the result leaves the range.
    void stepBy(int steps) override;

    // The slots.
    // A device value: stored and announced to the state machine when the
    // error code is 0 or positive; otherwise only the error is announced.
    void nexalSetValue(Value value, QDateTime timestamp, melix::NexalRequestError error);
    void nexalSetOnlyValue(Value value);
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

protected:
    // Construction in this order: the popup, the digit cursor, the popup
    // flag, the binding signatures for Value, keyboard tracking off, focus on
    // the wheel too, the decimals (for a real box) and the range, right
    // alignment. The leaf's constructor then calls startValueEntry.
    MelixSpinBoxBase(QWidget *parent, bool valuePopupEnabled, int decimals, Value minimum,
                     Value maximum);
    // Builds and starts the state machine, which connects to the box's slots
    // by name (so only once the leaf's meta-object is the box's), and filters
    // the line edit's events.
    void startValueEntry();

    SpinBoxDigitCursor *digitCursor() const { return m_digitCursor.get(); }

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    // The private slots.
    void _stateMachineFinished();
    void _editingFinished();

private:
    void buildStateMachine();
    void postTransition(int transitionType);

    // Created in the constructor's body, so that events the spin box sends
    // meanwhile find every member initialised.
    std::unique_ptr<SpinBoxDigitCursor> m_digitCursor;
    MelixSpinboxPopup *m_popup = nullptr;
    QPointer<SpinBoxStateMachine> m_stateMachine;
    bool m_valuePopupEnabled = false;
    Value m_deviceValue = Value();
    bool m_deviceValueValid = false;
    Value m_initialValue = Value();

    static bool s_adjustPaddingOnReadOnly;
};

#endif // MELIXWIDGETS_MELIXSPINBOXBASE_H
