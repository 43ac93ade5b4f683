#ifndef MELIXWIDGETS_WIDGETBASICACTIONSFORCOMMANDSTATESINTERFACE_H
#define MELIXWIDGETS_WIDGETBASICACTIONSFORCOMMANDSTATESINTERFACE_H

#include "MelixWidgets/widgetbasicactions.h"
#include "MelixWidgets/widgetstateactions.h"

class QPushButton;

// Mix-in of command widgets: one WidgetBasicActions word per command state
// (0 integration failed, 1 disconnected, 2 no access, 3 executable, which
// enables the button).
class WidgetBasicActionsForCommandStatesInterface : public WidgetStateActions
{
public:
    explicit WidgetBasicActionsForCommandStatesInterface(QPushButton *button);
    ~WidgetBasicActionsForCommandStatesInterface() override;

    int executableActions() const { return actionsOf(3); }
    void setExecutableActions(int actions) { setActionsOf(3, actions); }

    QPushButton *actionButton() const { return m_button; }

private:
    QPushButton *m_button;
};

#endif // MELIXWIDGETS_WIDGETBASICACTIONSFORCOMMANDSTATESINTERFACE_H
