#ifndef MELIXWIDGETS_WIDGETBASICACTIONSFORPARAMETERSTATESINTERFACE_H
#define MELIXWIDGETS_WIDGETBASICACTIONSFORPARAMETERSTATESINTERFACE_H

#include "MelixWidgets/widgetbasicactions.h"

class QWidget;

// Mix-in of parameter widgets without a read-only mode of their own: one
// WidgetBasicActions word per parameter state (0 integration failed,
// 1 disconnected, 2 no access, 3 read only, 4 read-write), applied to the
// widget whenever the state is delivered.
class WidgetBasicActionsForParameterStatesInterface
{
public:
    // The widget the actions act on: the one that inherits the interface.
    explicit WidgetBasicActionsForParameterStatesInterface(QWidget *widget);
    virtual ~WidgetBasicActionsForParameterStatesInterface();

    virtual void resetInitialState() = 0;
    virtual void setCurrentAsInitialState() = 0;
    // applyActions on the widget, when there is one.
    virtual void performActions(int actions);
    // RESET, HIDE, SHOW, DISABLE, ENABLE, in this order, for each flag set.
    virtual void applyActions(QWidget *widget, int actions);

    // Performs the word of the state; a state outside 0..4 does nothing.
    void performActionsForState(int state);

    int integrationFailedActions() const { return m_integrationFailedActions; }
    int disconnectedActions() const { return m_disconnectedActions; }
    int noAccessActions() const { return m_noAccessActions; }
    int readOnlyActions() const { return m_readOnlyActions; }
    int readWriteActions() const { return m_readWriteActions; }
    void setIntegrationFailedActions(int actions) { m_integrationFailedActions = actions; }
    void setDisconnectedActions(int actions) { m_disconnectedActions = actions; }
    void setNoAccessActions(int actions) { m_noAccessActions = actions; }
    void setReadOnlyActions(int actions) { m_readOnlyActions = actions; }
    void setReadWriteActions(int actions) { m_readWriteActions = actions; }

    QWidget *actionWidget() const { return m_widget; }

private:
    int m_integrationFailedActions;
    int m_disconnectedActions;
    int m_noAccessActions;
    int m_readOnlyActions;
    int m_readWriteActions;
    QWidget *m_widget;
};

#endif // MELIXWIDGETS_WIDGETBASICACTIONSFORPARAMETERSTATESINTERFACE_H
