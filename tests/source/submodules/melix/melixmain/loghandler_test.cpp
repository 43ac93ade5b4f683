/*
 * Exercises the log handlers directly by passing records to process(), without a dispatcher in
 * between. The console test captures standard output and compares bytes, the message box tests let
 * a MessageBoxAnswerer collect what each box showed, and a small formatter subclass reports its
 * own deletion to prove who owns it. The message box table maps level and internal mark to icon
 * and title.
 */
#include "testsupport.h"

#include <MelixMain/consoleoutputlogmessagehandler.h>
#include <MelixMain/defaultlogmessageformatter.h>
#include <MelixMain/loglevelfilter.h>
#include <MelixMain/logmessageformatterinterface.h>
#include <MelixMain/messageboxlogmessagehandler.h>

#include <gtest/gtest.h>

using melix::LogMessage;
using melixtest::MessageBoxAnswerer;
using melixtest::ShownBox;
using melixtest::StdoutCapture;

TEST(ConsoleOutputLogMessageHandler, WritesTheFormattedLineAsUtf8WithANewline)
{
    melix::ConsoleOutputLogMessageHandler handler;
    // The cast is needed because the newline switch is read from the concrete class. It is on
    // here, although a freshly built DefaultLogMessageFormatter has it off.
    auto *formatter = dynamic_cast<melix::DefaultLogMessageFormatter *>(handler.formatter());
    ASSERT_NE(formatter, nullptr);
    EXPECT_TRUE(formatter->appendNewline());

    LogMessage first(2);
    first.setText(QStringLiteral("Temperatur \u00fcber 40 \u00b0C")).setDetails(QStringLiteral("Kopf 1"));
    LogMessage second(4);
    second.setInternal(true)
        .setText(QStringLiteral("AssertCondition='p'"))
        .setSource(12, QStringLiteral("melix::X::y"), QStringLiteral("x.cpp"));

    StdoutCapture capture;
    handler.process(first);
    handler.process(second);
    const std::string written = capture.stop();

    // The expected bytes come from the handler's own formatter, so this proves faithful output but
    // not the wording. The two searches below pin the wording with fixed text.
    const QByteArray expected = (formatter->format(first) + formatter->format(second)).toUtf8();
    EXPECT_EQ(written, expected.toStdString());
    EXPECT_NE(written.find("Warning Temperatur \xc3\xbc" "ber 40 \xc2\xb0" "C - Kopf 1\n"),
              std::string::npos);
    EXPECT_NE(written.find("Fatal Error (Internal) AssertCondition='p' (x.cpp, 12, melix::X::y)\n"),
              std::string::npos);
}

namespace {
// Sets the caller's flag from its destructor, so the pointed-to bool must outlive the formatter.
class FlaggingFormatter : public melix::DefaultLogMessageFormatter
{
public:
    explicit FlaggingFormatter(bool *deleted)
        : m_deleted(deleted)
    {
    }
    ~FlaggingFormatter() override { *m_deleted = true; }

private:
    bool *m_deleted;
};
} // namespace

TEST(LogMessageFormatterInterface, OwnsItsFormatter)
{
    bool deleted = false;
    {
        melix::LogMessageFormatterInterface owner(new FlaggingFormatter(&deleted));
        EXPECT_NE(owner.formatter(), nullptr);
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);
}

struct BoxCase
{
    int level;
    bool internal;
    QMessageBox::Icon icon;
    const char *title;
};

void PrintTo(const BoxCase &c, std::ostream *os)
{
    *os << c.title;
}

class MessageBoxLogMessageHandlerTest : public ::testing::TestWithParam<BoxCase>
{
};

TEST_P(MessageBoxLogMessageHandlerTest, ShowsTheRecordModallyWithIconAndTitle)
{
    const BoxCase &c = GetParam();
    melix::MessageBoxLogMessageHandler handler;
    LogMessage record(c.level);
    record.setInternal(c.internal)
        .setText(QStringLiteral("Connection lost"))
        .setDetails(QStringLiteral("Nr:'-25'\nMessage:'not connected'"));

    // Must exist before process() is called: that call blocks until the box is closed, and the
    // test body has no chance to close it meanwhile.
    MessageBoxAnswerer answerer;
    handler.process(record); // returns when the box is closed
    ASSERT_EQ(answerer.boxes.size(), 1u);
    const ShownBox &box = answerer.boxes[0];
    EXPECT_EQ(box.title, QString::fromLatin1(c.title));
    EXPECT_EQ(box.icon, c.icon);
    EXPECT_EQ(box.text, QStringLiteral("Connection lost"));
    EXPECT_EQ(box.detailedText, QStringLiteral("Nr:'-25'\nMessage:'not connected'"));
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(box.modal);
    EXPECT_FALSE(box.hasParent);
}

// Debug and Info share one icon, as do Error and Fatal Error, so the title is what tells them
// apart. The internal mark changes the title but not the icon: level 2 keeps Warning either way.
INSTANTIATE_TEST_SUITE_P(
    Levels, MessageBoxLogMessageHandlerTest,
    ::testing::Values(BoxCase{0, false, QMessageBox::Information, "Debug"},
                      BoxCase{1, false, QMessageBox::Information, "Info"},
                      BoxCase{2, false, QMessageBox::Warning, "Warning"},
                      BoxCase{3, false, QMessageBox::Critical, "Error"},
                      BoxCase{4, false, QMessageBox::Critical, "Fatal Error"},
                      BoxCase{4, true, QMessageBox::Critical, "Fatal Error (Internal)"},
                      BoxCase{2, true, QMessageBox::Warning, "Warning (Internal)"}));

TEST(MessageBoxLogMessageHandler, DeviceTextIsShownAsPlainText)
{
    melix::MessageBoxLogMessageHandler handler;
    LogMessage record(3);
    // QMessageBox guesses the text format by default and would render this markup, so the format
    // is checked as well as the unchanged string.
    record.setText(QStringLiteral("<b>bold</b> & <a href='x'>link</a>"));
    MessageBoxAnswerer answerer;
    handler.process(record);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].textFormat, Qt::PlainText);
    EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("<b>bold</b> & <a href='x'>link</a>"));
    EXPECT_TRUE(answerer.boxes[0].detailedText.isEmpty());
}

TEST(MessageBoxLogMessageHandler, OwnFilterDecidesWhatIsShown)
{
    melix::MessageBoxLogMessageHandler handler;
    // The filter is applied inside process(): of levels 0 to 4, four records open no box and level
    // 4 remains.
    handler.addFilter(new melix::LogLevelFilter(4));
    MessageBoxAnswerer answerer;
    answerer.expected = 1;
    for (int level : {0, 1, 2, 3, 4}) {
        LogMessage record(level);
        record.setText(QStringLiteral("level %1").arg(level));
        handler.process(record);
    }
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("level 4"));
}
