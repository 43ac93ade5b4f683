/*
 * Turns a log record into one line of text: time, level, internal mark, text, details and source,
 * in that order, the last three only where they apply.
 */
#include "MelixMain/defaultlogmessageformatter.h"

#include "MelixMain/logmessage.h"

namespace melix {

DefaultLogMessageFormatter::DefaultLogMessageFormatter() = default;

DefaultLogMessageFormatter::~DefaultLogMessageFormatter() = default;

QString DefaultLogMessageFormatter::format(const LogMessage &record) const
{
    QString line = formatTime(record);
    line += QLatin1Char(' ');
    // Padding is to 7 characters: "Info" gains three blanks, while "Fatal Error" stays whole at
    // 11.
    line += logLevelName(record.level()).leftJustified(7, QLatin1Char(' '));
    if (record.isInternal())
        line += QStringLiteral(" (Internal)");
    line += QLatin1Char(' ');
    line += record.text();
    // Details that are empty but not null still add the dash.
    if (!record.details().isNull()) {
        line += QStringLiteral(" - ");
        line += record.details();
    }
    if (showSource() && record.hasSource()) {
        line += QStringLiteral(" (") + record.sourceFile() + QStringLiteral(", ")
                + QString::number(record.sourceLine()) + QStringLiteral(", ")
                + record.sourceFunction() + QLatin1Char(')');
    }
    if (m_appendNewline)
        line += QLatin1Char('\n');
    return line;
}

} // namespace melix
