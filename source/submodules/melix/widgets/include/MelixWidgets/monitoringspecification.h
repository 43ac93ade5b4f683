#ifndef MELIXWIDGETS_MONITORINGSPECIFICATION_H
#define MELIXWIDGETS_MONITORINGSPECIFICATION_H

#include <QtGlobal>

// How a widget wants its parameter monitored while it is shown.
class MonitoringSpecification
{
public:
    // The interval used when monitoringInterval is below 1.
    static constexpr int kDefaultMonitoringIntervalMs = 300;

    MonitoringSpecification();

    // The interval to subscribe with: monitoringInterval when it is 1 or
    // more, else 300 ms.
    int effectiveMonitoringInterval() const;
    // The threshold to subscribe with: monitoringThreshold when it is 0 or
    // more, else 0.
    double effectiveMonitoringThreshold() const;

    // The widget subscribes its parameter while it is shown.
    bool monitoringRequired = true;
    // Requested update interval in milliseconds.
    qint32 monitoringInterval = -1;
    // Requested change threshold.
    double monitoringThreshold = -1.0;
};

#endif // MELIXWIDGETS_MONITORINGSPECIFICATION_H
