// The controller's fixed-column system-message lines turned into records.

#include <SystemMessages/systemmessage.h>
#include <SystemMessages/systemmessageparser.h>

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A line of the controller's format: stamp, state, priority, id, text.
QString line(const char *stamp, char state, char priority, const char *id, const char *text)
{
    // The widths set the column indices used below: stamp 0 to 23, state 25, priority 27, "(" 29,
    // id 30 to 36, ")" 37, blank 38, text from 39. The id is not padded here, so callers must pass
    // seven characters. All five values go into one arg() call, so a "%1" inside the text is not
    // replaced.
    return QStringLiteral("%1 %2 %3 (%4) %5")
        .arg(QString::fromLatin1(stamp), QString(QLatin1Char(state)),
             QString(QLatin1Char(priority)), QString::fromLatin1(id), QString::fromUtf8(text));
}

SystemMessage *messageAt(const SystemMessageParser &parser, int index)
{
    // An index past the end gives null through value(), and so does an object of another type
    // through the cast.
    return qobject_cast<SystemMessage *>(parser.messages().value(index));
}

TEST(SystemMessageParser, ReadsEveryColumnOfAMessageLine)
{
    SystemMessageParser parser;
    parser.messagesRetrieved(
        line("2026-03-01T10:20:30.123Z", 'A', '2', "0000017", "Fiber amplifier hot"));
    ASSERT_EQ(parser.messages().size(), 1);
    const SystemMessage *message = messageAt(parser, 0);
    ASSERT_NE(message, nullptr);
    // The milliseconds count, and the trailing Z makes the stamp UTC rather than local time.
    EXPECT_EQ(message->dateTime(), QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30, 123), Qt::UTC));
    EXPECT_EQ(message->state(), QStringLiteral("A"));
    EXPECT_EQ(message->priority(), 2);
    EXPECT_EQ(message->id(), 17);
    EXPECT_EQ(message->text(), QStringLiteral("Fiber amplifier hot"));
    // Reading by name goes through Qt's meta-object, so this fails if the property is renamed even
    // when the getter still works.
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("Fiber amplifier hot"));
    EXPECT_EQ(message->property("id").toInt(), 17);
    EXPECT_EQ(message->parent(), nullptr);
    // The records have no parent, so the test deletes them. The parser's list then holds dangling
    // pointers, and no further parse may follow, since a parse deletes the old records.
    qDeleteAll(parser.messages());
}

TEST(SystemMessageParser, TakesOnlyLinesWithEveryColumnInPlace)
{
    const QString good = line("2026-03-01T10:20:30.123Z", 'N', '1', "0000002", "ok");
    QString noT = good;
    noT[10] = QLatin1Char(' ');
    QString noParenthesis = good;
    noParenthesis[29] = QLatin1Char('[');
    QString noClosing = good;
    noClosing[37] = QLatin1Char(']');
    QString noBlank = good;
    noBlank[38] = QLatin1Char('x');
    QString noBlankBeforeState = good;
    noBlankBeforeState[24] = QLatin1Char('_');

    SystemMessageParser parser;
    // Besides the five damaged lines there is an empty one and one cut to 38 characters. Good
    // lines stand first and last, so the count of 2 also shows that a refused line does not stop
    // the parse.
    parser.messagesRetrieved(QStringList({good, noT, noParenthesis, noClosing, noBlank,
                                          noBlankBeforeState, QString(), good.left(38), good})
                                 .join(QLatin1Char('\n')));
    EXPECT_EQ(parser.messages().size(), 2);
    qDeleteAll(parser.messages());
}

TEST(SystemMessageParser, ALineOfThirtyNineCharactersHasAnEmptyText)
{
    const QString full = line("2026-03-01T10:20:30.123Z", 'N', '0', "0000003", "");
    // 24 for the stamp, 7 for the id, and 8 for state, priority, parentheses and the four blanks.
    ASSERT_EQ(full.size(), 39);
    SystemMessageParser parser;
    parser.messagesRetrieved(full);
    ASSERT_EQ(parser.messages().size(), 1);
    EXPECT_EQ(messageAt(parser, 0)->text(), QString());

    // Without the blank at index 38 the line is refused. This parse also deletes the record of the
    // first one, so nothing is left to clean up.
    parser.messagesRetrieved(full.left(38));
    EXPECT_TRUE(parser.messages().isEmpty());
}

TEST(SystemMessageParser, OddColumnsGiveTheirDefaults)
{
    SystemMessageParser parser;
    // A bad value does not refuse a line whose fixed characters are in place: priorities '9' and
    // 'x' become 0, id "abcdefg" becomes 0, and month 13 gives an invalid time.
    parser.messagesRetrieved(
        QStringList({line("2026-03-01T10:20:30.123Z", 'N', '9', "0000004", "nine"),
                     line("2026-03-01T10:20:30.123Z", 'N', 'x', "   4711", "letter"),
                     line("2026-13-45T99:99:99.999Z", 'N', '3', "abcdefg", "odd\r")})
            .join(QLatin1Char('\n')));
    ASSERT_EQ(parser.messages().size(), 3);
    EXPECT_EQ(messageAt(parser, 0)->priority(), 0);
    EXPECT_EQ(messageAt(parser, 1)->priority(), 0);
    EXPECT_EQ(messageAt(parser, 1)->id(), 4711);
    const SystemMessage *odd = messageAt(parser, 2);
    EXPECT_FALSE(odd->dateTime().isValid());
    EXPECT_EQ(odd->priority(), 3);
    EXPECT_EQ(odd->id(), 0);
    EXPECT_EQ(odd->text(), QStringLiteral("odd")) << "a CR ending the line is no part of the text";
    qDeleteAll(parser.messages());
}

TEST(SystemMessageParser, ANewParseReplacesAndDeletesTheOldRecords)
{
    SystemMessageParser parser;
    QSignalSpy changed(&parser, &SystemMessageParser::messagesChanged);
    parser.messagesRetrieved(line("2026-03-01T10:20:30.123Z", 'N', '1', "0000001", "first"));
    ASSERT_EQ(changed.count(), 1);
    // A QPointer turns null when its object is destroyed, so the deletion can be checked without
    // touching freed memory.
    QPointer<QObject> first = parser.messages().value(0);
    ASSERT_FALSE(first.isNull());

    parser.messagesRetrieved(line("2026-03-01T10:20:31.123Z", 'N', '1', "0000002", "second"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(changed.last().at(0).value<QList<QObject *>>(), parser.messages());
    EXPECT_EQ(messageAt(parser, 0)->id(), 2);

    qDeleteAll(parser.messages());

    // The parser's destructor leaves the records to whoever took the list.
    auto *temporary = new SystemMessageParser();
    temporary->messagesRetrieved(line("2026-03-01T10:20:31.123Z", 'N', '1', "0000009", "kept"));
    QPointer<QObject> kept = temporary->messages().value(0);
    delete temporary;
    ASSERT_FALSE(kept.isNull());
    delete kept.data();
}

TEST(SystemMessagePriorityName, NamesTheFourPriorities)
{
    EXPECT_EQ(systemMessagePriorityName(0), QStringLiteral("Info"));
    EXPECT_EQ(systemMessagePriorityName(1), QStringLiteral("Warning"));
    EXPECT_EQ(systemMessagePriorityName(2), QStringLiteral("Error"));
    EXPECT_EQ(systemMessagePriorityName(3), QStringLiteral("Alert"));
    // Both neighbours of the range 0 to 3 must fall through to the same name.
    EXPECT_EQ(systemMessagePriorityName(4), QStringLiteral("Unknown"));
    EXPECT_EQ(systemMessagePriorityName(-1), QStringLiteral("Unknown"));
}

} // namespace
