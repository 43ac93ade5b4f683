/*
 * Splits the input into lines and holds parseSystemMessageLine against a column layout worked out
 * here independently. A line must be taken exactly when its fixed characters are in place; a
 * refused line must leave the fields alone, and a taken one must give the values of its columns.
 * The first line that breaks a rule ends the check.
 */
#ifndef MELIX_FUZZ_SYSTEMMESSAGESFUZZCHECK_H
#define MELIX_FUZZ_SYSTEMMESSAGESFUZZCHECK_H

// The rules that reading the controller's system-message lines keeps, checked
// over one input (UTF-8 text, lines separated by LF). Shared by the fuzzer
// fuzz_qt_system_messages and the test that runs its seed corpus as ordinary
// test cases.

#include <SystemMessages/systemmessageline.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzcheck {

// The first broken rule, or the empty string.
inline std::string checkSystemMessagesInput(const std::uint8_t *data, std::size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<int>(size));
    // Empty parts are kept, so empty lines are checked too and must be refused.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (const QString &line : lines) {
        SystemMessageLine fields;
        // Marker values that show whether a refused line wrote to the fields.
        fields.priority = -7;
        fields.id = -7;
        const bool taken = parseSystemMessageLine(line, &fields);
        // The length is tested first because at() needs a valid index. A line of exactly 39
        // characters is taken and has an empty text.
        const bool columns = line.size() >= 39 && line.at(10) == QLatin1Char('T')
                             && line.at(24) == QLatin1Char(' ') && line.at(26) == QLatin1Char(' ')
                             && line.at(28) == QLatin1Char(' ') && line.at(29) == QLatin1Char('(')
                             && line.at(37) == QLatin1Char(')') && line.at(38) == QLatin1Char(' ');
        if (taken != columns)
            return (taken ? "a line without its columns was taken: "
                          : "a line with its columns was refused: ")
                   + line.toStdString();
        if (!taken) {
            if (fields.priority != -7 || fields.id != -7 || !fields.text.isNull())
                return "a refused line changed the fields: " + line.toStdString();
            continue;
        }
        if (fields.priority < 0 || fields.priority > 3)
            return "a priority outside 0 to 3: " + line.toStdString();
        // Only the digits 0 to 3 fix the priority; for other characters just the range above is
        // required.
        const QChar digit = line.at(27);
        if (digit >= QLatin1Char('0') && digit <= QLatin1Char('3')
            && fields.priority != digit.unicode() - '0')
            return "a priority digit read wrongly: " + line.toStdString();
        if (fields.state != line.mid(25, 1))
            return "the state is not the character at 25: " + line.toStdString();
        QString rest = line.mid(39);
        // One CR at most is removed: "abc\r\r" must give "abc\r".
        if (rest.endsWith(QLatin1Char('\r')))
            rest.chop(1);
        if (fields.text != rest)
            return "the text is not the rest of the line without a closing CR: " + line.toStdString();
        bool ok = false;
        // Seven characters between the brackets: "   42  " gives 42, and a column that is no
        // number gives 0.
        const int id = line.mid(30, 7).trimmed().toInt(&ok, 10);
        if (fields.id != (ok ? id : 0))
            return "the id is not the number of its column: " + line.toStdString();
        // An invalid time stamp is accepted without complaint; only a valid one is compared.
        if (fields.dateTime.isValid()
            && fields.dateTime != QDateTime::fromString(line.left(24), Qt::ISODateWithMs))
            return "the time stamp is not the first 24 characters: " + line.toStdString();
    }
    return std::string();
}

} // namespace fuzzcheck

#endif // MELIX_FUZZ_SYSTEMMESSAGESFUZZCHECK_H
