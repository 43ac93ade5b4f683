/*
 * Maps a state number to a word of action flags and applies that word to one widget. The lookup
 * goes through performActions, which does nothing without a widget.
 */
#include "MelixWidgets/widgetstateactions.h"

#include "widgetactionsteps.h"

WidgetStateActions::WidgetStateActions(QWidget *widget, std::initializer_list<int> furtherStates)
    : m_widget(widget)
{
    // States 0 to 2 all reset and disable; the caller supplies only the states after them.
    const int resetAndDisable = WidgetBasicActions::RESET | WidgetBasicActions::DISABLE;
    m_words[0] = resetAndDisable;
    m_words[1] = resetAndDisable;
    m_words[2] = resetAndDisable;
    for (int actions : furtherStates) {
        // Surplus states are dropped silently, so that m_words is not written past kMaxStates.
        if (m_stateCount == kMaxStates)
            break;
        m_words[m_stateCount++] = actions;
    }
}

WidgetStateActions::~WidgetStateActions() = default;

void WidgetStateActions::performActions(int actions)
{
    if (m_widget)
        applyActions(m_widget, actions);
}

void WidgetStateActions::applyActions(QWidget *widget, int actions)
{
    if (actions & WidgetBasicActions::RESET)
        resetInitialState();
    widgetactions::applyBasicAfterReset(widget, actions);
}

void WidgetStateActions::performActionsForState(int state)
{
    // A state outside the filled words is ignored and leaves the widget as it was.
    if (state >= 0 && state < m_stateCount)
        performActions(m_words[state]);
}
