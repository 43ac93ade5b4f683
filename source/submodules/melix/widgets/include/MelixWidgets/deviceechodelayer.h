#ifndef MELIXWIDGETS_DEVICEECHODELAYER_H
#define MELIXWIDGETS_DEVICEECHODELAYER_H

// The bookkeeping of the 500 ms echo delay of the switches and choices
// (toggle button, check box, combo box): a user's change is written at once,
// and device values that arrive while the widget's timer runs are held back,
// so that the echo of an older value does not flip the display back. The
// widget owns the single-shot timer; this class keeps the values and flags.
template <typename T>
class DeviceEchoDelayer
{
public:
    // The delay after a user's change, in milliseconds.
    static constexpr int kDelayMs = 500;

    // A user's change: forget what was held back (the widget restarts its
    // timer).
    void userChanged()
    {
        m_pending = false;
        m_errorWhileDelaying = false;
    }

    // A device value without error. True when it is to be shown now; while
    // the timer runs it is held as the pending value instead.
    bool deviceValue(const T &value, bool timerRunning)
    {
        m_lastDeviceValue = value;
        m_received = true;
        if (!timerRunning)
            return true;
        m_pendingValue = value;
        m_pending = true;
        return false;
    }

    // A failed request while the timer runs is remembered.
    void deviceError(bool timerRunning)
    {
        if (timerRunning)
            m_errorWhileDelaying = true;
    }

    // Timer expiry: the value to show, if any: the pending value, else (after
    // an error) the last device value ever received. The delay's flags are
    // cleared.
    bool expired(T *show)
    {
        bool showIt = false;
        if (m_pending) {
            *show = m_pendingValue;
            showIt = true;
        } else if (m_errorWhileDelaying && m_received) {
            *show = m_lastDeviceValue;
            showIt = true;
        }
        m_pending = false;
        m_errorWhileDelaying = false;
        return showIt;
    }

    bool received() const { return m_received; }
    bool pending() const { return m_pending; }
    const T &lastDeviceValue() const { return m_lastDeviceValue; }

private:
    T m_pendingValue{};
    T m_lastDeviceValue{};
    bool m_received = false;
    bool m_pending = false;
    bool m_errorWhileDelaying = false;
};

#endif // MELIXWIDGETS_DEVICEECHODELAYER_H
