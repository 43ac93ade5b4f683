#include "MelixWidgets/widgetbasicactionsforparameterstatesinterface.h"

#include "widgetactionsteps.h"

namespace {
constexpr int kResetAndDisable = WidgetBasicActions::RESET | WidgetBasicActions::DISABLE;
}

WidgetBasicActionsForParameterStatesInterface::WidgetBasicActionsForParameterStatesInterface(
    QWidget *widget)
    : m_integrationFailedActions(kResetAndDisable)
    , m_disconnectedActions(kResetAndDisable)
    , m_noAccessActions(kResetAndDisable)
    , m_readOnlyActions(WidgetBasicActions::ENABLE)
    , m_readWriteActions(WidgetBasicActions::ENABLE)
    , m_widget(widget)
{
}

WidgetBasicActionsForParameterStatesInterface::~WidgetBasicActionsForParameterStatesInterface() =
    default;

void WidgetBasicActionsForParameterStatesInterface::performActions(int actions)
{
    if (m_widget)
        applyActions(m_widget, actions);
}

void WidgetBasicActionsForParameterStatesInterface::applyActions(QWidget *widget, int actions)
{
    if (actions & WidgetBasicActions::RESET)
        resetInitialState();
    widgetactions::applyBasicAfterReset(widget, actions);
}

void WidgetBasicActionsForParameterStatesInterface::performActionsForState(int state)
{
    switch (state) {
    case 0:
        performActions(m_integrationFailedActions);
        break;
    case 1:
        performActions(m_disconnectedActions);
        break;
    case 2:
        performActions(m_noAccessActions);
        break;
    case 3:
        performActions(m_readOnlyActions);
        break;
    case 4:
        performActions(m_readWriteActions);
        break;
    default:
        break;
    }
}
