/*
 * Passes the base class the fixed arguments of the FHG signal display; the %1 in both keys is
 * handed over unfilled, next to the laser number.
 */
#include "SignalDisplay/fhgsignaldisplaywindow.h"

FhgSignalDisplayWindow::FhgSignalDisplayWindow(melix::ResourcePool *pool, int laser, QObject *parent)
    : TransientFhgQuorixMonitorDockWidgetGuiComponent(pool, laser, 22, QStringLiteral("FhgQuorixMonitor%1DockWidgetShown"), QStringLiteral("FhgQuorixMonitor%1DockWidgetLastArea"),
                                                   QStringLiteral(":/config/fhg_signal_display_factory_settings.ini"), parent)
{
}

FhgSignalDisplayWindow::~FhgSignalDisplayWindow() = default;
