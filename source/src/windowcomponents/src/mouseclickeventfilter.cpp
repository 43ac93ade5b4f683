/*
 * Emits clicked for each left button press on a watched object, at the press and not at the
 * release.
 */
#include "WindowComponents/mouseclickeventfilter.h"

#include <QMouseEvent>

MouseClickEventFilter::MouseClickEventFilter(QObject *parent)
    : QObject(parent)
{
}

MouseClickEventFilter::~MouseClickEventFilter() = default;

bool MouseClickEventFilter::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        emit clicked();
    // False lets the watched object still handle the press.
    return false;
}
