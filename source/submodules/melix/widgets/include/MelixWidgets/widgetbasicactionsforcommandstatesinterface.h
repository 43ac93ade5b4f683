#ifndef MELIXWIDGETS_WIDGETBASICACTIONSFORCOMMANDSTATESINTERFACE_H
#define MELIXWIDGETS_WIDGETBASICACTIONSFORCOMMANDSTATESINTERFACE_H

#include "MelixWidgets/widgetbasicactions.h"

class QPushButton;
class QWidget;

// Mix-in of command widgets: one WidgetBasicActions word per command state
// (0 integration failed, 1 disconnected, 2 no access, 3 executable).
class WidgetBasicActionsForCommandStatesInterface
{
public:
    explicit WidgetBasicActionsForCommandStatesInterface(QPushButton *button);
    virtual ~WidgetBasicActionsForCommandStatesInterface();

    virtual void resetInitialState() = 0;
    virtual void setCurrentAsInitialState() = 0;
    // applyActions on the button, when there is one.
    virtual void performActions(int actions);
    // RESET, HIDE, SHOW, DISABLE, ENABLE, in this order, for each flag set.
    virtual void applyActions(QWidget *widget, int actions);

    // Performs the word of the state; a state outside 0..3 does nothing.
    void performActionsForState(int state);

    int integrationFailedActions() const { return m_integrationFailedActions; }
    int disconnectedActions() const { return m_disconnectedActions; }
    int noAccessActions() const { return m_noAccessActions; }
    int executableActions() const { return m_executableActions; }
    void setIntegrationFailedActions(int actions) { m_integrationFailedActions = actions; }
    void setDisconnectedActions(int actions) { m_disconnectedActions = actions; }
    void setNoAccessActions(int actions) { m_noAccessActions = actions; }
    void setExecutableActions(int actions) { m_executableActions = actions; }

    QPushButton *actionButton() const { return m_button; }

private:
    int m_integrationFailedActions;
    int m_disconnectedActions;
    int m_noAccessActions;
    int m_executableActions;
    QPushButton *m_button;
};

#endif // MELIXWIDGETS_WIDGETBASICACTIONSFORCOMMANDSTATESINTERFACE_H
