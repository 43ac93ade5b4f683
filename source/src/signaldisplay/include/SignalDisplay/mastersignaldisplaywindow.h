#ifndef SIGNALDISPLAY_MASTERSIGNALDISPLAYWINDOW_H
#define SIGNALDISPLAY_MASTERSIGNALDISPLAYWINDOW_H

#include "SignalDisplay/transientmasterquorixmonitordockwidgetguicomponent.h"

// The signal display window of a laser head (component type 19).
class MasterSignalDisplayWindow : public TransientMasterQuorixMonitorDockWidgetGuiComponent
{
    Q_OBJECT
public:
    MasterSignalDisplayWindow(melix::ResourcePool *pool, int laser, QObject *parent);
    ~MasterSignalDisplayWindow() override;
};

#endif // SIGNALDISPLAY_MASTERSIGNALDISPLAYWINDOW_H
