#include "ParameterTrace/parametertracewindow.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <WindowComponents/emptywindowframe.h>

ParameterTraceWindow::ParameterTraceWindow(melix::ResourcePool *pool,
                                           const QList<TraceParameterEntry> &catalogue, const QString &title,
                                           int samplingIntervalMs, const QString &defaultsFile, QObject *parent)
    : LaserControllerSpecificWidget(pool, 1, 18, title, QStringLiteral("ParameterTraceWidgetShown"),
                                    QStringLiteral("ParameterTraceWidgetLastArea"), parent)
    , m_catalogue(catalogue)
    , m_samplingIntervalMs(samplingIntervalMs)
    , m_defaultsFile(defaultsFile)
{
}

ParameterTraceWindow::~ParameterTraceWindow() = default;

QWidget *ParameterTraceWindow::createWidget()
{
    if (!widget())
        setWidget(createEmptyWindowFrame(title()));
    return widget();
}

void ParameterTraceWindow::updateSystemModel(const SystemModel &model, const QString &serial)
{
    Q_UNUSED(model)
    BaseWidgetGuiComponent::_close();
    setSettingsGroup(serial);
    _setup();
}
