#ifndef MELIXMAIN_STANDARDLOGCONFIGURATION_H
#define MELIXMAIN_STANDARDLOGCONFIGURATION_H

namespace melix {

class LogMessageDispatcher;

// Installs the program's standard filters and handlers on the dispatcher.
// Normal mode: dispatcher filters LogLevelFilter(1), LogLevelInternalFilter(4),
// InternalFatalErrorRepublisherFilter, no console. Internal mode: no dispatcher
// filters, a console handler with its own LogLevelFilter(2). Both: a message-box
// handler with its own LogLevelFilter(4) and fatal-error policy 1.
void applyStandardLogConfiguration(LogMessageDispatcher *dispatcher, bool internalMode);

} // namespace melix

#endif // MELIXMAIN_STANDARDLOGCONFIGURATION_H
