#ifndef MELIXWIDGETS_WIDGETADVANCEDACTIONSFORPARAMETERSTATESINTERFACE_H
#define MELIXWIDGETS_WIDGETADVANCEDACTIONSFORPARAMETERSTATESINTERFACE_H

#include "MelixWidgets/widgetadvancedactions.h"

class QWidget;

// Mix-in of parameter widgets with a read-only mode of their own (spin boxes,
// text edit): one WidgetAdvancedActions word per parameter state (0 .. 4).
class WidgetAdvancedActionsForParameterStatesInterface
{
public:
    explicit WidgetAdvancedActionsForParameterStatesInterface(QWidget *widget);
    virtual ~WidgetAdvancedActionsForParameterStatesInterface();

    virtual void resetInitialState() = 0;
    virtual void setCurrentAsInitialState() = 0;
    virtual void setReadOnlyBehaviour(bool readonly) = 0;
    // applyActions on the widget, when there is one.
    virtual void performActions(int actions);
    // RESET, HIDE, SHOW, DISABLE, then ENABLE_READONLY (enable, read-only) and
    // ENABLE_READWRITE (enable, writable), in this order, for each flag set.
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

#endif // MELIXWIDGETS_WIDGETADVANCEDACTIONSFORPARAMETERSTATESINTERFACE_H
