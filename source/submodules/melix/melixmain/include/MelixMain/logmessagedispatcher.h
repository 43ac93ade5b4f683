#ifndef MELIXMAIN_LOGMESSAGEDISPATCHER_H
#define MELIXMAIN_LOGMESSAGEDISPATCHER_H

#include "MelixMain/logmessagefilterinterface.h"

#include <QList>

namespace melix {

class LogMessageHandler;

// Runs every published record through its filters and hands it to each of its
// handlers. One process-wide instance is reached through instance().
class LogMessageDispatcher : public LogMessageFilterInterface
{
public:
    // What publishing a Fatal Error does after the handlers ran.
    enum FatalErrorPolicy {
        FatalErrorIgnore = 0,
        FatalErrorExitEventLoop = 1, // QCoreApplication::exit(-1), then quit()
        FatalErrorExitProcess = 2    // the process ends at once with status -1
    };

    LogMessageDispatcher();
    // Forgets the global pointer when it points here and deletes the filters.
    // Handlers are not deleted (see clearHandlers()); those still attached are
    // told that they are detached so that they never reach a dead dispatcher.
    ~LogMessageDispatcher() override;

    // Creates the global dispatcher; false when one exists already.
    static bool create();
    static LogMessageDispatcher *instance();
    static void destroy();

    // Takes ownership; false for null or a handler that is already present.
    bool addHandler(LogMessageHandler *handler);
    // Removes the first occurrence without deleting it; false when absent.
    bool removeHandler(LogMessageHandler *handler);
    // Removes, detaches and deletes every handler, front to back.
    void clearHandlers();
    void clearFilters();

    void setFatalErrorPolicy(int policy);
    int fatalErrorPolicy() const { return m_fatalErrorPolicy; }
    QList<LogMessageHandler *> handlers() const { return m_handlers; }

    void publish(LogMessage &record);

private:
    void applyFatalErrorPolicy();

    QList<LogMessageHandler *> m_handlers;
    int m_fatalErrorPolicy = FatalErrorExitProcess;
};

} // namespace melix

#endif // MELIXMAIN_LOGMESSAGEDISPATCHER_H
