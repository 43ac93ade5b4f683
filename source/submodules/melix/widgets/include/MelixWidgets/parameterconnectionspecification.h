/*
 * Joins the parameter binding and the monitoring wishes in one object, where an interval below 1
 * resolves to 300 ms and a negative threshold to 0.
 */
#ifndef MELIXWIDGETS_PARAMETERCONNECTIONSPECIFICATION_H
#define MELIXWIDGETS_PARAMETERCONNECTIONSPECIFICATION_H

#include "MelixWidgets/connectionspecificationnexal.h"
#include "MelixWidgets/monitoringspecification.h"

// A widget's binding to one device parameter (type 0).
class ParameterConnectionSpecification : public ConnectionSpecificationNexal,
                                         public MonitoringSpecification
{
public:
    ParameterConnectionSpecification();
    ~ParameterConnectionSpecification() override;
};

#endif // MELIXWIDGETS_PARAMETERCONNECTIONSPECIFICATION_H
