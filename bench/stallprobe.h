#ifndef BENCH_STALLPROBE_H
#define BENCH_STALLPROBE_H

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// The largest gap between two passes of the event loop while it runs: a
// zero-delay timer notes when the loop comes round again.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // The longest gap in nanoseconds, the one still open at this moment included.
    qint64 stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_clock.nsecsElapsed() - m_last);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

#endif // BENCH_STALLPROBE_H
