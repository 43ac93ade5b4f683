#ifndef PARAMETERTRACE_PARAMETERTRACEWIDGET_H
#define PARAMETERTRACE_PARAMETERTRACEWIDGET_H

#include <MelixPlot/genericparametertracewidget.h>

class QCloseEvent;
class QShowEvent;

// The content of the parameter trace window: the generic trace widget that
// tells when it is closed or shown, so that the window's component can follow
// its shown state.
class ParameterTraceWidget : public melix::GenericParameterTraceWidget
{
    Q_OBJECT
public:
    ParameterTraceWidget(const QList<TraceParameterEntry> &entries, ParameterOverTimeUpdater *updater,
                         bool withLeftAxis, bool withRightAxis, const QString &defaultSettingsFile,
                         const QString &settingsGroup, QWidget *parent = nullptr);
    ~ParameterTraceWidget() override;

signals:
    void closed();
    void shown();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

#endif // PARAMETERTRACE_PARAMETERTRACEWIDGET_H
