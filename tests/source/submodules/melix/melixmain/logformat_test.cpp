/*
 * Compares the lines built by DefaultLogMessageFormatter with text spelled out by hand. A table
 * drives one parameterised test that turns a row into a LogMessage, sets the formatter's switches
 * and matches the whole line; expectedTime() supplies the time part from the record's own
 * timestamp. Further tests cover the formatter's defaults, English month names under a German
 * locale and the ISO date form. They rely on main() having set the German locale before the tests
 * run.
 */
#include "testsupport.h"

#include <MelixMain/defaultlogmessageformatter.h>

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

using melix::DefaultLogMessageFormatter;
using melix::LogMessage;

namespace {

// Indexed by month minus one, so the order must stay January to December. These are literals
// because asking QLocale would make the expected text depend on the locale under test.
const char *const englishMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const englishLongMonths[] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};

// "MMM dd hh:mm:ss.zzz" written out by hand with English month names.
QString expectedTime(const QDateTime &t)
{
    // QDate counts months from 1, hence the minus one: 5 March, 09:07:03.045 reads element 2 and
    // gives "Mar 05 09:07:03.045". The timestamp must be valid, since an invalid date has month 0
    // and would index before the array.
    return QString::asprintf("%s %02d %02d:%02d:%02d.%03d", englishMonths[t.date().month() - 1],
                             t.date().day(), t.time().hour(), t.time().minute(),
                             t.time().second(), t.time().msec());
}

// Null leaves the details unset, while Empty sets a non-null string of length zero. The formatter
// tells the two apart: the first adds nothing, the second still yields " - ".
enum class Details { Null, Empty, Text };

struct FormatCase
{
    const char *what;
    int level;
    bool internal;
    const char *text;
    Details details;
    bool source;
    bool showSource;
    bool newline;
    const char *expectedAfterTime; // the line after the time
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.what;
}

// Level names are padded to seven characters with a space on either side: "Info" is followed by
// three padding spaces and one separator, and the unknown level 9 gives nine spaces in a row. The
// literals with a degree sign are split because "C" is a hex digit and would otherwise join the
// \xb0 escape.
const FormatCase formatCases[] = {
    {"plain info", 1, false, "Connected", Details::Null, false, true, false, " Info    Connected"},
    {"error with details", 3, false, "Connection Error", Details::Text, false, true, false,
     " Error   Connection Error - Nr:'-25' Message:'not connected'"},
    {"empty non-null details still add the separator", 2, false, "Careful", Details::Empty, false,
     true, false, " Warning Careful - "},
    {"fatal error is not cut to seven characters", 4, false, "Gone", Details::Null, false, true,
     false, " Fatal Error Gone"},
    {"internal mark", 3, true, "Bad state", Details::Null, false, true, false,
     " Error   (Internal) Bad state"},
    {"internal fatal with source", 4, true, "AssertCondition='x != 0'", Details::Null, true, true,
     false, " Fatal Error (Internal) AssertCondition='x != 0' (src/pool.cpp, 77, melix::Pool::get)"},
    {"details and source", 0, false, "Tick", Details::Text, true, true, false,
     " Debug   Tick - Nr:'-25' Message:'not connected' (src/pool.cpp, 77, melix::Pool::get)"},
    {"source hidden", 0, false, "Tick", Details::Null, true, false, false, " Debug   Tick"},
    {"no source set", 1, false, "Tick", Details::Null, false, true, false, " Info    Tick"},
    {"newline appended", 2, false, "Low", Details::Null, true, true, true,
     " Warning Low (src/pool.cpp, 77, melix::Pool::get)\n"},
    {"unknown level has an empty, padded name", 9, false, "Odd", Details::Null, false, true, false,
     "         Odd"},
    {"empty text", 1, false, "", Details::Null, false, true, false, " Info    "},
    {"non-ASCII text", 1, false, "Temperatur 25 \xc2\xb0" "C erreicht", Details::Null, false, true,
     false, " Info    Temperatur 25 \xc2\xb0" "C erreicht"},
};

class LogLineFormat : public ::testing::TestWithParam<FormatCase>
{
};

} // namespace

TEST_P(LogLineFormat, MatchesTheExpectedLine)
{
    const FormatCase &c = GetParam();
    LogMessage record(c.level);
    record.setInternal(c.internal).setText(QString::fromUtf8(c.text));
    if (c.details == Details::Empty)
        record.setDetails(QStringLiteral(""));
    else if (c.details == Details::Text)
        record.setDetails(QStringLiteral("Nr:'-25' Message:'not connected'"));
    if (c.source)
        record.setSource(77, QStringLiteral("melix::Pool::get"), QStringLiteral("src/pool.cpp"));

    DefaultLogMessageFormatter formatter;
    formatter.setShowSource(c.showSource);
    formatter.setAppendNewline(c.newline);

    // Both sides take the time from the same record, so the clock moving on during the test cannot
    // cause a mismatch.
    EXPECT_EQ(formatter.format(record),
              expectedTime(record.timestamp()) + QString::fromUtf8(c.expectedAfterTime))
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, LogLineFormat, ::testing::ValuesIn(formatCases));

TEST(LogLineFormat, FormatterDefaults)
{
    DefaultLogMessageFormatter formatter;
    EXPECT_EQ(formatter.timeFormat(), QStringLiteral("MMM dd hh:mm:ss.zzz"));
    EXPECT_EQ(formatter.dateFormat(), Qt::ISODate);
    EXPECT_TRUE(formatter.useTimeFormat());
    EXPECT_TRUE(formatter.showSource());
    EXPECT_FALSE(formatter.appendNewline());
}

TEST(LogLineFormat, MonthNamesAreEnglishUnderAGermanLocale)
{
    // The test program runs with a German machine and default locale; make sure
    // that is so, or the test would prove nothing.
    ASSERT_NE(QLocale::system().monthName(3, QLocale::ShortFormat), QStringLiteral("Mar"));
    ASSERT_NE(QLocale().monthName(3, QLocale::ShortFormat), QStringLiteral("Mar"));

    const LogMessage record(1);
    const int month = record.timestamp().date().month();
    // The current month is what gets formatted below, so its German short name must differ from
    // the English one too; checking March alone would not cover it.
    ASSERT_NE(QLocale::system().monthName(month, QLocale::ShortFormat),
              QString::fromLatin1(englishMonths[month - 1]));

    DefaultLogMessageFormatter formatter;
    EXPECT_EQ(formatter.formatTime(record), expectedTime(record.timestamp()));

    formatter.setTimeFormat(QStringLiteral("MMMM yyyy"));
    EXPECT_EQ(formatter.formatTime(record),
              QStringLiteral("%1 %2")
                  .arg(QString::fromLatin1(englishLongMonths[month - 1]))
                  .arg(record.timestamp().date().year()));
}

TEST(LogLineFormat, DateFormatIsUsedWhenTheTimeFormatIsOff)
{
    const LogMessage record(1);
    DefaultLogMessageFormatter formatter;
    formatter.setUseTimeFormat(false);
    const QString time = formatter.formatTime(record);
    const QDateTime t = record.timestamp();
    // The first 19 characters are the date, the "T" and the time to the second (10 + 1 + 8);
    // whatever follows them is left unchecked.
    EXPECT_EQ(time.left(19),
              QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", t.date().year(), t.date().month(),
                                t.date().day(), t.time().hour(), t.time().minute(),
                                t.time().second()));
    EXPECT_TRUE(formatter.format(record).startsWith(time + QStringLiteral(" Info    ")));
}
