/*
 * Takes ownership of the formatter given at construction and deletes it on destruction, so callers
 * must not.
 */
#include "MelixMain/logmessageformatterinterface.h"

#include "MelixMain/logmessageformatter.h"

namespace melix {

LogMessageFormatterInterface::LogMessageFormatterInterface(LogMessageFormatter *formatter)
    : m_formatter(formatter)
{
}

LogMessageFormatterInterface::~LogMessageFormatterInterface()
{
    delete m_formatter;
}

} // namespace melix
