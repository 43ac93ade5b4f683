/*
 * Puts a coloured ribbon above a content widget and ties both to one laser number. Double clicks
 * on the ribbon go out with that number, and setLaserColor takes in colours that carry it. With
 * auto-shrink on, an event filter on the content makes the widget shrink again after the content's
 * layout has changed.
 */
#include "WindowComponents/coloredribbonwidget.h"

#include "WindowComponents/coloredribbon.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const int autoShrinkDelayMs = 100;
} // namespace

ColoredRibbonWidget::ColoredRibbonWidget(QWidget *parent)
    : QWidget(parent)
{
    build();
}

ColoredRibbonWidget::ColoredRibbonWidget(int laser, bool autoShrink, QWidget *parent)
    : QWidget(parent)
    , m_laserIndex(laser)
    , m_autoShrink(autoShrink)
{
    build();
}

ColoredRibbonWidget::~ColoredRibbonWidget() = default;

void ColoredRibbonWidget::build()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(3);
    m_layout->setContentsMargins(2, 2, 2, 0);
    m_ribbon = new ColoredRibbon(this);
    m_layout->addWidget(m_ribbon);
    // The number is read at the moment of the double click, so a later change of index counts.
    connect(m_ribbon, &ColoredRibbon::requestColorChange, this,
            [this] { emit colorChangeRequest(m_laserIndex); });
}

void ColoredRibbonWidget::setWidget(QWidget *w)
{
    if (!w)
        return;
    m_layout->addWidget(w);
    m_content = w;
    w->setParent(this);
    w->installEventFilter(this);
}

void ColoredRibbonWidget::setRibbonHeight(int height)
{
    // Both limits get the same value, which fixes the height despite the ribbon's expanding
    // policy.
    m_ribbon->setMinimumHeight(height);
    m_ribbon->setMaximumHeight(height);
}

void ColoredRibbonWidget::setLaserColor(int laser, const QColor &color)
{
    if (laser != m_laserIndex)
        return;
    m_ribbon->setStyleSheet(QStringLiteral("background:") + color.name() + QLatin1Char(';'));
}

bool ColoredRibbonWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (m_autoShrink && watched == m_content && event->type() == QEvent::LayoutRequest
        && !isMaximized()) {
        // The delay gives the layout time to settle before the minimum size is read. With this as
        // context, the call is dropped when the widget is gone by then.
        QTimer::singleShot(autoShrinkDelayMs, this, [this] { resize(minimumSize()); });
    }
    return QWidget::eventFilter(watched, event);
}
