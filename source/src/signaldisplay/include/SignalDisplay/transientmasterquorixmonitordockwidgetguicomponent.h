#ifndef SIGNALDISPLAY_TRANSIENTMASTERQUORIXMONITORDOCKWIDGETGUICOMPONENT_H
#define SIGNALDISPLAY_TRANSIENTMASTERQUORIXMONITORDOCKWIDGETGUICOMPONENT_H

#include "SignalDisplay/transientquorixmonitordockwidgetguicomponent.h"

// The master signal display of a laser head: its diode laser's scope, scan
// and lock. Titled "Master Signal Display" on a head with SHG, else "Signal
// Display" (with " - Laser n" when the model has more than one head).
class TransientMasterQuorixMonitorDockWidgetGuiComponent : public TransientQuorixMonitorDockWidgetGuiComponent
{
    Q_OBJECT
public:
    using TransientQuorixMonitorDockWidgetGuiComponent::TransientQuorixMonitorDockWidgetGuiComponent;
    ~TransientMasterQuorixMonitorDockWidgetGuiComponent() override;

    std::unique_ptr<QuorixMonitorConfiguration> createMonitorConfiguration() override;
};

#endif // SIGNALDISPLAY_TRANSIENTMASTERQUORIXMONITORDOCKWIDGETGUICOMPONENT_H
