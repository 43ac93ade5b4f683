/*
 * Sets up state actions for a parameter widget; both further states simply enable it, without
 * telling read-only from read-write.
 */
#include "MelixWidgets/widgetbasicactionsforparameterstatesinterface.h"

WidgetBasicActionsForParameterStatesInterface::WidgetBasicActionsForParameterStatesInterface(
    QWidget *widget)
    : WidgetStateActions(widget, {WidgetBasicActions::ENABLE, WidgetBasicActions::ENABLE})
{
}

WidgetBasicActionsForParameterStatesInterface::~WidgetBasicActionsForParameterStatesInterface() =
    default;
