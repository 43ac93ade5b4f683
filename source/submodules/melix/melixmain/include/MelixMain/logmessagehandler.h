#ifndef MELIXMAIN_LOGMESSAGEHANDLER_H
#define MELIXMAIN_LOGMESSAGEHANDLER_H

#include "MelixMain/logmessagefilterinterface.h"

#include <QList>

namespace melix {

class LogMessageDispatcher;

// Receives the records of the dispatchers it is attached to. A handler removes
// itself from every dispatcher when it is destroyed.
class LogMessageHandler : public LogMessageFilterInterface
{
public:
    LogMessageHandler();
    ~LogMessageHandler() override;

    // Calls handle() when the handler's own filters accept the record.
    virtual void process(LogMessage &record);
    virtual void handle(LogMessage &record) = 0;
    virtual void attached(LogMessageDispatcher *dispatcher);
    virtual void detached(LogMessageDispatcher *dispatcher);

    QList<LogMessageDispatcher *> dispatchers() const { return m_dispatchers; }

private:
    QList<LogMessageDispatcher *> m_dispatchers;
};

} // namespace melix

#endif // MELIXMAIN_LOGMESSAGEHANDLER_H
