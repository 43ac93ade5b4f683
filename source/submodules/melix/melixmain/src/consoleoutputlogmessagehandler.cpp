#include "MelixMain/consoleoutputlogmessagehandler.h"

#include "MelixMain/defaultlogmessageformatter.h"

#include <QByteArray>

#include <cstdio>

namespace melix {

namespace {
LogMessageFormatter *newlineFormatter()
{
    auto *formatter = new DefaultLogMessageFormatter();
    formatter->setAppendNewline(true);
    return formatter;
}
} // namespace

ConsoleOutputLogMessageHandler::ConsoleOutputLogMessageHandler()
    : LogMessageFormatterInterface(newlineFormatter())
{
}

ConsoleOutputLogMessageHandler::~ConsoleOutputLogMessageHandler() = default;

void ConsoleOutputLogMessageHandler::handle(LogMessage &record)
{
    const QByteArray line = formatter()->format(record).toUtf8();
    // Without a console (a GUI program on some platforms) stdout may be closed;
    // the write then fails quietly.
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace melix
