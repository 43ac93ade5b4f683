/*
 * Specialises the base signal-display window by overriding two virtuals, one supplying the
 * monitor's record and one deciding whether the window exists, while construction goes through the
 * inherited constructor.
 */
#ifndef SIGNALDISPLAY_TRANSIENTFHGQUORIXMONITORDOCKWIDGETGUICOMPONENT_H
#define SIGNALDISPLAY_TRANSIENTFHGQUORIXMONITORDOCKWIDGETGUICOMPONENT_H

#include "SignalDisplay/transientquorixmonitordockwidgetguicomponent.h"

// The FHG cavity's signal display, "FHG Signal Display"; only for heads with
// FHG.
class TransientFhgQuorixMonitorDockWidgetGuiComponent : public TransientQuorixMonitorDockWidgetGuiComponent
{
    Q_OBJECT
public:
    using TransientQuorixMonitorDockWidgetGuiComponent::TransientQuorixMonitorDockWidgetGuiComponent;
    ~TransientFhgQuorixMonitorDockWidgetGuiComponent() override;

    std::unique_ptr<QuorixMonitorConfiguration> createMonitorConfiguration() override;
    // Overriding replaces the base test, so its DPSS-view and automatic-mode exclusions apply here
    // only if the definition calls the base version.
    bool isApplicable() const override;
};

#endif // SIGNALDISPLAY_TRANSIENTFHGQUORIXMONITORDOCKWIDGETGUICOMPONENT_H
