#ifndef MELIXNEXAL_TESTS_NEXALTESTSUPPORT_H
#define MELIXNEXAL_TESTS_NEXALTESTSUPPORT_H

// Shared fixtures of the device object layer's tests: a log capture, a
// recorder of signal sequences, an event spy and the test device description.
// Checks that something does NOT happen end at melixtest::roundTrip (with a
// system connected) or melixtest::queuedEventsDelivered (without).

#include <MelixMain/logmessage.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/logmessagehandler.h>

#include "melixtest/eventloop.h"
#include "melixtest/roundtrip.h"
#include "testpeer/deadline.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace nexaltest {

// Records published during a test; Fatal Error records do not end the process.
class RecordingHandler : public melix::LogMessageHandler
{
public:
    void handle(melix::LogMessage &record) override { records.push_back(record); }

    // Records whose text equals text (and, when level >= 0, of that level).
    std::vector<melix::LogMessage> withText(const QString &text, int level = -1) const
    {
        std::vector<melix::LogMessage> found;
        for (const melix::LogMessage &record : records) {
            if (record.text() == text && (level < 0 || record.level() == level))
                found.push_back(record);
        }
        return found;
    }
    // Records whose text starts with prefix.
    std::vector<melix::LogMessage> startingWith(const QString &prefix) const
    {
        std::vector<melix::LogMessage> found;
        for (const melix::LogMessage &record : records) {
            if (record.text().startsWith(prefix))
                found.push_back(record);
        }
        return found;
    }
    int countAtLeast(int level) const
    {
        int n = 0;
        for (const melix::LogMessage &record : records)
            n += record.level() >= level ? 1 : 0;
        return n;
    }

    std::vector<melix::LogMessage> records;
};

// Hands every record on as a Qt signal, as the program's log display does.
class LogLineRelay : public QObject, public melix::LogMessageHandler
{
    Q_OBJECT
public:
    void handle(melix::LogMessage &record) override { emit logLine(record.level(), record.text()); }

signals:
    void logLine(int level, const QString &text);
};

// Installs a global dispatcher with a recording handler for the lifetime of
// the object (records published while no capture exists are dropped).
class LogCapture
{
public:
    LogCapture()
    {
        melix::LogMessageDispatcher::destroy();
        melix::LogMessageDispatcher::create();
        dispatcher = melix::LogMessageDispatcher::instance();
        dispatcher->setFatalErrorPolicy(melix::LogMessageDispatcher::FatalErrorIgnore);
        handler = new RecordingHandler();
        dispatcher->addHandler(handler);
    }
    ~LogCapture()
    {
        dispatcher->clearHandlers();
        melix::LogMessageDispatcher::destroy();
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const std::vector<melix::LogMessage> &records() const { return handler->records; }

    melix::LogMessageDispatcher *dispatcher;
    RecordingHandler *handler;
};

// Waits for the condition while the event loop runs; false after the deadline.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = testpeer::kDeadlineMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Collects the events of one type posted to an object, in order, without
// changing their delivery.
template <typename Event>
class EventSpy : public QObject
{
public:
    explicit EventSpy(QObject *watched)
        : m_watched(watched)
    {
        watched->installEventFilter(this);
    }
    ~EventSpy() override
    {
        if (m_watched)
            m_watched->removeEventFilter(this);
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == m_watched && event->type() == Event::Type)
            events.push_back(std::make_shared<Event>(*static_cast<Event *>(event)));
        return false;
    }

    std::vector<std::shared_ptr<Event>> events;

private:
    QPointer<QObject> m_watched;
};

// The description of the scripted controller's test device.
QByteArray testDeviceXml();

} // namespace nexaltest

#endif // MELIXNEXAL_TESTS_NEXALTESTSUPPORT_H
