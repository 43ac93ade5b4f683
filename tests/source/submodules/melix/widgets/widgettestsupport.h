#ifndef MELIXWIDGETS_TESTS_WIDGETTESTSUPPORT_H
#define MELIXWIDGETS_TESTS_WIDGETTESTSUPPORT_H

// Shared fixtures of the widget toolkit's tests: a log capture, waits with a
// deadline and the test device description.

#include <MelixMain/logmessage.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/logmessagehandler.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QTest>

#include <functional>
#include <vector>

namespace widgettest {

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

    std::vector<melix::LogMessage> records;
};

// Installs a global dispatcher with a recording handler for the lifetime of
// the object.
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
    std::vector<melix::LogMessage> withText(const QString &text, int level = -1) const
    {
        return handler->withText(text, level);
    }

    melix::LogMessageDispatcher *dispatcher;
    RecordingHandler *handler;
};

// Waits for the condition while the event loop runs; false after the deadline.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Lets posted events and zero timers run for a short while (for checks that
// something does NOT happen; the condition-based waits are used otherwise).
inline void settle(int rounds = 20)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

// The description of the scripted controller's test device.
QByteArray testDeviceXml();

} // namespace widgettest

#endif // MELIXWIDGETS_TESTS_WIDGETTESTSUPPORT_H
