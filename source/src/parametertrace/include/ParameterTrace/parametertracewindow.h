#ifndef PARAMETERTRACE_PARAMETERTRACEWINDOW_H
#define PARAMETERTRACE_PARAMETERTRACEWINDOW_H

#include <MelixPlot/traceparameterentry.h>
#include <WindowComponents/lasercontrollerspecificwidget.h>

#include <QList>

// The controller's parameter trace window (component type 18). The trace
// inside it comes with this module's next version; until then the window is
// an empty frame with the title it was given.
class ParameterTraceWindow : public LaserControllerSpecificWidget
{
    Q_OBJECT
public:
    ParameterTraceWindow(melix::ResourcePool *pool, const QList<TraceParameterEntry> &catalogue,
                         const QString &title, int samplingIntervalMs, const QString &defaultsFile,
                         QObject *parent);
    ~ParameterTraceWindow() override;

    QList<TraceParameterEntry> catalogue() const { return m_catalogue; }
    int samplingIntervalMs() const { return m_samplingIntervalMs; }
    QString defaultsFile() const { return m_defaultsFile; }

    QWidget *createWidget() override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &serial) override;

private:
    QList<TraceParameterEntry> m_catalogue;
    int m_samplingIntervalMs;
    QString m_defaultsFile;
};

#endif // PARAMETERTRACE_PARAMETERTRACEWINDOW_H
