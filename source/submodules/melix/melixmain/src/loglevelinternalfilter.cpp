/*
 * Holds back internal records whose level is below the minimum; a record not marked internal
 * passes whatever its level, and the minimum itself still passes.
 */
#include "MelixMain/loglevelinternalfilter.h"

#include "MelixMain/logmessage.h"

namespace melix {

LogLevelInternalFilter::LogLevelInternalFilter(int minLevel)
    : m_minLevel(minLevel)
{
}

LogLevelInternalFilter::~LogLevelInternalFilter() = default;

QString LogLevelInternalFilter::name() const
{
    return QStringLiteral("LogLevelInternalFilter(%1)").arg(m_minLevel);
}

bool LogLevelInternalFilter::accept(LogMessage &record)
{
    if (!record.isInternal())
        return true;
    return record.level() >= m_minLevel;
}

} // namespace melix
