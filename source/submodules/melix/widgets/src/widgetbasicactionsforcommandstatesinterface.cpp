/*
 * Sets up state actions for a push button, with one further state that enables it.
 */
#include "MelixWidgets/widgetbasicactionsforcommandstatesinterface.h"

#include <QPushButton>

WidgetBasicActionsForCommandStatesInterface::WidgetBasicActionsForCommandStatesInterface(
    QPushButton *button)
    : WidgetStateActions(button, {WidgetBasicActions::ENABLE})
    , m_button(button)
{
}

WidgetBasicActionsForCommandStatesInterface::~WidgetBasicActionsForCommandStatesInterface() =
    default;
