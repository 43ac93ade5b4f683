/*
 * Turns the show and hide events of one widget into signals, a specific one followed by
 * widgetVisibilityChanged. emitVisibility sends the same pair for the present state and counts a
 * missing widget as hidden. As a child of the widget, the watcher is deleted with it.
 */
#include "MelixGui/melixwidgetwatcher.h"

#include <QEvent>
#include <QWidget>

namespace melix {

MelixWidgetWatcher::MelixWidgetWatcher(QWidget *watched)
    : QObject(watched)
    , watched(watched)
{
    if (watched)
        watched->installEventFilter(this);
}

MelixWidgetWatcher::~MelixWidgetWatcher() = default;

void MelixWidgetWatcher::emitVisibility()
{
    if (watched && watched->isVisible()) {
        emit widgetShown();
        emit widgetVisibilityChanged(true);
    } else {
        emit widgetHidden();
        emit widgetVisibilityChanged(false);
    }
}

bool MelixWidgetWatcher::eventFilter(QObject *object, QEvent *event)
{
    if (object == watched) {
        if (event->type() == QEvent::Show) {
            emit widgetShown();
            emit widgetVisibilityChanged(true);
        } else if (event->type() == QEvent::Hide) {
            emit widgetHidden();
            emit widgetVisibilityChanged(false);
        }
    }
    // False lets the event go on to the widget.
    return false;
}

} // namespace melix
