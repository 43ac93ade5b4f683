/*
 * Event filter that asks for a context menu when the right button is released without a move since
 * the press, which leaves right drags free for other uses such as panning. A press starts a new
 * attempt, a move marks it as a drag, and the release decides. The filter only observes, so the
 * events still reach their target.
 */
#include "MelixPlot/plotcanvasleftclickcontextmenuworkaroundeventfilterobject.h"

#include <QEvent>
#include <QMouseEvent>

PlotCanvasLeftClickContextMenuWorkaroundEventFilterObject::
    PlotCanvasLeftClickContextMenuWorkaroundEventFilterObject(QObject *parent)
    : QObject(parent)
{
}

PlotCanvasLeftClickContextMenuWorkaroundEventFilterObject::
    ~PlotCanvasLeftClickContextMenuWorkaroundEventFilterObject() = default;

bool PlotCanvasLeftClickContextMenuWorkaroundEventFilterObject::eventFilter(QObject *watched,
                                                                          QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        // One move event is enough to suppress the menu; there is no minimum distance.
        if (m_rightPressed)
            m_moved = true;
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            m_moved = false;
            m_rightPressed = true;
        }
        // Emitted for presses of any button, not just the right one.
        emit mouseButtonClicked();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton && !m_moved) {
            m_rightPressed = false;
            emit openContextMenu(mouse->pos());
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
