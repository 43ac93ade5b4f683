/*
 * Sets up the Wide Scan monitor component for one laser by passing fixed names and a settings
 * resource to its base class.
 */
#include "SignalDisplay/widescandisplaywindow.h"

WideScanDisplayWindow::WideScanDisplayWindow(melix::ResourcePool *pool, int laser, QObject *parent)
    : TransientWideScanQuorixMonitorDockWidgetGuiComponent(pool, laser, 20, QStringLiteral("WideScanQuorixMonitor"), QString(),
                                                   QStringLiteral(":/config/wide_scan_display_factory_settings.ini"), parent)
{
}

WideScanDisplayWindow::~WideScanDisplayWindow() = default;
