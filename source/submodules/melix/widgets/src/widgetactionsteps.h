#ifndef MELIXWIDGETS_WIDGETACTIONSTEPS_H
#define MELIXWIDGETS_WIDGETACTIONSTEPS_H

#include "MelixWidgets/widgetbasicactions.h"

#include <QWidget>

namespace widgetactions {

// The steps HIDE, SHOW and DISABLE, shared by every action word, in this
// order for each flag set (their values are the same in both action enums).
inline void applyVisibilityAndDisable(QWidget *widget, int actions)
{
    if (!widget)
        return;
    if (actions & WidgetBasicActions::HIDE)
        widget->hide();
    if (actions & WidgetBasicActions::SHOW)
        widget->show();
    if (actions & WidgetBasicActions::DISABLE)
        widget->setEnabled(false);
}

// The basic algorithm after RESET: HIDE, SHOW, DISABLE, ENABLE.
inline void applyBasicAfterReset(QWidget *widget, int actions)
{
    applyVisibilityAndDisable(widget, actions);
    if (widget && (actions & WidgetBasicActions::ENABLE))
        widget->setEnabled(true);
}

} // namespace widgetactions

#endif // MELIXWIDGETS_WIDGETACTIONSTEPS_H
