#ifndef MELIXWIDGETS_WIDGETSTATEACTIONS_H
#define MELIXWIDGETS_WIDGETSTATEACTIONS_H

#include <array>
#include <initializer_list>

class QWidget;

// What the action mix-ins of bound widgets share: one word of action flags
// per state of the device object, applied to the widget whenever the state is
// delivered. States 0 integration failed, 1 disconnected and 2 no access come
// first, each resetting and disabling the widget unless set otherwise; the
// kind of object adds its own (read only and read-write for parameters,
// executable for commands). RESET, HIDE, SHOW and DISABLE have the same value
// in WidgetBasicActions and WidgetAdvancedActions.
class WidgetStateActions
{
public:
    virtual ~WidgetStateActions();

    virtual void resetInitialState() = 0;
    virtual void setCurrentAsInitialState() = 0;
    // applyActions on the widget, when there is one.
    virtual void performActions(int actions);
    // RESET, HIDE, SHOW, DISABLE, ENABLE, in this order, for each flag set.
    virtual void applyActions(QWidget *widget, int actions);

    // Performs the word of the state; a state the mix-in does not have does
    // nothing.
    void performActionsForState(int state);

    int integrationFailedActions() const { return m_words[0]; }
    int disconnectedActions() const { return m_words[1]; }
    int noAccessActions() const { return m_words[2]; }
    void setIntegrationFailedActions(int actions) { m_words[0] = actions; }
    void setDisconnectedActions(int actions) { m_words[1] = actions; }
    void setNoAccessActions(int actions) { m_words[2] = actions; }

protected:
    // The widget the actions act on (the one that inherits the mix-in), and
    // the initial words of the states after the first three, in order.
    WidgetStateActions(QWidget *widget, std::initializer_list<int> furtherStates);

    int actionsOf(int state) const { return m_words[state]; }
    void setActionsOf(int state, int actions) { m_words[state] = actions; }
    QWidget *stateActionWidget() const { return m_widget; }

private:
    static constexpr int kMaxStates = 5;

    std::array<int, kMaxStates> m_words{};
    int m_stateCount = 3;
    QWidget *m_widget;
};

#endif // MELIXWIDGETS_WIDGETSTATEACTIONS_H
