/*
 * Binds the SHG monitor component to component type 21, its two settings keys, where %1 stands for
 * the laser number, and its factory settings resource.
 */
#include "SignalDisplay/shgsignaldisplaywindow.h"

ShgSignalDisplayWindow::ShgSignalDisplayWindow(melix::ResourcePool *pool, int laser, QObject *parent)
    : TransientShgQuorixMonitorDockWidgetGuiComponent(pool, laser, 21, QStringLiteral("ShgQuorixMonitor%1DockWidgetShown"), QStringLiteral("ShgQuorixMonitor%1DockWidgetLastArea"),
                                                   QStringLiteral(":/config/shg_signal_display_factory_settings.ini"), parent)
{
}

ShgSignalDisplayWindow::~ShgSignalDisplayWindow() = default;
