#ifndef SIGNALDISPLAY_WIDESCANDISPLAYWINDOW_H
#define SIGNALDISPLAY_WIDESCANDISPLAYWINDOW_H

#include "SignalDisplay/transientwidescanquorixmonitordockwidgetguicomponent.h"

// The wide-scan display window of a laser head (component type 20).
class WideScanDisplayWindow : public TransientWideScanQuorixMonitorDockWidgetGuiComponent
{
    Q_OBJECT
public:
    WideScanDisplayWindow(melix::ResourcePool *pool, int laser, QObject *parent);
    ~WideScanDisplayWindow() override;
};

#endif // SIGNALDISPLAY_WIDESCANDISPLAYWINDOW_H
