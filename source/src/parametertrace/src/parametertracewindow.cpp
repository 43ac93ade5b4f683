/*
 * Passes its constructor arguments unchanged to the transient trace component; creating the window
 * and filling it for each system model is done by that base class.
 */
#include "ParameterTrace/parametertracewindow.h"

ParameterTraceWindow::ParameterTraceWindow(melix::ResourcePool *pool, const QList<InitialEntry> &initialEntries,
                                           const QString &title, int updateIntervalMs,
                                           const QString &defaultSettingsFile, QObject *parent)
    : TransientGenericParameterTraceDockWidgetGuiComponent(pool, initialEntries, title, updateIntervalMs,
                                                           defaultSettingsFile, parent)
{
}

ParameterTraceWindow::~ParameterTraceWindow() = default;
