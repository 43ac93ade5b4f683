#include "SystemMessages/systemmessageline.h"

namespace {

// Shortest line that carries every column (the text may be empty).
const int minimumLineLength = 39;

bool hasMessageColumns(const QString &line)
{
    return line.size() >= minimumLineLength && line.at(10) == QLatin1Char('T')
           && line.at(24) == QLatin1Char(' ') && line.at(26) == QLatin1Char(' ')
           && line.at(28) == QLatin1Char(' ') && line.at(29) == QLatin1Char('(')
           && line.at(37) == QLatin1Char(')') && line.at(38) == QLatin1Char(' ');
}

// The digit at 27 when it is 0 to 3, otherwise 0.
int priorityOf(const QString &line)
{
    const QChar digit = line.at(27);
    if (digit >= QLatin1Char('0') && digit <= QLatin1Char('3'))
        return digit.unicode() - '0';
    return 0;
}

// The id column as a decimal number; 0 when it does not hold one.
int idOf(const QString &line)
{
    bool ok = false;
    const int id = line.mid(30, 7).trimmed().toInt(&ok, 10);
    return ok ? id : 0;
}

} // namespace

bool parseSystemMessageLine(const QString &line, SystemMessageLine *fields)
{
    if (!fields || !hasMessageColumns(line))
        return false;
    fields->dateTime = QDateTime::fromString(line.left(24), Qt::ISODateWithMs);
    fields->state = QString(line.at(25));
    fields->priority = priorityOf(line);
    fields->id = idOf(line);
    fields->text = line.mid(minimumLineLength);
    // Lines ended by CR LF: the CR is no part of the text.
    if (fields->text.endsWith(QLatin1Char('\r')))
        fields->text.chop(1);
    return true;
}
