#ifndef MELIXWIDGETS_WIDGETBASICACTIONSFORPARAMETERSTATESINTERFACE_H
#define MELIXWIDGETS_WIDGETBASICACTIONSFORPARAMETERSTATESINTERFACE_H

#include "MelixWidgets/widgetbasicactions.h"
#include "MelixWidgets/widgetstateactions.h"

// Mix-in of parameter widgets without a read-only mode of their own: one
// WidgetBasicActions word per parameter state (0 integration failed,
// 1 disconnected, 2 no access, 3 read only, 4 read-write), applied to the
// widget whenever the state is delivered; read only and read-write enable it.
class WidgetBasicActionsForParameterStatesInterface : public WidgetStateActions
{
public:
    // The widget the actions act on: the one that inherits the interface.
    explicit WidgetBasicActionsForParameterStatesInterface(QWidget *widget);
    ~WidgetBasicActionsForParameterStatesInterface() override;

    int readOnlyActions() const { return actionsOf(3); }
    int readWriteActions() const { return actionsOf(4); }
    void setReadOnlyActions(int actions) { setActionsOf(3, actions); }
    void setReadWriteActions(int actions) { setActionsOf(4, actions); }

    QWidget *actionWidget() const { return stateActionWidget(); }
};

#endif // MELIXWIDGETS_WIDGETBASICACTIONSFORPARAMETERSTATESINTERFACE_H
