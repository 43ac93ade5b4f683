/*
 * Replaces unusable monitoring settings: an interval below 1 becomes the default in milliseconds,
 * a negative threshold 0.0.
 */
#include "MelixWidgets/monitoringspecification.h"

MonitoringSpecification::MonitoringSpecification() = default;

int MonitoringSpecification::effectiveMonitoringInterval() const
{
    return monitoringInterval >= 1 ? monitoringInterval : kDefaultMonitoringIntervalMs;
}

double MonitoringSpecification::effectiveMonitoringThreshold() const
{
    // NaN fails the comparison too and gives 0.0.
    return monitoringThreshold >= 0.0 ? monitoringThreshold : 0.0;
}
