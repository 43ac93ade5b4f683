#ifndef MELIXWIDGETS_WIDGETADVANCEDACTIONS_H
#define MELIXWIDGETS_WIDGETADVANCEDACTIONS_H

#include <QFlags>
#include <QObject>

// The actions of widgets that tell read-only from writable: enabling comes in
// a read-only and a read-write form.
class WidgetAdvancedActions
{
    Q_GADGET
public:
    enum Action {
        NO_ACTION = 0,
        RESET = 1,
        HIDE = 2,
        SHOW = 4,
        DISABLE = 8,
        ENABLE_READONLY = 16,
        ENABLE_READWRITE = 32
    };
    Q_DECLARE_FLAGS(Actions, Action)
    Q_FLAG(Actions)
};

Q_DECLARE_OPERATORS_FOR_FLAGS(WidgetAdvancedActions::Actions)

#endif // MELIXWIDGETS_WIDGETADVANCEDACTIONS_H
