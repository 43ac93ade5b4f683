#ifndef MELIXPLOT_PARAMETEROVERTIMEUPDATER_H
#define MELIXPLOT_PARAMETEROVERTIMEUPDATER_H

#include <QBasicTimer>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>

namespace melix {
class AbstractSystem;
}
class ParameterOverTimeHandler;

// Owns the sampling timer and the handlers of a parameter trace. Every tick
// lets each handler write one sample at the same time, with the automatic
// replot of the affected plots suspended, so that each plot is redrawn once
// per tick. Follows the device connection when given a system, and samples
// only while someone wants the samples (the trace is shown): otherwise its
// handlers rest (unsubscribed) and no timer runs.
class ParameterOverTimeUpdater : public QObject
{
    Q_OBJECT
public:
    explicit ParameterOverTimeUpdater(int intervalMs, QObject *parent = nullptr);
    ~ParameterOverTimeUpdater() override;

    // Adopts the handler (the updater becomes its parent); false when it is
    // registered already. Sets neither its interval nor its activity.
    bool addHandler(ParameterOverTimeHandler *handler);
    // Drops the handler from the register; it stays alive.
    bool removeHandler(ParameterOverTimeHandler *handler);
    QList<ParameterOverTimeHandler *> handlers() const;

    void setInterval(int intervalMs);
    int interval() const;
    // The timer runs.
    bool isActive() const;

    // Whether the samples are wanted (true at first): sampling runs while
    // they are wanted and the updater is active (connected or started).
    void setSamplingWanted(bool wanted);
    bool isSamplingWanted() const;

    // Samples while the system is connected.
    void setSystem(melix::AbstractSystem *system);

public slots:
    void setActive(bool active);
    void start();
    void start(int intervalMs);
    void stop();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // Starts or stops the handlers and the timer when sampling should run.
    void applySampling();

    QMap<ParameterOverTimeHandler *, ParameterOverTimeHandler *> m_handlers;
    QBasicTimer m_timer;
    int m_intervalMs;
    QMetaObject::Connection m_systemConnection;
    // Asked to sample (connected, or started), and the samples wanted.
    bool m_active = false;
    bool m_samplingWanted = true;
};

#endif // MELIXPLOT_PARAMETEROVERTIMEUPDATER_H
