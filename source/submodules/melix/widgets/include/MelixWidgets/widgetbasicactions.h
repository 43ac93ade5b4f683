#ifndef MELIXWIDGETS_WIDGETBASICACTIONS_H
#define MELIXWIDGETS_WIDGETBASICACTIONS_H

#include <QFlags>
#include <QObject>

// What a widget does when its device object enters a state; one word per
// state, combined from these flags and applied in their numeric order.
class WidgetBasicActions
{
    Q_GADGET
public:
    enum Action {
        NO_ACTION = 0,
        RESET = 1,
        HIDE = 2,
        SHOW = 4,
        DISABLE = 8,
        ENABLE = 16
    };
    Q_DECLARE_FLAGS(Actions, Action)
    Q_FLAG(Actions)
};

Q_DECLARE_OPERATORS_FOR_FLAGS(WidgetBasicActions::Actions)

#endif // MELIXWIDGETS_WIDGETBASICACTIONS_H
