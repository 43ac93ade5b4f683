/*
 * Builds log records by chained setters, each returning the record itself, and ends the chain with
 * publish(), which hands the record to a dispatcher.
 */
#include "MelixMain/logmessage.h"

#include "MelixMain/logmessagedispatcher.h"

namespace melix {

QString logLevelName(int level)
{
    switch (level) {
    case LogMessage::Debug:
        return QStringLiteral("Debug");
    case LogMessage::Info:
        return QStringLiteral("Info");
    case LogMessage::Warning:
        return QStringLiteral("Warning");
    case LogMessage::Error:
        return QStringLiteral("Error");
    case LogMessage::FatalError:
        return QStringLiteral("Fatal Error");
    default:
        // An unknown level gives a null string, not an error.
        return QString();
    }
}

// The time is taken here, so a record published later still carries the moment it was made.
LogMessage::LogMessage(int level)
    : m_level(level)
    , m_timestamp(QDateTime::currentDateTime())
{
}

LogMessage &LogMessage::setInternal(bool internal)
{
    m_internal = internal;
    return *this;
}

LogMessage &LogMessage::setText(const QString &text)
{
    m_text = text;
    return *this;
}

LogMessage &LogMessage::setDetails(const QString &details)
{
    m_details = details;
    return *this;
}

LogMessage &LogMessage::setSource(int line, const QString &function, const QString &file)
{
    m_sourceLine = line;
    m_sourceFunction = function;
    m_sourceFile = file;
    m_hasSource = true;
    return *this;
}

LogMessage &LogMessage::publish(LogMessageDispatcher *dispatcher)
{
    // A dispatcher passed in wins over the global one; with neither, the record is dropped
    // silently.
    LogMessageDispatcher *target = dispatcher ? dispatcher : LogMessageDispatcher::instance();
    if (target)
        target->publish(*this);
    // The dispatcher works on this very object, so filters may have changed it by now.
    return *this;
}

void publishAssertCondition(const QString &condition, int line, const QString &function,
                            const QString &file)
{
    LogMessage(LogMessage::FatalError)
        .setInternal(true)
        .setText(QStringLiteral("AssertCondition='%1'").arg(condition))
        .setSource(line, function, file)
        .publish();
}

} // namespace melix
