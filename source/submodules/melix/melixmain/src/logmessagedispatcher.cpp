/*
 * Sends each published record through the dispatcher's own filters and then to its handlers in the
 * order they were added, and finally applies the fatal-error policy. One global instance is made
 * by create() and ended by destroy(); dispatcher and handler keep lists of each other, kept in
 * step through attached() and detached().
 */
#include "MelixMain/logmessagedispatcher.h"

#include "MelixMain/logmessage.h"
#include "MelixMain/logmessagehandler.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace melix {

namespace {
LogMessageDispatcher *globalDispatcher = nullptr;
}

LogMessageDispatcher::LogMessageDispatcher() = default;

LogMessageDispatcher::~LogMessageDispatcher()
{
    if (globalDispatcher == this)
        globalDispatcher = nullptr;
    // The list is emptied before the handlers are told. They are detached but not deleted, unlike
    // in clearHandlers().
    const QList<LogMessageHandler *> remaining = m_handlers;
    m_handlers.clear();
    for (LogMessageHandler *handler : remaining)
        handler->detached(this);
    deleteFilters();
}

bool LogMessageDispatcher::create()
{
    if (globalDispatcher)
        return false;
    globalDispatcher = new LogMessageDispatcher();
    return true;
}

LogMessageDispatcher *LogMessageDispatcher::instance()
{
    return globalDispatcher;
}

void LogMessageDispatcher::destroy()
{
    LogMessageDispatcher *dispatcher = globalDispatcher;
    // Cleared before the delete, so that a record published during destruction finds no global
    // dispatcher.
    globalDispatcher = nullptr;
    delete dispatcher;
}

bool LogMessageDispatcher::addHandler(LogMessageHandler *handler)
{
    if (!handler || m_handlers.contains(handler))
        return false;
    m_handlers.append(handler);
    handler->attached(this);
    return true;
}

bool LogMessageDispatcher::removeHandler(LogMessageHandler *handler)
{
    const int index = m_handlers.indexOf(handler);
    if (index < 0)
        return false;
    m_handlers.removeAt(index);
    handler->detached(this);
    return true;
}

void LogMessageDispatcher::clearHandlers()
{
    while (!m_handlers.isEmpty()) {
        LogMessageHandler *handler = m_handlers.takeFirst();
        // Detaching first makes the handler forget this dispatcher, so its destructor does not
        // call back into removeHandler().
        handler->detached(this);
        delete handler;
    }
}

void LogMessageDispatcher::clearFilters()
{
    deleteFilters();
}

void LogMessageDispatcher::setFatalErrorPolicy(int policy)
{
    m_fatalErrorPolicy = policy;
}

void LogMessageDispatcher::publish(LogMessage &record)
{
    // A record refused here reaches no handler, and even a fatal one does not trigger the policy.
    if (!accept(record))
        return;

    // Work on a copy so that handlers added meanwhile wait for the next record.
    // A handler removed meanwhile may already be deleted, so it is skipped.
    const QList<LogMessageHandler *> pass = m_handlers;
    for (LogMessageHandler *handler : pass) {
        if (!m_handlers.contains(handler))
            continue;
        handler->process(record);
    }

    if (record.level() == LogMessage::FatalError)
        applyFatalErrorPolicy();
}

void LogMessageDispatcher::applyFatalErrorPolicy()
{
    switch (m_fatalErrorPolicy) {
    case FatalErrorExitEventLoop:
        QCoreApplication::exit(-1);
        // exit() has no effect before the event loop runs; the queued quit() then ends the loop
        // once it starts.
        if (QCoreApplication *app = QCoreApplication::instance())
            QTimer::singleShot(0, app, &QCoreApplication::quit);
        break;
    case FatalErrorExitProcess:
        // _Exit() skips destructors and exit handlers and need not flush streams, so all output
        // streams are flushed first.
        std::fflush(nullptr);
        std::_Exit(-1);
    default:
        break;
    }
}

} // namespace melix
