/*
 * Sizes a widget to its content, places it relative to a point and then shifts it towards the
 * available area of the screen holding that point. The three placements differ only in which spot
 * of the widget meets the point.
 */
#include "MelixWidgets/dialogplacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace {

void keepOnScreen(const QPoint &point, QWidget *widget)
{
    QScreen *screen = QGuiApplication::screenAt(point);
    // The point can lie outside all screens, for example beside a smaller monitor.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = widget->frameGeometry();
    if (frame.left() < available.left())
        frame.moveLeft(available.left());
    if (frame.right() > available.right())
        frame.moveRight(available.right());
    if (frame.bottom() > available.bottom())
        frame.moveBottom(available.bottom());
    // The frame's position maps onto the widget's position; its size stays.
    widget->move(frame.topLeft());
}

} // namespace

void centerWidgetOnPoint(const QPoint &point, QWidget *widget)
{
    if (!widget)
        return;
    // The size has to be settled first, since the offsets are computed from it.
    widget->adjustSize();
    widget->move(point.x() - widget->width() / 2, point.y() - widget->height() / 2);
    keepOnScreen(point, widget);
}

void placeWidgetNearPoint(const QPoint &point, QWidget *widget)
{
    if (!widget)
        return;
    widget->adjustSize();
    // For a widget of 300 by 200, the point ends up 100 from its left edge and 50 below its top.
    widget->move(point.x() - widget->width() / 3, point.y() - widget->height() / 4);
    keepOnScreen(point, widget);
}

void placeWidgetBottomRightOnPoint(const QPoint &point, QWidget *widget)
{
    if (!widget)
        return;
    widget->adjustSize();
    widget->move(point.x() - widget->width(), point.y() - widget->height());
    keepOnScreen(point, widget);
}
