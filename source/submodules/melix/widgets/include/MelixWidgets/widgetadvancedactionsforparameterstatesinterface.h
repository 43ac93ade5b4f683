#ifndef MELIXWIDGETS_WIDGETADVANCEDACTIONSFORPARAMETERSTATESINTERFACE_H
#define MELIXWIDGETS_WIDGETADVANCEDACTIONSFORPARAMETERSTATESINTERFACE_H

#include "MelixWidgets/widgetadvancedactions.h"
#include "MelixWidgets/widgetstateactions.h"

// Mix-in of parameter widgets with a read-only mode of their own (spin boxes,
// text edit): one WidgetAdvancedActions word per parameter state (0 .. 4);
// read only enables the widget read-only, read-write enables it writable.
class WidgetAdvancedActionsForParameterStatesInterface : public WidgetStateActions
{
public:
    explicit WidgetAdvancedActionsForParameterStatesInterface(QWidget *widget);
    ~WidgetAdvancedActionsForParameterStatesInterface() override;

    virtual void setReadOnlyBehaviour(bool readonly) = 0;
    // RESET, HIDE, SHOW, DISABLE, then ENABLE_READONLY (enable, read-only) and
    // ENABLE_READWRITE (enable, writable), in this order, for each flag set.
    void applyActions(QWidget *widget, int actions) override;

    int readOnlyActions() const { return actionsOf(3); }
    int readWriteActions() const { return actionsOf(4); }
    void setReadOnlyActions(int actions) { setActionsOf(3, actions); }
    void setReadWriteActions(int actions) { setActionsOf(4, actions); }

    QWidget *actionWidget() const { return stateActionWidget(); }
};

#endif // MELIXWIDGETS_WIDGETADVANCEDACTIONSFORPARAMETERSTATESINTERFACE_H
