#ifndef MELIXWIDGETS_CONNECTIONSPECIFICATIONPARAMETERWIDGETINTERFACE_H
#define MELIXWIDGETS_CONNECTIONSPECIFICATIONPARAMETERWIDGETINTERFACE_H

#include "MelixWidgets/connectionspecificationwidgetinterface.h"

class ParameterConnectionSpecification;

// The interface of widgets bound to parameters: creates the parameter
// specifications and serves their monitoring fields. Reads of a missing
// specification give false, 0 and 0.0; writes to it are ignored.
class ConnectionSpecificationParameterWidgetInterface : public ConnectionSpecificationWidgetInterface
{
public:
    explicit ConnectionSpecificationParameterWidgetInterface(int count = 1);
    ~ConnectionSpecificationParameterWidgetInterface() override;

    bool monitoringRequired() const;
    bool monitoringRequired2() const;
    bool monitoringRequired3() const;
    void setMonitoringRequired(bool required);
    void setMonitoringRequired2(bool required);
    void setMonitoringRequired3(bool required);

    int monitoringInterval() const;
    int monitoringInterval2() const;
    int monitoringInterval3() const;
    void setMonitoringInterval(int intervalMs);
    void setMonitoringInterval2(int intervalMs);
    void setMonitoringInterval3(int intervalMs);

    double monitoringThreshold() const;
    double monitoringThreshold2() const;
    double monitoringThreshold3() const;
    void setMonitoringThreshold(double threshold);
    void setMonitoringThreshold2(double threshold);
    void setMonitoringThreshold3(double threshold);

protected:
    ParameterConnectionSpecification *parameterSpecification(int number) const;
};

#endif // MELIXWIDGETS_CONNECTIONSPECIFICATIONPARAMETERWIDGETINTERFACE_H
