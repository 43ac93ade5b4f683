#include "MelixMain/logmessageformatter.h"

#include "MelixMain/logmessage.h"

#include <QLocale>

namespace melix {

LogMessageFormatter::LogMessageFormatter()
    : m_timeFormat(QStringLiteral("MMM dd hh:mm:ss.zzz"))
{
}

LogMessageFormatter::~LogMessageFormatter() = default;

QString LogMessageFormatter::formatTime(const LogMessage &record) const
{
    if (m_useTimeFormat) {
        // QDateTime::toString() would take the month names of the machine's
        // locale; log lines use the English ones everywhere.
        return QLocale::c().toString(record.timestamp(), m_timeFormat);
    }
    return record.timestamp().toString(m_dateFormat);
}

} // namespace melix
