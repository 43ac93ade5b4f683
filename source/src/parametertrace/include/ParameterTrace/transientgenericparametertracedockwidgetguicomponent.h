#ifndef PARAMETERTRACE_TRANSIENTGENERICPARAMETERTRACEDOCKWIDGETGUICOMPONENT_H
#define PARAMETERTRACE_TRANSIENTGENERICPARAMETERTRACEDOCKWIDGETGUICOMPONENT_H

#include <WindowComponents/lasercontrollerspecificwidget.h>

#include <QList>
#include <QPair>
#include <QString>

class SystemModel;

// The controller's parameter trace window (component type 18): a trace widget
// over the built-in catalogue rows that fit the current system model. Every
// system model handed over closes the widget and, when any row fits, builds a
// new one that restores its shown state and geometry, kept per controller
// identifier.
class TransientGenericParameterTraceDockWidgetGuiComponent : public LaserControllerSpecificWidget
{
    Q_OBJECT
public:
    // A parameter given by its path and the label of its curve.
    using InitialEntry = QPair<QString, QString>;

    // The component's parent becomes the pool's main window.
    TransientGenericParameterTraceDockWidgetGuiComponent(melix::ResourcePool *pool,
                                                         const QList<InitialEntry> &initialEntries,
                                                         const QString &title, int updateIntervalMs,
                                                         const QString &defaultSettingsFile, QObject *parent);
    ~TransientGenericParameterTraceDockWidgetGuiComponent() override;

    // Makes the compiled-in default trace configuration
    // ":/config/parameter_trace.ini" readable; done by the constructor too.
    static void registerResources();

    QList<InitialEntry> initialEntries() const { return m_initialEntries; }
    int updateIntervalMs() const { return m_updateIntervalMs; }
    QString defaultSettingsFile() const { return m_defaultSettingsFile; }

    // Builds the trace widget over the initial entries found in device system
    // 0 when there is none; returns the current widget.
    QWidget *createWidget() override;

public slots:
    // Closes the widget and rebuilds it for the model's catalogue rows; an
    // empty choice leaves the window closed.
    void updateSystemModel(const SystemModel &model, const QString &identifier) override;

private:
    QList<InitialEntry> m_initialEntries;
    int m_updateIntervalMs;
    QString m_defaultSettingsFile;
};

#endif // PARAMETERTRACE_TRANSIENTGENERICPARAMETERTRACEDOCKWIDGETGUICOMPONENT_H
