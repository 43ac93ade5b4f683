#ifndef MELIXWIDGETS_MELIXSWITCHBASE_H
#define MELIXWIDGETS_MELIXSWITCHBASE_H

#include "MelixWidgets/connectionspecificationparameterwidgetinterface.h"
#include "MelixWidgets/deviceechodelayer.h"
#include "MelixWidgets/widgetactionproperties.h"
#include "MelixWidgets/widgetbasicactionsforparameterstatesinterface.h"

#include <MelixNexal/nexalparameter.h>
#include <MelixNexal/nexalrequesterror.h>

#include <QDateTime>
#include <QTimer>

// What MelixCheckBox and MelixToggleButton do alike: a checkable Qt button
// (Button) bound to one bool parameter. Toggling it writes at once
// (valueChanged); device values that arrive in the next 500 ms are held back
// and the newest is shown when the delay ends; after a failed request in that
// time the last device value is shown then. Device values are put into the
// button with its signals blocked, so they are never written back;
// valueShownChanged tells what the button shows now. Read-only parameters
// disable the button.
//
// moc does not read class templates, so the leaf class (Derived) holds
// Q_OBJECT, the properties and the signals valueChanged(bool),
// valueShownChanged(bool), activateMelixObject and deactivateMelixObject, and
// names the slots defined here in a block that only moc reads
// (#ifdef Q_MOC_RUN).
template <typename Derived, typename Button>
class MelixSwitchBase : public Button,
                        public ConnectionSpecificationParameterWidgetInterface,
                        public WidgetBasicActionsForParameterStatesInterface
{
public:
    ~MelixSwitchBase() override;

    ConnectionSpecs ConSpecs();
    // Whether the button is visible now.
    bool melixObjectActive();

    MELIX_BASIC_PARAMETER_ACTION_ACCESSORS

    // The echo delay's timer (500 ms, single shot).
    const QTimer *delayTimer() const { return &m_delayTimer; }
    bool initialValue() const { return m_initialValue; }

    // The slots.
    // A device value: shown at once, or held while the echo delay runs. A
    // negative error code is noted for the end of the delay and shown as the
    // leaf chose (ErrorDisplay).
    void setValue(bool value, QDateTime timestamp, melix::NexalRequestError error);
    // Shows the value with the signals blocked, then valueShownChanged.
    void setValueShown(bool value);
    void parameterStateChanged(MelixObjectParameterStates::State state);
    void resetInitialState() override;
    void setCurrentAsInitialState() override;

protected:
    // What a failed request shows at once: the display stays, or the button
    // shows unchecked (its state is unknown).
    enum class ErrorDisplay { KeepShown, ShowUnchecked };

    explicit MelixSwitchBase(QWidget *parent, ErrorDisplay errorDisplay);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    // The private slots.
    void _toggledSlot(bool checked);
    void _delayerTimerFired();

private:
    QTimer m_delayTimer;
    DeviceEchoDelayer<bool> m_delayer;
    bool m_initialValue = false;
    ErrorDisplay m_errorDisplay;
};

#endif // MELIXWIDGETS_MELIXSWITCHBASE_H
