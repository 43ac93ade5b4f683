#ifndef PARAMETERTRACE_PARAMETERTRACEWINDOW_H
#define PARAMETERTRACE_PARAMETERTRACEWINDOW_H

#include "ParameterTrace/transientgenericparametertracedockwidgetguicomponent.h"

// The controller's "Parameter Trace" window as the shell registers it
// (component type 18, resource 8).
class ParameterTraceWindow : public TransientGenericParameterTraceDockWidgetGuiComponent
{
    Q_OBJECT
public:
    ParameterTraceWindow(melix::ResourcePool *pool, const QList<InitialEntry> &initialEntries,
                         const QString &title, int updateIntervalMs, const QString &defaultSettingsFile,
                         QObject *parent);
    ~ParameterTraceWindow() override;
};

#endif // PARAMETERTRACE_PARAMETERTRACEWINDOW_H
