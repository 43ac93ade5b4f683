/*
 * Passes a record when its level is at least the minimum, which can be changed later; the name
 * shows the minimum in force.
 */
#include "MelixMain/loglevelfilter.h"

#include "MelixMain/logmessage.h"

namespace melix {

LogLevelFilter::LogLevelFilter(int minLevel)
    : m_minLevel(minLevel)
{
}

LogLevelFilter::~LogLevelFilter() = default;

QString LogLevelFilter::name() const
{
    return QStringLiteral("LogLevelFilter(%1)").arg(m_minLevel);
}

bool LogLevelFilter::accept(LogMessage &record)
{
    return record.level() >= m_minLevel;
}

void LogLevelFilter::setMinLevel(int minLevel)
{
    m_minLevel = minLevel;
}

} // namespace melix
