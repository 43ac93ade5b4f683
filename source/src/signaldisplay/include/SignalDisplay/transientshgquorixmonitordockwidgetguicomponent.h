/*
 * Plugs a monitor record and an existence test into the base window's handling of system models;
 * ShgSignalDisplayWindow derives from this class and inherits both overrides.
 */
#ifndef SIGNALDISPLAY_TRANSIENTSHGQUORIXMONITORDOCKWIDGETGUICOMPONENT_H
#define SIGNALDISPLAY_TRANSIENTSHGQUORIXMONITORDOCKWIDGETGUICOMPONENT_H

#include "SignalDisplay/transientquorixmonitordockwidgetguicomponent.h"

// The SHG cavity's signal display, "SHG Signal Display"; only for heads with
// SHG.
class TransientShgQuorixMonitorDockWidgetGuiComponent : public TransientQuorixMonitorDockWidgetGuiComponent
{
    Q_OBJECT
public:
    using TransientQuorixMonitorDockWidgetGuiComponent::TransientQuorixMonitorDockWidgetGuiComponent;
    ~TransientShgQuorixMonitorDockWidgetGuiComponent() override;

    // Pure virtual in the base, so without this override the class and ShgSignalDisplayWindow
    // would stay abstract and could not be created.
    std::unique_ptr<QuorixMonitorConfiguration> createMonitorConfiguration() override;
    bool isApplicable() const override;
};

#endif // SIGNALDISPLAY_TRANSIENTSHGQUORIXMONITORDOCKWIDGETGUICOMPONENT_H
