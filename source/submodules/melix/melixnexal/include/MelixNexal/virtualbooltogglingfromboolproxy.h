#ifndef MELIXNEXAL_VIRTUALBOOLTOGGLINGFROMBOOLPROXY_H
#define MELIXNEXAL_VIRTUALBOOLTOGGLINGFROMBOOLPROXY_H

#include "MelixNexal/virtualgenericparameterproxy.h"

#include <QBasicTimer>

namespace melix {

// A blinker over a bool source: while the source (XOR invert) is true it
// shows true for the on time and false for the off time by turns, starting
// with true; otherwise it shows false. A false source value, an error of a
// read or update of the source, and a disconnection stop it. Read-only.
class VirtualBoolTogglingFromBoolProxy : public VirtualGenericParameterProxy
{
    Q_OBJECT
public:
    VirtualBoolTogglingFromBoolProxy(QObject *parent, NexalParameter *source, const QString &name,
                                     int onTimeMs, int offTimeMs, bool invert);
    ~VirtualBoolTogglingFromBoolProxy() override;

    // Stops blinking on a disconnection, then the parameter's own handling.
    void updateState(int reason) override;

    // True while blinking.
    bool isBlinking() const { return m_timer.isActive(); }

protected:
    void _processSourceValue(const melix::NexalParameterValue &sourceValue) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // Stops the timer and shows false.
    void stop();
    // Emits {shown, null time stamp, success, OTHER}.
    void show(bool shown);

    int m_onTimeMs;
    int m_offTimeMs;
    bool m_invert;
    // True while showing true.
    bool m_phaseOn = false;
    QBasicTimer m_timer;
};

} // namespace melix

#endif // MELIXNEXAL_VIRTUALBOOLTOGGLINGFROMBOOLPROXY_H
