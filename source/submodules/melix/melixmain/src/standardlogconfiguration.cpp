/*
 * Equips a log dispatcher for one of two modes: normal mode puts three filters on the dispatcher
 * itself, internal mode adds a console handler with a filter of its own. Both then get a message
 * box handler and the same fatal error policy. A null dispatcher is ignored.
 */
#include "MelixMain/standardlogconfiguration.h"

#include "MelixMain/consoleoutputlogmessagehandler.h"
#include "MelixMain/internalfatalerrorrepublisherfilter.h"
#include "MelixMain/loglevelfilter.h"
#include "MelixMain/loglevelinternalfilter.h"
#include "MelixMain/logmessage.h"
#include "MelixMain/logmessagedispatcher.h"
#include "MelixMain/messageboxlogmessagehandler.h"

namespace melix {

void applyStandardLogConfiguration(LogMessageDispatcher *dispatcher, bool internalMode)
{
    if (!dispatcher)
        return;

    if (!internalMode) {
        dispatcher->addFilter(new LogLevelFilter(LogMessage::Info));
        dispatcher->addFilter(new LogLevelInternalFilter(LogMessage::FatalError));
        dispatcher->addFilter(new InternalFatalErrorRepublisherFilter());
    } else {
        auto *console = new ConsoleOutputLogMessageHandler();
        console->addFilter(new LogLevelFilter(LogMessage::Warning));
        dispatcher->addHandler(console);
    }

    // This filter belongs to the handler, not the dispatcher, so it leaves the console handler's
    // messages alone.
    auto *messageBox = new MessageBoxLogMessageHandler();
    messageBox->addFilter(new LogLevelFilter(LogMessage::FatalError));
    dispatcher->addHandler(messageBox);

    dispatcher->setFatalErrorPolicy(LogMessageDispatcher::FatalErrorExitEventLoop);
}

} // namespace melix
