/*
 * Diverts Qt's messages to its own handler for as long as an object lives and keeps the debug
 * texts in one list per process, guarded by one mutex. Construction empties that list and
 * destruction puts the previous handler back, so nested captures share their lines and must end in
 * reverse order.
 */
#ifndef WAVEMETER_TESTS_DEBUGCAPTURE_H
#define WAVEMETER_TESTS_DEBUGCAPTURE_H

// Collects the lines written to the program's debug output (qDebug) while it
// lives, from any thread.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class DebugCapture
{
public:
    DebugCapture()
    {
        QMutexLocker lock(&mutex());
        lines().clear();
        m_previous = qInstallMessageHandler(&DebugCapture::handle);
    }
    ~DebugCapture() { qInstallMessageHandler(m_previous); }
    DebugCapture(const DebugCapture &) = delete;
    DebugCapture &operator=(const DebugCapture &) = delete;

    QStringList debugLines() const
    {
        QMutexLocker lock(&mutex());
        return lines();
    }
    void clear()
    {
        QMutexLocker lock(&mutex());
        lines().clear();
    }
    bool contains(const QString &line) const { return debugLines().contains(line); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        // Warnings and other types are dropped here, not passed on to the previous handler.
        if (type != QtDebugMsg)
            return;
        QMutexLocker lock(&mutex());
        lines().append(message);
    }
    static QMutex &mutex()
    {
        // A local static is initialised once even when threads race for the first call.
        static QMutex instance;
        return instance;
    }
    static QStringList &lines()
    {
        static QStringList instance;
        return instance;
    }

    QtMessageHandler m_previous = nullptr;
};

#endif // WAVEMETER_TESTS_DEBUGCAPTURE_H
