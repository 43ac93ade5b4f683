#include "SignalDisplay/mastersignaldisplaywindow.h"

MasterSignalDisplayWindow::MasterSignalDisplayWindow(melix::ResourcePool *pool, int laser, QObject *parent)
    : TransientMasterQuorixMonitorDockWidgetGuiComponent(pool, laser, 19, QStringLiteral("QuorixMonitorWidgetShown"), QString(),
                                                   QStringLiteral(":/config/signal_display_factory_settings.ini"), parent)
{
}

MasterSignalDisplayWindow::~MasterSignalDisplayWindow() = default;
