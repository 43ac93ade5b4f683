#ifndef MELIXMAIN_MESSAGEBOXLOGMESSAGEHANDLER_H
#define MELIXMAIN_MESSAGEBOXLOGMESSAGEHANDLER_H

#include "MelixMain/logmessagehandler.h"

namespace melix {

// Shows each record in a modal message box without parent and waits until the
// user closes it.
class MessageBoxLogMessageHandler : public LogMessageHandler
{
public:
    MessageBoxLogMessageHandler();
    ~MessageBoxLogMessageHandler() override;

    void handle(LogMessage &record) override;
};

} // namespace melix

#endif // MELIXMAIN_MESSAGEBOXLOGMESSAGEHANDLER_H
