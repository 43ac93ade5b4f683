#ifndef MELIXMAIN_CONSOLEOUTPUTLOGMESSAGEHANDLER_H
#define MELIXMAIN_CONSOLEOUTPUTLOGMESSAGEHANDLER_H

#include "MelixMain/logmessageformatterinterface.h"
#include "MelixMain/logmessagehandler.h"

namespace melix {

// Writes each record as one line, UTF-8 encoded, to the process's standard output.
class ConsoleOutputLogMessageHandler : public LogMessageHandler, public LogMessageFormatterInterface
{
public:
    ConsoleOutputLogMessageHandler();
    ~ConsoleOutputLogMessageHandler() override;

    void handle(LogMessage &record) override;
};

} // namespace melix

#endif // MELIXMAIN_CONSOLEOUTPUTLOGMESSAGEHANDLER_H
