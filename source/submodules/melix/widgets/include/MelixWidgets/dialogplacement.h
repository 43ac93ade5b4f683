#ifndef MELIXWIDGETS_DIALOGPLACEMENT_H
#define MELIXWIDGETS_DIALOGPLACEMENT_H

#include <QPoint>

class QWidget;

// Placement of dialogs that run detached at the mouse position. Both adjust
// the widget's size first, then keep its frame on the available geometry of
// the screen at the point: the left edge is moved right onto it, the right and
// the bottom edge left and up onto it (the top edge is not corrected).

// Moves the widget's centre onto the point.
void centerWidgetOnPoint(const QPoint &point, QWidget *widget);
// Moves the widget so that the point lies a third of its width from its left
// and a quarter of its height from its top.
void placeWidgetNearPoint(const QPoint &point, QWidget *widget);
// Moves the widget so that its bottom-right corner lies on the point.
void placeWidgetBottomRightOnPoint(const QPoint &point, QWidget *widget);

#endif // MELIXWIDGETS_DIALOGPLACEMENT_H
