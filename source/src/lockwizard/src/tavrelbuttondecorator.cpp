/*
 * Turns a plain button into the start and abort control of a laser's automatic procedure. The
 * device's state parameter drives it: each known value is remembered in m_lastState and shown on
 * the button, and a click picks its command from that remembered state. A start first makes sure a
 * scope engine is assigned, and a failed start answer is handed to the shared procedure code.
 */
#include "LockWizard/tavrelbuttondecorator.h"

#include "tavrelprocedure.h"

#include <DeviceControlBuilder/laserindex.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <SignalDisplay/scopeenginescontrol.h>

#include <QAbstractButton>
#include <QByteArray>
#include <QMessageBox>

namespace {

const unsigned int kStateUpdateIntervalMs = 100;

using tavrel::Idle;
using tavrel::Running;

QObject *deviceSystem()
{
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    return pool ? pool->systemOrFail(0) : nullptr;
}

} // namespace

TavrelButtonDecorator::TavrelButtonDecorator(QAbstractButton *button, int laserIndex)
    : m_caption(QStringLiteral("Tavrel"))
    , m_button(button)
    , m_laser(laserIndex)
{
    if (m_button) {
        m_button->setCheckable(true);
        m_button->setText(m_caption);
        connect(m_button, &QAbstractButton::clicked, this, &TavrelButtonDecorator::onButtonClicked);
    }

    QObject *system = deviceSystem();
    const QString base = QStringLiteral("laser%1:dl:lock:lockin:auto-tavrel:").arg(m_laser);
    m_stateParameter = melix::findNexalObjectOrFail<melix::NexalIntParameter>(system, base + QStringLiteral("state"));
    if (m_stateParameter) {
        connect(m_stateParameter, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &TavrelButtonDecorator::stateChanged);
        // Subscribed after the connection, so that a value delivered at once still reaches
        // stateChanged.
        m_stateParameter->subscribe(this, nullptr, kStateUpdateIntervalMs, 0.0);
    }
    m_startCommand = melix::findNexalObjectOrFail<melix::NexalCommand>(system, base + QStringLiteral("start"));
    if (m_startCommand)
        connect(m_startCommand, &melix::NexalCommand::responseReceived, this,
                &TavrelButtonDecorator::startCommandResponseReceived);
    m_abortCommand = melix::findNexalObjectOrFail<melix::NexalCommand>(system, base + QStringLiteral("abort"));
}

TavrelButtonDecorator::~TavrelButtonDecorator() = default;

// The checked argument is ignored because a checkable button has already toggled itself by the
// time clicked arrives. The last state reported by the device decides instead.
void TavrelButtonDecorator::onButtonClicked(bool checked)
{
    Q_UNUSED(checked)
    if (!m_button)
        return;
    switch (m_lastState) {
    case Running:
        m_button->setText(m_caption);
        m_button->setEnabled(true);
        // The click has just unchecked the button. It is checked again because the procedure runs
        // until the device reports otherwise.
        m_button->setChecked(true);
        executeCommand(m_abortCommand);
        break;
    case Idle:
        if (!ensureScopeEngine()) {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Missing Scope Engine"),
                            QStringLiteral("Auto-Tavrel requires a scope. Please assign a scope to this laser."),
                            QMessageBox::Ok);
            box.exec();
            // The message box ran its own event loop, during which the button may have been
            // destroyed, so it is tested again.
            if (m_button)
                m_button->setChecked(false);
            return;
        }
        // The same holds for the scope dialog that ensureScopeEngine may have opened.
        if (!m_button)
            return;
        m_button->setText(m_caption);
        m_button->setEnabled(true);
        // The device's state checks it once the optimisation runs.
        m_button->setChecked(false);
        executeCommand(m_startCommand);
        break;
    // While aborting, no command is sent; showState keeps the button disabled in that state.
    default:
        break;
    }
}

// Returns true when no scope engines control can be found, so its absence does not block the
// start. Otherwise it tries to assign an engine, and asks the user only if that fails.
bool TavrelButtonDecorator::ensureScopeEngine()
{
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    if (!pool || !pool->hasResource(ScopeEnginesControl::ResourceId))
        return true;
    auto *scopes = qobject_cast<ScopeEnginesControl *>(pool->getResourceAsQObject(ScopeEnginesControl::ResourceId));
    if (!scopes)
        return true;
    const LaserIndex laser(m_laser);
    if (scopes->tryAssignScopeEngine(laser))
        return true;
    // The dialog runs its own event loop, in which it may go.
    QPointer<ScopeEnginesControl> guard(scopes);
    // The order matters: the dialog must be accepted, the control must have survived it, and only
    // then is the assignment tried a second time with the user's changes.
    return scopes->exec() != 0 && guard && guard->tryAssignScopeEngine(laser);
}

void TavrelButtonDecorator::executeCommand(melix::NexalCommand *command)
{
    if (command)
        command->exec(QVariant(), QByteArray(), this);
}

void TavrelButtonDecorator::stateChanged(int state)
{
    // An unknown value leaves both the button and m_lastState as they were, so the next click
    // still acts on the last known state.
    if (!tavrel::isKnownState(state))
        return;
    m_lastState = state;
    tavrel::showState(m_button, m_caption, state);
}

void TavrelButtonDecorator::startCommandResponseReceived(QVariant response, melix::NexalRequestError error)
{
    Q_UNUSED(response)
    tavrel::handleStartAnswer(m_button, m_stateParameter, error);
}
