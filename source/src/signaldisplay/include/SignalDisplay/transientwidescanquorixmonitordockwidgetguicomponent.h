#ifndef SIGNALDISPLAY_TRANSIENTWIDESCANQUORIXMONITORDOCKWIDGETGUICOMPONENT_H
#define SIGNALDISPLAY_TRANSIENTWIDESCANQUORIXMONITORDOCKWIDGETGUICOMPONENT_H

#include "SignalDisplay/transientquorixmonitordockwidgetguicomponent.h"

// The wide-scan display of a laser head's recorder: the recorded channels as
// bands over the scanned x range. Titled "Wide Scan Display" (with " - Laser
// n" when the model has more than one head).
class TransientWideScanQuorixMonitorDockWidgetGuiComponent : public TransientQuorixMonitorDockWidgetGuiComponent
{
    Q_OBJECT
public:
    using TransientQuorixMonitorDockWidgetGuiComponent::TransientQuorixMonitorDockWidgetGuiComponent;
    ~TransientWideScanQuorixMonitorDockWidgetGuiComponent() override;

    std::unique_ptr<QuorixMonitorConfiguration> createMonitorConfiguration() override;
};

#endif // SIGNALDISPLAY_TRANSIENTWIDESCANQUORIXMONITORDOCKWIDGETGUICOMPONENT_H
