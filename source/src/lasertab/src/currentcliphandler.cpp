/*
 * Switches a clip row between the editable maximum current and the tuning clip. setup() looks up
 * the three parameters behind the widgets, connects them all to one slot and then subscribes.
 * _adapt_user_interface() ignores the value it is sent and decides afresh from the cached values,
 * so each signal leads to the same result whatever its source.
 */
#include "LaserTab/currentcliphandler.h"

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

// Without a Qt parent, as the handler is a plain member of LaserTabBuilder.
CurrentClipHandler::CurrentClipHandler()
    : QObject(nullptr)
{
}

// Needs widgets whose object names are final, because the lookups use them, and should run once,
// because each call adds further connections.
void CurrentClipHandler::setup(QLabel *clipLabel, MelixDoubleSpinBox *clipSpinBox,
                               MelixBoxLabel *tuningClipLabel, MelixCheckBox *useTuningCheckBox)
{
    m_clipLabel = clipLabel;
    m_clipSpinBox = clipSpinBox;
    m_tuningClipLabel = tuningClipLabel;
    m_useTuningCheckBox = useTuningCheckBox;

    melix::ResourcePool *pool = melix::ResourcePool::instance();
    m_clipParameter = pool->nexalObjectOrFail<melix::NexalRealParameter>(
        clipSpinBox->nexalObjectName());
    m_tuningClipParameter = pool->nexalObjectOrFail<melix::NexalRealParameter>(
        tuningClipLabel->nexalObjectName());
    m_useTuningParameter = pool->nexalObjectOrFail<melix::NexalBoolParameter>(
        useTuningCheckBox->nexalObjectName());

    // The list may hold null entries from failed lookups; both loops skip them.
    const QList<melix::NexalParameter *> watched{m_clipParameter, m_tuningClipParameter,
                                                 m_useTuningParameter};
    for (melix::NexalParameter *parameter : watched) {
        if (!parameter)
            continue;
        // The QVariant signal of the base class lets one connection serve real and boolean
        // parameters alike.
        connect(parameter, qOverload<QVariant>(&melix::NexalParameter::valueChanged), this,
                &CurrentClipHandler::_adapt_user_interface);
        // Connects to the system once, through the clip parameter, rather than once for each
        // watched parameter.
        if (parameter == m_clipParameter) {
            if (melix::AbstractSystem *system = parameter->systemOrFail()) {
                // The lambda is needed because the slot expects a QVariant and the signal carries
                // a bool.
                connect(system, &melix::AbstractSystem::connectionChanged, this,
                        [this](bool connected) { _adapt_user_interface(QVariant(connected)); });
            }
        }
    }
    // A separate loop, so that subscribing starts only when all connections stand.
    for (melix::NexalParameter *parameter : watched) {
        if (parameter)
            parameter->subscribe(this, nullptr, cliprow::subscriptionIntervalMs, 0.0);
    }

    _adapt_user_interface(QVariant());
}

void CurrentClipHandler::_adapt_user_interface(QVariant value)
{
    Q_UNUSED(value)
    if (!m_clipLabel || !m_clipSpinBox || !m_tuningClipLabel || !m_useTuningCheckBox)
        return;

    const bool usable = currentclip::usable(m_clipParameter, m_useTuningParameter);
    const double clip = cliprow::cachedReal(m_clipParameter);
    const double tuningClip = cliprow::cachedReal(m_tuningClipParameter);
    const bool useTuning = cliprow::cachedBool(m_useTuningParameter);

    if (QWidget *container = m_useTuningCheckBox->parentWidget())
        container->setVisible(currentclip::tuningClipOffered(usable, tuningClip));

    // With the tuning clip in force, the row shows it in a label and hides the spin box, so the
    // maximum current cannot be edited there meanwhile.
    if (currentclip::tuningClipInForce(usable, useTuning, clip, tuningClip)) {
        m_clipLabel->setText(cliprow::maxTuningCurrentText());
        m_clipSpinBox->hide();
        m_tuningClipLabel->show();
    } else {
        m_clipLabel->setText(cliprow::maximumCurrentText());
        m_clipSpinBox->show();
        m_tuningClipLabel->hide();
    }
}
