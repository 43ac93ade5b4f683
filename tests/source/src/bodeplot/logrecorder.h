#ifndef BODEPLOT_TESTS_LOGRECORDER_H
#define BODEPLOT_TESTS_LOGRECORDER_H

#include <MelixMain/logmessage.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/logmessagehandler.h>

#include <vector>

namespace bodeplottest {

// Keeps a copy of every record published to the global dispatcher while it
// lives; creates that dispatcher when there is none and removes it again.
class LogRecorder
{
public:
    LogRecorder()
    {
        m_ownsDispatcher = melix::LogMessageDispatcher::create();
        melix::LogMessageDispatcher::instance()->addHandler(&m_handler);
    }
    ~LogRecorder()
    {
        if (melix::LogMessageDispatcher *dispatcher = melix::LogMessageDispatcher::instance())
            dispatcher->removeHandler(&m_handler);
        if (m_ownsDispatcher)
            melix::LogMessageDispatcher::destroy();
    }
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    std::vector<melix::LogMessage> &records = m_handler.records;

private:
    class Handler : public melix::LogMessageHandler
    {
    public:
        void handle(melix::LogMessage &record) override { records.push_back(record); }
        std::vector<melix::LogMessage> records;
    };

    Handler m_handler;
    bool m_ownsDispatcher = false;
};

} // namespace bodeplottest

#endif // BODEPLOT_TESTS_LOGRECORDER_H
