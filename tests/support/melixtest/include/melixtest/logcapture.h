#ifndef MELIXTEST_LOGCAPTURE_H
#define MELIXTEST_LOGCAPTURE_H

// Records every log record published while it exists (a dispatcher of its own
// with fatal errors ignored, so a test can see them instead of ending).

#include <MelixMain/logmessage.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/logmessagehandler.h>

#include <QString>
#include <QStringList>

#include <vector>

namespace melixtest {

class RecordingHandler : public melix::LogMessageHandler
{
public:
    void handle(melix::LogMessage &record) override { records.push_back(record); }
    std::vector<melix::LogMessage> records;
};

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
    QStringList texts() const
    {
        QStringList all;
        for (const melix::LogMessage &record : handler->records)
            all << record.text();
        return all;
    }
    // "level: text - details" of every record at the level or above.
    QStringList atLeast(int level) const
    {
        QStringList lines;
        for (const melix::LogMessage &record : handler->records) {
            if (record.level() >= level)
                lines << QStringLiteral("%1: %2 - %3").arg(record.level()).arg(record.text(), record.details());
        }
        return lines;
    }
    // The records whose text equals the text (and, when level >= 0, of that level).
    std::vector<melix::LogMessage> withText(const QString &text, int level = -1) const
    {
        std::vector<melix::LogMessage> found;
        for (const melix::LogMessage &record : handler->records) {
            if (record.text() == text && (level < 0 || record.level() == level))
                found.push_back(record);
        }
        return found;
    }
    void clear() { handler->records.clear(); }

    melix::LogMessageDispatcher *dispatcher;
    RecordingHandler *handler;
};

} // namespace melixtest

#endif // MELIXTEST_LOGCAPTURE_H
