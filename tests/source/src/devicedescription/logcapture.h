#ifndef DEVICEDESCRIPTION_TESTS_LOGCAPTURE_H
#define DEVICEDESCRIPTION_TESTS_LOGCAPTURE_H

// Collects the framework's log records for the lifetime of the object, so a
// test can see that building the tree reported nothing.

#include <MelixMain/logmessage.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/logmessagehandler.h>

#include <QStringList>

namespace devicedescriptiontest {

class LogCapture
{
public:
    LogCapture()
    {
        melix::LogMessageDispatcher::destroy();
        melix::LogMessageDispatcher::create();
        melix::LogMessageDispatcher::instance()->setFatalErrorPolicy(
            melix::LogMessageDispatcher::FatalErrorIgnore);
        handler = new Recorder();
        melix::LogMessageDispatcher::instance()->addHandler(handler);
    }
    ~LogCapture()
    {
        melix::LogMessageDispatcher::instance()->clearHandlers();
        melix::LogMessageDispatcher::destroy();
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // "level: text - details" of every record of at least that level.
    QStringList atLeast(int level) const
    {
        QStringList lines;
        for (const melix::LogMessage &record : handler->records) {
            if (record.level() >= level)
                lines << QStringLiteral("%1: %2 - %3").arg(record.level()).arg(record.text(), record.details());
        }
        return lines;
    }

private:
    struct Recorder : melix::LogMessageHandler
    {
        void handle(melix::LogMessage &record) override { records.push_back(record); }
        std::vector<melix::LogMessage> records;
    };
    Recorder *handler;
};

} // namespace devicedescriptiontest

#endif // DEVICEDESCRIPTION_TESTS_LOGCAPTURE_H
