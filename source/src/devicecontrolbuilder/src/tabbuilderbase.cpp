/*
 * Gives tabs signals for being shown and closed, and shrinks them to their minimum size after
 * layout requests of the objects they filter. Two free helpers tie a widget to the connection
 * state or to a toggle button.
 */
#include "DeviceControlBuilder/tabbuilderbase.h"

#include <MelixNexal/nexalsystem.h>

#include <QCloseEvent>
#include <QEvent>
#include <QShowEvent>
#include <QTimer>

namespace {

// How long a tab waits after a layout request before it shrinks, so that the
// layout has settled.
const int shrinkDelayMs = 10;

} // namespace

TabBuilderBase::TabBuilderBase(QWidget *parent)
    : QWidget(parent)
{
}

bool TabBuilderBase::eventFilter(QObject *watched, QEvent *event)
{
    // With the tab as context, a pending shrink is dropped when the tab is destroyed.
    if (event && event->type() == QEvent::LayoutRequest && !isMaximized())
        QTimer::singleShot(shrinkDelayMs, this, [this] { resize(minimumSize()); });
    return QWidget::eventFilter(watched, event);
}

void TabBuilderBase::closeEvent(QCloseEvent *event)
{
    if (event)
        emit closed();
    QWidget::closeEvent(event);
}

void TabBuilderBase::showEvent(QShowEvent *event)
{
    if (event)
        emit shown();
    QWidget::showEvent(event);
}

void bindConnectedToEnabled(QWidget *widget, melix::NexalSystem *system)
{
    QObject::connect(system, &melix::AbstractSystem::connectedToggled, widget,
                     &QWidget::setEnabled);
    // The signal reports changes, so the present state is applied here.
    widget->setEnabled(system->isConnected());
}

void bindToggledToVisible(QObject *button, QWidget *widget)
{
    QObject::connect(button, SIGNAL(toggled(bool)), widget, SLOT(setVisible(bool)));
    // Starts hidden whatever the button's state; the next toggle decides.
    widget->setVisible(false);
}
