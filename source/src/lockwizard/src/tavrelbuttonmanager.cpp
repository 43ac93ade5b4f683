/*
 * Keeps a button in step with a device procedure whose command and state names are given by the
 * caller. Unlike the decorator it executes no command itself: on each state change it rebinds the
 * button to the command that fits, and the button's own binding is left to send it. Failed start
 * answers go through the shared procedure code.
 */
#include "LockWizard/tavrelbuttonmanager.h"

#include "tavrelprocedure.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixWidgets/connectionspecificationwidgetinterface.h>

#include <QAbstractButton>

namespace {

const unsigned int kStateUpdateIntervalMs = 100;

} // namespace

TavrelbuttonManager::TavrelbuttonManager(QAbstractButton *button, const QString &startCommand,
                                         const QString &abortCommand, const QString &stateParameter,
                                         const QString &caption)
    : m_button(button)
    , m_caption(caption)
    , m_startCommandName(startCommand)
    , m_abortCommandName(abortCommand)
{
    if (m_button)
        m_button->setCheckable(true);

    // Without a pool the lookups get a null system. Their results are tested before use, so
    // whatever is not found is simply left unconnected.
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    QObject *system = pool ? pool->systemOrFail(0) : nullptr;
    m_stateParameter = melix::findNexalObjectOrFail<melix::NexalIntParameter>(system, stateParameter);
    if (m_stateParameter) {
        connect(m_stateParameter, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &TavrelbuttonManager::_slot_TavrelStateChanged);
        m_stateParameter->subscribe(this, nullptr, kStateUpdateIntervalMs, 0.0);
    }
    // Only the start command is looked up, for its answer; the abort command is kept by name for
    // the rebinding.
    if (auto *start = melix::findNexalObjectOrFail<melix::NexalCommand>(system, startCommand))
        connect(start, &melix::NexalCommand::responseReceived, this,
                &TavrelbuttonManager::_slot_TavrelstartResponseReceived);
}

// The prefix comes without a trailing colon: "laser1:x" gives "laser1:x:start", "laser1:x:abort"
// and "laser1:x:state".
TavrelbuttonManager::TavrelbuttonManager(QAbstractButton *button, const QString &prefix, const QString &caption)
    : TavrelbuttonManager(button, prefix + QStringLiteral(":start"), prefix + QStringLiteral(":abort"),
                          prefix + QStringLiteral(":state"), caption)
{
}

TavrelbuttonManager::~TavrelbuttonManager() = default;

void TavrelbuttonManager::_slot_TavrelStateChanged(int state)
{
    if (!tavrel::isKnownState(state))
        return;
    // Remembered even when the button has already gone.
    m_lastState = state;
    if (!m_button)
        return;
    tavrel::showState(m_button, m_caption, state);
    // The button's command: start while idle, abort while running; aborting
    // keeps the abort command.
    if (auto *bound = dynamic_cast<ConnectionSpecificationWidgetInterface *>(m_button.data())) {
        if (state == tavrel::Idle)
            bound->setNexalObjectName(m_startCommandName);
        else if (state == tavrel::Running)
            bound->setNexalObjectName(m_abortCommandName);
    }
}

void TavrelbuttonManager::_slot_TavrelstartResponseReceived(QVariant response, melix::NexalRequestError error)
{
    Q_UNUSED(response)
    tavrel::handleStartAnswer(m_button, m_stateParameter, error);
}
