#include "LockWizard/tavrelbuttonmanager.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixWidgets/connectionspecificationwidgetinterface.h>

#include <QAbstractButton>

namespace {

const unsigned int kStateUpdateIntervalMs = 100;
// The start answer of a device that refuses the procedure for now.
const int kStartRefused = -2502;

enum ProcedureState { Idle = 0, Running = 1, Aborting = 2 };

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

    melix::ResourcePool *pool = melix::ResourcePool::instance();
    QObject *system = pool ? pool->systemOrFail(0) : nullptr;
    m_stateParameter = melix::findNexalObjectOrFail<melix::NexalIntParameter>(system, stateParameter);
    if (m_stateParameter) {
        connect(m_stateParameter, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &TavrelbuttonManager::_slot_TavrelStateChanged);
        m_stateParameter->subscribe(this, nullptr, kStateUpdateIntervalMs, 0.0);
    }
    if (auto *start = melix::findNexalObjectOrFail<melix::NexalCommand>(system, startCommand))
        connect(start, &melix::NexalCommand::responseReceived, this,
                &TavrelbuttonManager::_slot_TavrelstartResponseReceived);
}

TavrelbuttonManager::TavrelbuttonManager(QAbstractButton *button, const QString &prefix, const QString &caption)
    : TavrelbuttonManager(button, prefix + QStringLiteral(":start"), prefix + QStringLiteral(":abort"),
                          prefix + QStringLiteral(":state"), caption)
{
}

TavrelbuttonManager::~TavrelbuttonManager() = default;

void TavrelbuttonManager::_slot_TavrelStateChanged(int state)
{
    if (state != Idle && state != Running && state != Aborting)
        return;
    m_lastState = state;
    if (!m_button)
        return;
    auto *bound = dynamic_cast<ConnectionSpecificationWidgetInterface *>(m_button.data());
    switch (state) {
    case Idle:
        m_button->setText(m_caption);
        m_button->setEnabled(true);
        m_button->setChecked(false);
        if (bound)
            bound->setNexalObjectName(m_startCommandName);
        break;
    case Running:
        m_button->setText(m_caption);
        m_button->setEnabled(true);
        m_button->setChecked(true);
        if (bound)
            bound->setNexalObjectName(m_abortCommandName);
        break;
    case Aborting:
        m_button->setText(QStringLiteral("Aborting ") + m_caption + QStringLiteral(" ..."));
        m_button->setEnabled(false);
        m_button->setChecked(true);
        break;
    }
}

void TavrelbuttonManager::_slot_TavrelstartResponseReceived(QVariant response, melix::NexalRequestError error)
{
    Q_UNUSED(response)
    if (error.code() >= 0)
        return;
    if (error.code() == kStartRefused) {
        if (m_button)
            m_button->setChecked(false);
        return;
    }
    if (m_stateParameter)
        m_stateParameter->query();
}
