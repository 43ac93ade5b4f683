#ifndef TESTPEER_GAINLORSTANDIN_H
#define TESTPEER_GAINLORSTANDIN_H

// The test's side of the stand-in tuning program (tests/support/gainlor/
// gainlor_standin.py, copied by the build as gainlor/Gainlor beside the test
// program). Header-only; needs a Q(Core)Application.
//
// An object of this class makes the exchange folder and names it in the
// environment, so a tuning program started while it lives talks to this
// object: the test scripts what the program sends (send) and reads back what
// it received (received, messages), its arguments and its complaints (error).

#include "testpeer/deadline.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace testpeer {

class GainlorStandIn
{
public:
    GainlorStandIn()
    {
        QDir(m_folder.path()).mkpath(QStringLiteral("outbox"));
        qputenv("GAINLOR_STANDIN_DIR", QFile::encodeName(m_folder.path()));
    }
    ~GainlorStandIn()
    {
        qunsetenv("GAINLOR_STANDIN_DIR");
        qunsetenv("GAINLOR_STANDIN_HOLD");
        qunsetenv("GAINLOR_STANDIN_FORK");
        qunsetenv("GAINLOR_STANDIN_REFUSE");
    }

    GainlorStandIn(const GainlorStandIn &) = delete;
    GainlorStandIn &operator=(const GainlorStandIn &) = delete;

    // One frame of the protocol around the payload.
    static QByteArray frame(const QByteArray &payload)
    {
        return QByteArray::number(payload.size()) + ':' + payload + '\n';
    }

    // Has the stand-in send the bytes in one piece and waits, with the event
    // loop running, until it has sent them.
    bool send(const QByteArray &bytes, int timeoutMs = testpeer::kDeadlineMs)
    {
        const QString name = m_folder.filePath(QStringLiteral("outbox/%1").arg(++m_sent, 4, 10, QLatin1Char('0')));
        QFile file(name + QStringLiteral(".tmp"));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        file.close();
        if (!QFile::rename(name + QStringLiteral(".tmp"), name))
            return false;
        return QTest::qWaitFor([&] { return QFile::exists(name + QStringLiteral(".sent")); }, timeoutMs);
    }

    // A stand-in started from now on connects only after release().
    void holdConnection() { qputenv("GAINLOR_STANDIN_HOLD", "1"); }
    bool release() const
    {
        QFile go(filePath("go"));
        return go.open(QIODevice::WriteOnly);
    }
    // A stand-in started from now on talks from a child process of its own.
    void talkFromAChild() { qputenv("GAINLOR_STANDIN_FORK", "1"); }
    // A stand-in started from now on writes its arguments and ends with
    // code 1 without connecting.
    void refuseToRun() { qputenv("GAINLOR_STANDIN_REFUSE", "1"); }

    // The stand-in has been started (it wrote its arguments).
    bool started(int timeoutMs = testpeer::kDeadlineMs) const
    {
        return QTest::qWaitFor([&] { return QFile::exists(filePath("arguments.json")); }, timeoutMs);
    }
    QStringList arguments() const
    {
        QStringList list;
        for (const QJsonValue &value : QJsonDocument::fromJson(read("arguments.json")).array())
            list << value.toString();
        return list;
    }

    // Every byte the stand-in received, init included.
    QByteArray received() const { return read("received.bin"); }

    // The received messages as the stand-in decoded them.
    QList<QJsonObject> messages() const
    {
        QList<QJsonObject> list;
        QList<QByteArray> lines = read("messages.jsonl").split('\n');
        lines.removeLast(); // empty, or a line still being written
        for (const QByteArray &line : lines)
            list << QJsonDocument::fromJson(line).object();
        return list;
    }
    QStringList methods() const
    {
        QStringList list;
        for (const QJsonObject &message : messages())
            list << message.value(QStringLiteral("method")).toString();
        return list;
    }
    // Waits until the stand-in has received this many messages (init included).
    bool waitForMessages(int count, int timeoutMs = testpeer::kDeadlineMs) const
    {
        return QTest::qWaitFor([&] { return messages().size() >= count; }, timeoutMs);
    }

    // What the stand-in found wrong; empty while all is well.
    QString error() const { return QString::fromUtf8(read("error.txt")); }

    QString folder() const { return m_folder.path(); }

private:
    QString filePath(const char *name) const { return m_folder.filePath(QString::fromLatin1(name)); }
    QByteArray read(const char *name) const
    {
        QFile file(filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_folder;
    int m_sent = 0;
};

} // namespace testpeer

#endif // TESTPEER_GAINLORSTANDIN_H
