#ifndef SIGNALDISPLAY_FHGSIGNALDISPLAYWINDOW_H
#define SIGNALDISPLAY_FHGSIGNALDISPLAYWINDOW_H

#include "SignalDisplay/transientfhgquorixmonitordockwidgetguicomponent.h"

// The FHG signal display window of a laser head (component type 22).
class FhgSignalDisplayWindow : public TransientFhgQuorixMonitorDockWidgetGuiComponent
{
    Q_OBJECT
public:
    FhgSignalDisplayWindow(melix::ResourcePool *pool, int laser, QObject *parent);
    ~FhgSignalDisplayWindow() override;
};

#endif // SIGNALDISPLAY_FHGSIGNALDISPLAYWINDOW_H
