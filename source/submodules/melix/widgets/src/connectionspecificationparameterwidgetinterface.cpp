/*
 * Equips a parameter widget with parameter specifications and exposes the monitoring settings of
 * the first three. The constructor creates as many as requested in the list of the base class,
 * while the accessors address the fixed numbers 1 to 3. A number beyond the count is allowed: its
 * getter returns a default and its setter does nothing.
 */
#include "MelixWidgets/connectionspecificationparameterwidgetinterface.h"

#include "MelixWidgets/parameterconnectionspecification.h"

ConnectionSpecificationParameterWidgetInterface::ConnectionSpecificationParameterWidgetInterface(
    int count)
{
    // Created in order, so the first one becomes number 1; the base class owns them all.
    for (int i = 0; i < count; ++i)
        appendSpecification(new ParameterConnectionSpecification());
}

ConnectionSpecificationParameterWidgetInterface::~ConnectionSpecificationParameterWidgetInterface() =
    default;

ParameterConnectionSpecification *
ConnectionSpecificationParameterWidgetInterface::parameterSpecification(int number) const
{
    return dynamic_cast<ParameterConnectionSpecification *>(specification(number));
}

// Expands to the getter and setter of one monitoring field in the specification with the given
// number. The same field is thus served under three names, one per number. In a widget created
// with a count of 1, setMonitoringInterval2(500) is dropped and monitoringInterval2() gives 0,
// while monitoringInterval() still works on the only specification.
#define MELIX_MONITORING_ACCESSORS(getter, setter, field, type, missing, number)                 \
    type ConnectionSpecificationParameterWidgetInterface::getter() const                         \
    {                                                                                            \
        const ParameterConnectionSpecification *spec = parameterSpecification(number);          \
        return spec ? spec->field : missing;                                                     \
    }                                                                                            \
    void ConnectionSpecificationParameterWidgetInterface::setter(type value)                     \
    {                                                                                            \
        if (ParameterConnectionSpecification *spec = parameterSpecification(number))             \
            spec->field = value;                                                                 \
    }

MELIX_MONITORING_ACCESSORS(monitoringRequired, setMonitoringRequired, monitoringRequired, bool,
                           false, 1)
MELIX_MONITORING_ACCESSORS(monitoringRequired2, setMonitoringRequired2, monitoringRequired, bool,
                           false, 2)
MELIX_MONITORING_ACCESSORS(monitoringRequired3, setMonitoringRequired3, monitoringRequired, bool,
                           false, 3)
MELIX_MONITORING_ACCESSORS(monitoringInterval, setMonitoringInterval, monitoringInterval, int, 0, 1)
MELIX_MONITORING_ACCESSORS(monitoringInterval2, setMonitoringInterval2, monitoringInterval, int, 0,
                           2)
MELIX_MONITORING_ACCESSORS(monitoringInterval3, setMonitoringInterval3, monitoringInterval, int, 0,
                           3)
MELIX_MONITORING_ACCESSORS(monitoringThreshold, setMonitoringThreshold, monitoringThreshold,
                           double, 0.0, 1)
MELIX_MONITORING_ACCESSORS(monitoringThreshold2, setMonitoringThreshold2, monitoringThreshold,
                           double, 0.0, 2)
MELIX_MONITORING_ACCESSORS(monitoringThreshold3, setMonitoringThreshold3, monitoringThreshold,
                           double, 0.0, 3)

#undef MELIX_MONITORING_ACCESSORS
