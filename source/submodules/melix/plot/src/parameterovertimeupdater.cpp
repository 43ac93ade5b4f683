/*
 * Drives a set of handlers from one timer, so that their curves get samples with the same time
 * stamp. Sampling runs while two flags are both set: m_active, which follows the connection of a
 * system or start() and stop(), and m_samplingWanted. applySampling() combines them and switches
 * the handlers and the timer together. On a tick the samples are written first and the plots
 * concerned are redrawn afterwards.
 */
#include "MelixPlot/parameterovertimeupdater.h"

#include "MelixNexal/abstractsystem.h"
#include "MelixPlot/melixqwtdynamicplotcurve.h"
#include "MelixPlot/parameterovertimehandler.h"

#include <QDateTime>
#include <QTimerEvent>

#include <qwt_plot.h>

ParameterOverTimeUpdater::ParameterOverTimeUpdater(int intervalMs, QObject *parent)
    : QObject(parent)
    , m_intervalMs(intervalMs)
{
}

ParameterOverTimeUpdater::~ParameterOverTimeUpdater() = default;

bool ParameterOverTimeUpdater::addHandler(ParameterOverTimeHandler *handler)
{
    if (!handler || m_handlers.contains(handler))
        return false;
    // The updater becomes the parent, so handlers still attached to it are deleted along with it.
    handler->setParent(this);
    m_handlers.insert(handler, handler);
    // A handler deleted by its owner leaves the register by itself.
    connect(handler, &QObject::destroyed, this, [this, handler] { m_handlers.remove(handler); });
    return true;
}

bool ParameterOverTimeUpdater::removeHandler(ParameterOverTimeHandler *handler)
{
    // Ends the registration only: the handler is not deleted and keeps its parent.
    if (!m_handlers.remove(handler))
        return false;
    // Drops the connection made in addHandler(), so that adding the handler again does not leave
    // two of them.
    disconnect(handler, &QObject::destroyed, this, nullptr);
    return true;
}

QList<ParameterOverTimeHandler *> ParameterOverTimeUpdater::handlers() const
{
    return m_handlers.values();
}

void ParameterOverTimeUpdater::setInterval(int intervalMs)
{
    m_intervalMs = intervalMs;
    for (ParameterOverTimeHandler *handler : qAsConst(m_handlers))
        handler->setInterval(intervalMs);
    // Starting a running timer again is what puts the new interval into force. A stopped timer
    // stays stopped and picks the interval up in applySampling().
    if (m_timer.isActive())
        m_timer.start(m_intervalMs, this);
}

int ParameterOverTimeUpdater::interval() const
{
    return m_intervalMs;
}

bool ParameterOverTimeUpdater::isActive() const
{
    return m_timer.isActive();
}

void ParameterOverTimeUpdater::setSystem(melix::AbstractSystem *system)
{
    // The former system is cut off first, so that it can no longer switch sampling. A null system
    // does just this and leaves m_active as it is.
    disconnect(m_systemConnection);
    if (!system)
        return;
    m_systemConnection = connect(system, &melix::AbstractSystem::connectedToggled, this,
                                 &ParameterOverTimeUpdater::setActive);
    // The signal tells of later changes, so the present state is taken over by hand.
    setActive(system->isConnected());
}

void ParameterOverTimeUpdater::setActive(bool active)
{
    m_active = active;
    applySampling();
}

void ParameterOverTimeUpdater::setSamplingWanted(bool wanted)
{
    if (wanted == m_samplingWanted)
        return;
    m_samplingWanted = wanted;
    applySampling();
}

bool ParameterOverTimeUpdater::isSamplingWanted() const
{
    return m_samplingWanted;
}

void ParameterOverTimeUpdater::applySampling()
{
    const bool sampling = m_active && m_samplingWanted;
    // Handlers are switched before the timer starts, so they have subscribed by the first tick.
    for (ParameterOverTimeHandler *handler : qAsConst(m_handlers))
        handler->setActive(sampling);
    if (sampling)
        m_timer.start(m_intervalMs, this);
    else
        m_timer.stop();
}

void ParameterOverTimeUpdater::start()
{
    setActive(true);
}

void ParameterOverTimeUpdater::start(int intervalMs)
{
    // Set first, so that the handlers subscribe with the new interval.
    setInterval(intervalMs);
    setActive(true);
}

void ParameterOverTimeUpdater::stop()
{
    setActive(false);
}

void ParameterOverTimeUpdater::timerEvent(QTimerEvent *event)
{
    Q_UNUSED(event)
    // The instant in UTC: the samples take milliseconds since the epoch, and
    // a local time would ask the time zone (and the file system) once for
    // every handler.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QwtPlot *> suspended;
    // A handler's sampling never deletes handlers; iterate a copy all the same.
    const QList<ParameterOverTimeHandler *> handlers = m_handlers.values();
    for (ParameterOverTimeHandler *handler : handlers) {
        QwtPlot *plot = handler->curve() ? handler->curve()->plot() : nullptr;
        // Several curves can share a plot. Switching its automatic replot off here also keeps it
        // from entering the list twice. A plot that had it off already is left alone and gets no
        // redraw from this method.
        if (plot && plot->autoReplot()) {
            plot->setAutoReplot(false);
            suspended.append(plot);
        }
        handler->sampleTick(now);
    }
    // Ten curves on one plot cost one redraw per tick instead of ten.
    for (QwtPlot *plot : qAsConst(suspended)) {
        plot->replot();
        plot->setAutoReplot(true);
    }
}
