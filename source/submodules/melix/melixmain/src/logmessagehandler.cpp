#include "MelixMain/logmessagehandler.h"

#include "MelixMain/logmessagedispatcher.h"

namespace melix {

LogMessageHandler::LogMessageHandler() = default;

LogMessageHandler::~LogMessageHandler()
{
    while (!m_dispatchers.isEmpty()) {
        LogMessageDispatcher *dispatcher = m_dispatchers.first();
        // removeHandler() calls detached(), which drops the entry; a dispatcher
        // that no longer lists this handler is dropped here.
        if (!dispatcher->removeHandler(this))
            m_dispatchers.removeAll(dispatcher);
    }
    deleteFilters();
}

void LogMessageHandler::process(LogMessage &record)
{
    if (accept(record))
        handle(record);
}

void LogMessageHandler::attached(LogMessageDispatcher *dispatcher)
{
    m_dispatchers.append(dispatcher);
}

void LogMessageHandler::detached(LogMessageDispatcher *dispatcher)
{
    m_dispatchers.removeAll(dispatcher);
}

} // namespace melix
