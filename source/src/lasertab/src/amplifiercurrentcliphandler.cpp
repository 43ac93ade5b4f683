/*
 * Keeps the amplifier's clip row on the limit that applies: the free-run clip, the tuning clip or
 * the editable maximum current. setup() finds the parameters behind the widgets, connects their
 * changes and the system's connection state to _adapt_user_interface(), and subscribes to them.
 * That slot takes nothing from the signal but reads all values again from the cache, so it does
 * not matter which signal arrives first.
 */
#include "LaserTab/amplifiercurrentcliphandler.h"

#include "cliprow.h"

#include <DeviceControlBuilder/currentcliprule.h>

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>

#include <QLabel>

// No Qt parent: LaserTabBuilder holds the handler as a plain member, which settles its lifetime.
AmplifierCurrentClipHandler::AmplifierCurrentClipHandler()
    : QObject(nullptr)
{
}

// The widgets must already carry their final object names, since the parameters are looked up by
// them. Call this once per handler; a second call would connect the signals twice. freeRunFlag may
// be null.
void AmplifierCurrentClipHandler::setup(QLabel *clipLabel, MelixDoubleSpinBox *clipSpinBox,
                                        MelixBoxLabel *tuningClipLabel,
                                        MelixCheckBox *useTuningCheckBox,
                                        MelixBoxLabel *freeRunClipLabel,
                                        melix::NexalBoolParameter *freeRunFlag)
{
    m_clipLabel = clipLabel;
    m_clipSpinBox = clipSpinBox;
    m_tuningClipLabel = tuningClipLabel;
    m_useTuningCheckBox = useTuningCheckBox;
    m_freeRunClipLabel = freeRunClipLabel;
    m_freeRunFlagParameter = freeRunFlag;

    melix::ResourcePool *pool = melix::ResourcePool::instance();
    const auto subscribe = [this](melix::NexalParameter *parameter) {
        if (parameter)
            parameter->subscribe(this, nullptr, cliprow::subscriptionIntervalMs, 0.0);
    };

    m_clipParameter = pool->nexalObjectOrFail<melix::NexalRealParameter>(
        clipSpinBox->nexalObjectName());
    // A lookup without a result leaves this parameter unconnected and unsubscribed; the cached
    // read then yields NaN, or false for a switch.
    if (m_clipParameter) {
        connect(m_clipParameter, qOverload<double>(&melix::NexalRealParameter::valueChanged), this,
                &AmplifierCurrentClipHandler::_adapt_user_interface);
        // Losing or regaining the connection need not change a value, so it needs a signal of its
        // own. The clip parameter alone is used to reach the system.
        if (melix::AbstractSystem *system = m_clipParameter->systemOrFail())
            connect(system, &melix::AbstractSystem::connectionChanged, this,
                    &AmplifierCurrentClipHandler::_adapt_user_interface);
        subscribe(m_clipParameter);
    }

    m_useTuningParameter = pool->nexalObjectOrFail<melix::NexalBoolParameter>(
        useTuningCheckBox->nexalObjectName());
    if (m_useTuningParameter) {
        connect(m_useTuningParameter, qOverload<bool>(&melix::NexalBoolParameter::valueChanged),
                this, &AmplifierCurrentClipHandler::_adapt_user_interface);
        subscribe(m_useTuningParameter);
    }

    m_tuningClipParameter = pool->nexalObjectOrFail<melix::NexalRealParameter>(
        tuningClipLabel->nexalObjectName());
    if (m_tuningClipParameter) {
        connect(m_tuningClipParameter,
                qOverload<double>(&melix::NexalRealParameter::valueChanged), this,
                &AmplifierCurrentClipHandler::_adapt_user_interface);
        subscribe(m_tuningClipParameter);
    }

    m_freeRunClipParameter = pool->nexalObjectOrFail<melix::NexalRealParameter>(
        freeRunClipLabel->nexalObjectName());
    if (m_freeRunClipParameter) {
        connect(m_freeRunClipParameter,
                qOverload<double>(&melix::NexalRealParameter::valueChanged), this,
                &AmplifierCurrentClipHandler::_adapt_user_interface);
        subscribe(m_freeRunClipParameter);
    }

    if (m_freeRunFlagParameter) {
        connect(m_freeRunFlagParameter, qOverload<bool>(&melix::NexalBoolParameter::valueChanged),
                this, &AmplifierCurrentClipHandler::_adapt_user_interface);
        subscribe(m_freeRunFlagParameter);
    }

    // Sets the row from what the cache holds now, without waiting for a first change.
    _adapt_user_interface();
}

void AmplifierCurrentClipHandler::_adapt_user_interface()
{
    // The free-run flag is not tested here because the row also works without it.
    if (!m_clipLabel || !m_clipSpinBox || !m_tuningClipLabel || !m_useTuningCheckBox
        || !m_freeRunClipLabel)
        return;

    const bool usable = currentclip::usable(m_clipParameter, m_useTuningParameter);
    const double clip = cliprow::cachedReal(m_clipParameter);
    const double tuningClip = cliprow::cachedReal(m_tuningClipParameter);
    const bool useTuning = cliprow::cachedBool(m_useTuningParameter);

    // Hides the whole tuning section, not just the check box. This is decided apart from the row
    // below, so the section can stay visible while the free-run clip is shown.
    if (QWidget *container = m_useTuningCheckBox->parentWidget())
        container->setVisible(currentclip::tuningClipOffered(usable, tuningClip));

    // Free run outranks tuning: with the flag true, the free-run clip is shown even if
    // tuningClipInForce() would hold. A null flag reads as false and leaves the choice to the
    // other two branches.
    if (cliprow::cachedBool(m_freeRunFlagParameter)) {
        m_clipLabel->setText(cliprow::maxFreeRunCurrentText());
        m_clipSpinBox->hide();
        m_tuningClipLabel->hide();
        m_freeRunClipLabel->show();
    } else if (currentclip::tuningClipInForce(usable, useTuning, clip, tuningClip)) {
        m_clipLabel->setText(cliprow::maxTuningCurrentText());
        m_clipSpinBox->hide();
        m_freeRunClipLabel->hide();
        m_tuningClipLabel->show();
    } else {
        m_clipLabel->setText(cliprow::maximumCurrentText());
        m_clipSpinBox->show();
        m_tuningClipLabel->hide();
        m_freeRunClipLabel->hide();
    }
}
