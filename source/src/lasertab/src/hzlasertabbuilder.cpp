/*
 * Turns the form into a working tab and keeps the ramp mode in step with the controller. The
 * constructor builds the form, completes the laser's parameter names and then links the ramp list
 * box with the external trigger parameter in both directions. A user's choice goes to the
 * controller, while a value from the controller moves the list box with m_showingDeviceValue set,
 * which stops it from being written back. A running scan locks the list box.
 */
#include "LaserTab/hzlasertabbuilder.h"

#include "hzlaser.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <Pfd/rampmodetexts.h>

#include <QComboBox>
#include <QGroupBox>

namespace {

// These are positions in the list box and must match the order in which the two texts are added
// below.
const int automaticIndex = 0;
const int triggerIndex = 1;
const unsigned subscriptionIntervalMs = 100;

} // namespace

HzLaserTabBuilder::HzLaserTabBuilder(int laserNumber, bool showBridge, QWidget *parent)
    : TabBuilderBase(parent)
    , m_form(new Ui::HzLaser)
{
    Ui::HzLaser &form = *m_form;
    form.setupUi(this);

    for (QGroupBox *box : {form.internalTCGroupBox, form.externalTCGroupBox,
                           form.outputFrequencyGroupBox, form.autoRampGroupBox,
                           form.triggerRampGroupBox})
        melix::setStyleSheetRole(box, melix::StyleSheetRole::GroupBoxNoTopPadding);

    // Connected before the list is filled: the first item added becomes current and already
    // selects the automatic box. A text other than the automatic one counts as trigger mode.
    connect(form.frequencyRampComboBox, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { showRampMode(text != rampModeAutomaticText); });
    form.frequencyRampComboBox->addItem(rampModeAutomaticText);
    form.frequencyRampComboBox->addItem(rampModeTriggerText);

    // The bridge is hidden, not left out, so the code below can use its widgets in either case.
    form.cavityBridge->setVisible(showBridge);

    // Needs the widgets from setupUi. For laser 1, ":hf-cavity:tc2:enabled" becomes
    // "laser1:hf-cavity:tc2:enabled". Only this box is passed, because the bridge's names are
    // absolute.
    prefixConnectionSpecificationNames(form.cavityTemperatureControl,
                                       QStringLiteral("laser%1").arg(laserNumber));

    melix::ResourcePool *pool = melix::ResourcePool::instance();
    auto *trigger = pool->nexalObjectOrFail<melix::NexalBoolParameter>(
        QStringLiteral("pfd1:cavity-bridge:external-trigger-enabled"));
    // Without the parameter the list box still switches the ramp boxes, but nothing is written.
    if (trigger) {
        QComboBox *combo = form.frequencyRampComboBox;
        // Connected after the items were added; otherwise the automatic selection of the first
        // item would look like a user's choice.
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, trigger](int index) {
                    // Only the user's choice is written. A value of the
                    // controller may be older than the cache (a push still
                    // queued behind a confirmed write): written back, it
                    // would undo that write.
                    if (m_showingDeviceValue)
                        return;
                    const bool wanted = index == triggerIndex;
                    // Choosing the mode already in force sends nothing. With true in the cache,
                    // index 0 gives wanted = false and is written, while index 1 is not.
                    if (wanted != trigger->synchronousGetCachedBoolParam())
                        trigger->setValue(wanted);
                });
        // The controller's value is the authority: it sets the list box and
        // the ramp box shown, and nothing is written for it.
        const auto showValue = [this, combo](bool value) {
            const int index = value ? triggerIndex : automaticIndex;
            if (combo->currentIndex() != index) {
                // setCurrentIndex emits its signal before it returns, so the flag covers exactly
                // the handler calls caused by this change.
                m_showingDeviceValue = true;
                combo->setCurrentIndex(index);
                m_showingDeviceValue = false;
            }
            // Also needed when the index was already right, since no signal of the list box
            // updates the ramp boxes then.
            showRampMode(value);
        };
        connect(trigger, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), this,
                showValue);
        // A refused write leaves the mode in force as it was: show that one
        // rather than the choice the controller did not take.
        connect(trigger,
                qOverload<bool, QDateTime, melix::NexalRequestError,
                          melix::NexalParameterRequestType>(
                    &melix::NexalBoolParameter::valueChanged),
                this,
                [trigger, showValue](bool, const QDateTime &, const melix::NexalRequestError &error,
                                     melix::NexalParameterRequestType type) {
                    // Limited to failed writes: a failed read says nothing about a choice of the
                    // user, so the display stays as it is.
                    if (error.code() < 0 && type == melix::NexalParameterRequestType::SET)
                        showValue(trigger->synchronousGetCachedBoolParam());
                });
        // The handlers are connected before subscribing and querying, so that the first answer
        // reaches them.
        trigger->subscribe(this, nullptr, subscriptionIntervalMs, 0.0);
        trigger->query();
    }

    auto *scanEnabled = pool->nexalObjectOrFail<melix::NexalBoolParameter>(
        QStringLiteral("pfd1:cavity-bridge:scan-enabled"));
    if (scanEnabled) {
        QComboBox *combo = form.frequencyRampComboBox;
        // Prevents a change of mode during a ramp. With the list box as context, the connection
        // ends when it is destroyed.
        connect(scanEnabled, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), combo,
                [combo](bool running) { combo->setEnabled(!running); });
        scanEnabled->subscribe(this, nullptr, subscriptionIntervalMs, 0.0);
        scanEnabled->query();
    }

    // Starts with the automatic box, in line with the first list entry; values arriving later
    // switch it.
    showRampMode(false);
}

HzLaserTabBuilder::~HzLaserTabBuilder()
{
    // Frees only the structure of pointers; the widgets belong to their Qt parents.
    delete m_form;
}

void HzLaserTabBuilder::showRampMode(bool trigger)
{
    // Both calls use the same flag, so one ramp box is hidden whenever the other is shown.
    m_form->autoRampGroupBox->setVisible(!trigger);
    m_form->triggerRampGroupBox->setVisible(trigger);
}
