/*
 * Blinks a Bool output while the source is true, or while it is false when m_invert is set. Source
 * records start or stop m_timer, and each tick flips m_phaseOn and emits the next state. The base
 * gets no conversions, so writes are refused and synchronous reads report -10000.
 */
#include "MelixNexal/virtualbooltogglingfromboolproxy.h"

#include <QTimerEvent>

namespace melix {

VirtualBoolTogglingFromBoolProxy::VirtualBoolTogglingFromBoolProxy(QObject *parent,
                                                                   NexalParameter *source,
                                                                   const QString &name, int onTimeMs,
                                                                   int offTimeMs, bool invert)
    : VirtualGenericParameterProxy(parent, source, name, nullptr, nullptr, nullptr, nullptr)
    , m_onTimeMs(onTimeMs)
    , m_offTimeMs(offTimeMs)
    , m_invert(invert)
{
}

VirtualBoolTogglingFromBoolProxy::~VirtualBoolTogglingFromBoolProxy() = default;

void VirtualBoolTogglingFromBoolProxy::show(bool shown)
{
    emitValue(NexalParameterValue(QVariant(shown), QDateTime(), NexalRequestError(0, QString()),
                                  NexalParameterRequestType::OTHER),
              true, true);
}

void VirtualBoolTogglingFromBoolProxy::stop()
{
    m_timer.stop();
    show(false);
}

void VirtualBoolTogglingFromBoolProxy::_processSourceValue(const NexalParameterValue &sourceValue)
{
    // A failed write says nothing about the source's state, so it does not stop the blinking here;
    // a failed read or update does.
    const bool examined = sourceValue.error.code() >= 0
                          || sourceValue.request_type == NexalParameterRequestType::SET;
    if (!examined) {
        // An error of a read or an update.
        stop();
        return;
    }
    if (sourceValue.value.userType() != QMetaType::Bool)
        return;
    if (sourceValue.value.toBool() != m_invert) {
        // A repeated active value must not restart the phase, or frequent updates would hold the
        // output on.
        if (m_timer.isActive())
            return;
        show(true);
        m_phaseOn = true;
        m_timer.start(m_onTimeMs, this);
        return;
    }
    stop();
}

void VirtualBoolTogglingFromBoolProxy::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        VirtualGenericParameterProxy::timerEvent(event);
        return;
    }
    // With 500 ms on and 200 ms off the output is true at 0, false at 500, true at 700 and false
    // at 1200.
    if (m_phaseOn) {
        show(false);
        m_timer.start(m_offTimeMs, this);
    } else {
        show(true);
        m_timer.start(m_onTimeMs, this);
    }
    m_phaseOn = !m_phaseOn;
}

void VirtualBoolTogglingFromBoolProxy::updateState(int reason)
{
    if (reason == NexalUpdateDisconnected)
        stop();
    VirtualGenericParameterProxy::updateState(reason);
}

} // namespace melix
