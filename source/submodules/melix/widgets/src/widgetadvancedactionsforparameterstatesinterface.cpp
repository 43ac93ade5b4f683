/*
 * Applies action flags to a parameter widget that can be enabled either read-only or read-write.
 * The flags are handled in a fixed order, with RESET first so that the others act on top of it.
 */
#include "MelixWidgets/widgetadvancedactionsforparameterstatesinterface.h"

#include "widgetactionsteps.h"

WidgetAdvancedActionsForParameterStatesInterface::WidgetAdvancedActionsForParameterStatesInterface(
    QWidget *widget)
    : WidgetStateActions(widget, {WidgetAdvancedActions::ENABLE_READONLY,
                                  WidgetAdvancedActions::ENABLE_READWRITE})
{
}

WidgetAdvancedActionsForParameterStatesInterface::
    ~WidgetAdvancedActionsForParameterStatesInterface() = default;

void WidgetAdvancedActionsForParameterStatesInterface::applyActions(QWidget *widget, int actions)
{
    if (actions & WidgetAdvancedActions::RESET)
        resetInitialState();
    widgetactions::applyVisibilityAndDisable(widget, actions);
    // Runs after DISABLE, so a word holding both leaves the widget enabled.
    if (actions & WidgetAdvancedActions::ENABLE_READONLY) {
        if (widget)
            widget->setEnabled(true);
        setReadOnlyBehaviour(true);
    }
    // Comes last, so read-write wins if both enable flags are set.
    if (actions & WidgetAdvancedActions::ENABLE_READWRITE) {
        if (widget)
            widget->setEnabled(true);
        setReadOnlyBehaviour(false);
    }
}
