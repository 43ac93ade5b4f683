/*
 * Chooses which current limit a section's row displays, and whether the tuning switch is offered.
 * setup() stores the widgets, looks up the parameters through the names bound to them and connects
 * their signals. From then on each value or connection change leads to _adapt_user_interface,
 * which ignores the delivered value and derives the whole row again from cached values, so the
 * order in which signals arrive does not matter.
 */
#include "LaserConfiguration/currentclipconfighandler.h"

#include <DeviceControlBuilder/currentcliprule.h>

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>

#include <QLabel>

#include <limits>

namespace {

// The update interval of the handler's subscriptions.
constexpr unsigned subscriptionIntervalMs = 100;

} // namespace

CurrentClipConfigHandler::CurrentClipConfigHandler()
    : QObject(nullptr)
{
}

CurrentClipConfigHandler::~CurrentClipConfigHandler() = default;

void CurrentClipConfigHandler::setup(QLabel *currentLimitLabel,
                                     MelixDoubleSpinBox *currentClipSpinBox,
                                     MelixDoubleSpinBox *tuningClipSpinBox,
                                     QLabel *useTuningLabel, MelixCheckBox *useTuningCheckBox)
{
    // The members are QPointers: once a widget is deleted its pointer turns null, and a later
    // signal makes _adapt_user_interface return before touching the row.
    m_currentLimitLabel = currentLimitLabel;
    m_currentClipSpinBox = currentClipSpinBox;
    m_tuningClipSpinBox = tuningClipSpinBox;
    m_useTuningLabel = useTuningLabel;
    m_useTuningCheckBox = useTuningCheckBox;

    melix::ResourcePool *pool = melix::ResourcePool::instance();
    QObject *system = pool ? static_cast<QObject *>(pool->systemOrFail(0)) : nullptr;
    m_currentClip = melix::findNexalObjectOrFail<melix::NexalRealParameter>(
        system, currentClipSpinBox->nexalObjectName());
    m_tuningClip = melix::findNexalObjectOrFail<melix::NexalRealParameter>(
        system, tuningClipSpinBox->nexalObjectName());
    m_useTuning = melix::findNexalObjectOrFail<melix::NexalBoolParameter>(
        system, useTuningCheckBox->nexalObjectName());

    const QList<melix::NexalParameter *> watched{m_currentClip.data(), m_tuningClip.data(),
                                                 m_useTuning.data()};
    for (melix::NexalParameter *parameter : watched) {
        if (parameter)
            connect(parameter, qOverload<QVariant>(&melix::NexalParameter::valueChanged), this,
                    &CurrentClipConfigHandler::_adapt_user_interface);
    }
    // qobject_cast yields null for a null system, so without a pool no connection signal is hooked
    // up.
    if (auto *abstractSystem = qobject_cast<melix::AbstractSystem *>(system)) {
        connect(abstractSystem, &melix::AbstractSystem::connectionChanged, this,
                [this](bool connected) { _adapt_user_interface(QVariant(connected)); });
    }
    // Subscribed only after the signals are connected, so that a value delivered during
    // subscribe() already reaches the slot.
    for (melix::NexalParameter *parameter : watched) {
        if (parameter)
            parameter->subscribe(this, nullptr, subscriptionIntervalMs, 0.0);
    }

    // Puts the row in a consistent state at once instead of leaving the form's initial one until
    // the first signal.
    _adapt_user_interface();
}

void CurrentClipConfigHandler::_adapt_user_interface(QVariant value)
{
    Q_UNUSED(value)
    if (!m_currentLimitLabel || !m_currentClipSpinBox || !m_tuningClipSpinBox || !m_useTuningLabel
        || !m_useTuningCheckBox)
        return;

    const bool ready = currentclip::usable(m_currentClip.data(), m_useTuning.data());
    // Stands in for the value of a missing parameter; 0 would not do, since it is a real reading.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double clip = m_currentClip ? m_currentClip->synchronousGetCachedRealParam() : nan;
    const double tuning = m_tuningClip ? m_tuningClip->synchronousGetCachedRealParam() : nan;
    const bool useTuning = m_useTuning && m_useTuning->synchronousGetCachedBoolParam();

    // One rule with the laser tab's rows: a tuning clip of 0 is none.
    const bool useTuningShown = currentclip::tuningClipOffered(ready, tuning);
    m_useTuningLabel->setVisible(useTuningShown);
    m_useTuningCheckBox->setVisible(useTuningShown);

    // With the switch on and the row usable, a current clip of 2.0 and a tuning clip of 1.5 select
    // the tuning clip; a tuning clip of 2.5 selects the current clip.
    const bool tuningActive = currentclip::tuningClipInForce(ready, useTuning, clip, tuning);
    m_currentLimitLabel->setTextFormat(Qt::PlainText);
    m_currentLimitLabel->setText(tuningActive ? tr("Max. Tuning Current")
                                              : tr("Maximum Current (Imax)"));
    // Opposite flags from one bool keep the two spin boxes from showing together and in step with
    // the label.
    m_tuningClipSpinBox->setVisible(tuningActive);
    m_currentClipSpinBox->setVisible(!tuningActive);
}
