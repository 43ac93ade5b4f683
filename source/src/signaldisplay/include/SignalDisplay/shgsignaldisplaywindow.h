#ifndef SIGNALDISPLAY_SHGSIGNALDISPLAYWINDOW_H
#define SIGNALDISPLAY_SHGSIGNALDISPLAYWINDOW_H

#include "SignalDisplay/transientshgquorixmonitordockwidgetguicomponent.h"

// The SHG signal display window of a laser head (component type 21).
class ShgSignalDisplayWindow : public TransientShgQuorixMonitorDockWidgetGuiComponent
{
    Q_OBJECT
public:
    ShgSignalDisplayWindow(melix::ResourcePool *pool, int laser, QObject *parent);
    ~ShgSignalDisplayWindow() override;
};

#endif // SIGNALDISPLAY_SHGSIGNALDISPLAYWINDOW_H
