#include "MelixWidgets/widgetadvancedactionsforparameterstatesinterface.h"

#include "widgetactionsteps.h"

namespace {
constexpr int kResetAndDisable = WidgetAdvancedActions::RESET | WidgetAdvancedActions::DISABLE;
}

WidgetAdvancedActionsForParameterStatesInterface::WidgetAdvancedActionsForParameterStatesInterface(
    QWidget *widget)
    : m_integrationFailedActions(kResetAndDisable)
    , m_disconnectedActions(kResetAndDisable)
    , m_noAccessActions(kResetAndDisable)
    , m_readOnlyActions(WidgetAdvancedActions::ENABLE_READONLY)
    , m_readWriteActions(WidgetAdvancedActions::ENABLE_READWRITE)
    , m_widget(widget)
{
}

WidgetAdvancedActionsForParameterStatesInterface::
    ~WidgetAdvancedActionsForParameterStatesInterface() = default;

void WidgetAdvancedActionsForParameterStatesInterface::performActions(int actions)
{
    if (m_widget)
        applyActions(m_widget, actions);
}

void WidgetAdvancedActionsForParameterStatesInterface::applyActions(QWidget *widget, int actions)
{
    if (actions & WidgetAdvancedActions::RESET)
        resetInitialState();
    widgetactions::applyVisibilityAndDisable(widget, actions);
    if (actions & WidgetAdvancedActions::ENABLE_READONLY) {
        if (widget)
            widget->setEnabled(true);
        setReadOnlyBehaviour(true);
    }
    if (actions & WidgetAdvancedActions::ENABLE_READWRITE) {
        if (widget)
            widget->setEnabled(true);
        setReadOnlyBehaviour(false);
    }
}

void WidgetAdvancedActionsForParameterStatesInterface::performActionsForState(int state)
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
