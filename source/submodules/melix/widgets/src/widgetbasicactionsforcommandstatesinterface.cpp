#include "MelixWidgets/widgetbasicactionsforcommandstatesinterface.h"

#include "widgetactionsteps.h"

#include <QPushButton>

namespace {
constexpr int kResetAndDisable = WidgetBasicActions::RESET | WidgetBasicActions::DISABLE;
}

WidgetBasicActionsForCommandStatesInterface::WidgetBasicActionsForCommandStatesInterface(
    QPushButton *button)
    : m_integrationFailedActions(kResetAndDisable)
    , m_disconnectedActions(kResetAndDisable)
    , m_noAccessActions(kResetAndDisable)
    , m_executableActions(WidgetBasicActions::ENABLE)
    , m_button(button)
{
}

WidgetBasicActionsForCommandStatesInterface::~WidgetBasicActionsForCommandStatesInterface() =
    default;

void WidgetBasicActionsForCommandStatesInterface::performActions(int actions)
{
    if (m_button)
        applyActions(m_button, actions);
}

void WidgetBasicActionsForCommandStatesInterface::applyActions(QWidget *widget, int actions)
{
    if (actions & WidgetBasicActions::RESET)
        resetInitialState();
    widgetactions::applyBasicAfterReset(widget, actions);
}

void WidgetBasicActionsForCommandStatesInterface::performActionsForState(int state)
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
        performActions(m_executableActions);
        break;
    default:
        break;
    }
}
