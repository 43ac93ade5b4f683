/*
 * A thin coloured bar that answers a double click with requestColorChange and leaves the choice of
 * colour to the receiver.
 */
#include "WindowComponents/coloredribbon.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

ColoredRibbon::ColoredRibbon(QWidget *parent)
    : QWidget(parent)
{
    // Equal limits hold the height at 10 in spite of the expanding policy.
    setMinimumHeight(10);
    setMaximumHeight(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

ColoredRibbon::~ColoredRibbon() = default;

void ColoredRibbon::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    emit requestColorChange();
}

void ColoredRibbon::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A plain QWidget subclass does not paint its style sheet background by itself; without this
    // the colour would not show.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
