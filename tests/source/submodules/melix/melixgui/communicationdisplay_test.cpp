// The communication display: both lines, colours, cutting long lines, Hold,
// the paragraph limit, listening only while shown, and passwords that never
// reach the views; and the widget watcher.

#include "furnituretestsupport.h"
#include "testpeer/deadline.h"

#include <MelixGui/communicationdisplay.h>
#include <MelixGui/melixwidgetwatcher.h>
#include <MelixGui/trafficpasswordmasker.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

using furnituretest::child;
using melix::CommunicationDisplay;
using melix::MelixWidgetWatcher;

// Feeds text to the display's command and monitoring slots and reads back the plain text, colours
// and paragraph counts of the two views, which are found by object name. The form and record tests
// call the slots directly on a display without a system; the traffic tests put the display on a
// system connected to the scripted controller, where being shown decides what it receives. Masking
// is checked on whole texts, on a masker fed in pieces and on the display fed in records. A masker
// carries an unfinished telegram from one call to the next, so each cut starts with a fresh one.
// The watcher tests at the end need a plain widget only.
QTextEdit *commandView(const CommunicationDisplay &display)
{
    return child<QTextEdit>(&display, QStringLiteral("_CommunicationTextEditCommand"));
}

QTextEdit *monitoringView(const CommunicationDisplay &display)
{
    return child<QTextEdit>(&display, QStringLiteral("_CommunicationTextEditMonitoring"));
}

// Callers use the result unchecked, so the name has to match a button in the form exactly.
QPushButton *button(const CommunicationDisplay &display, const char *name)
{
    return child<QPushButton>(&display, QString::fromLatin1(name));
}

TEST(CommunicationDisplayForm, CustomCommandsAreHiddenAndViewsReadOnly)
{
    CommunicationDisplay display(nullptr);
    // isVisible() is false for any child of a window that is not shown. Without this the three
    // hidden checks would pass for any widget and the one for the Hold button would fail.
    display.show();
    EXPECT_FALSE(child<QLineEdit>(&display, QStringLiteral("_CommandLineEdit"))->isVisible());
    EXPECT_FALSE(button(display, "_SendButton")->isVisible());
    EXPECT_FALSE(button(display, "_OnlyCustomButtonCommand")->isVisible());
    EXPECT_TRUE(button(display, "_HoldButtonCommand")->isVisible());
    for (QTextEdit *view : {commandView(display), monitoringView(display)}) {
        EXPECT_TRUE(view->isReadOnly());
        EXPECT_EQ(view->document()->maximumBlockCount(), 200);
        EXPECT_EQ(view->minimumHeight(), 10);
    }
    EXPECT_EQ(child<QWidget>(&display, QStringLiteral("stackedWidget"))->property("StyleSheetRole"),
              QStringLiteral("TransparentWidget"));
    // 0 means no limit; the record tests below rely on this when they show a line of 500
    // characters whole.
    EXPECT_EQ(display.commandLineMaxLength(), 0);
    EXPECT_EQ(display.monitoringLineMaxLength(), 0);
}

TEST(CommunicationDisplayForm, SendOnlyApologises)
{
    CommunicationDisplay display(nullptr);
    // Has to exist before the slot runs, so that it is there for the message box the slot opens.
    furnituretest::MessageBoxAnswer box;
    display._sendCustomCommand();
    ASSERT_TRUE(box.done());
    EXPECT_EQ(box.title, QStringLiteral("Sorry"));
    EXPECT_EQ(box.text, QStringLiteral("Sorry, custom commands are not yet implemented"));
}

TEST(CommunicationDisplayForm, ToggleButtonsSwitchBetweenTheTwoPages)
{
    CommunicationDisplay display(nullptr);
    auto *stack = child<QStackedWidget>(&display, QStringLiteral("stackedWidget"));
    ASSERT_EQ(stack->currentIndex(), 0);
    // Each page has its own toggle button, so the way back uses a different button from the way
    // there.
    button(display, "_ToggleCmdMon")->click();
    EXPECT_EQ(stack->currentIndex(), 1);
    button(display, "_ToggleMonCmd")->click();
    EXPECT_EQ(stack->currentIndex(), 0);
    // Three flips from page 0 give 1, 0, 1. An odd number ends on the other page, so a slot that
    // did nothing would be noticed.
    display._toggleCommandOrMonitoringView();
    display._toggleCommandOrMonitoringView();
    display._toggleCommandOrMonitoringView();
    EXPECT_EQ(stack->currentIndex(), 1);
}

// The same text goes to both views but has two expected results, because the ellipsis differs:
// "..." on the command line and "...)" on the monitoring line.
struct CutCase
{
    const char *name;
    QString text;
    QString command;    // shown on the command line with limit 10
    QString monitoring; // shown on the monitoring line with limit 10
};

class LineCutTest : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(LineCutTest, LongLinesAreCutWithTheLinesEllipsis)
{
    const CutCase &c = GetParam();
    CommunicationDisplay display(nullptr);
    // Both limits are set before any text arrives, as the cut is made on the text handed to the
    // slot.
    display.setCommandLineMaxLength(10);
    display.setMonitoringLineMaxLength(10);
    // The first argument is the direction: false for text sent to the device, true for text
    // received from it.
    display._deviceCommunicationCommandLineSlot(false, c.text);
    display._deviceCommunicationMonitoringLineSlot(true, c.text);
    EXPECT_EQ(commandView(display)->toPlainText(), c.command);
    EXPECT_EQ(monitoringView(display)->toPlainText(), c.monitoring);
}

// The limit of 10 counts the line feed. Nine digits and a feed make 10 and stay whole; ten digits
// and a feed make 11, so the first 10 characters are kept, followed by the ellipsis and a feed.
// Lines are judged one by one: in the three-line case only the middle one is cut, after
// "(param-ref". A last line that is cut gains a feed it did not have, while a short one stays
// without.
INSTANTIATE_TEST_SUITE_P(
    CommunicationDisplay, LineCutTest,
    ::testing::Values(
        CutCase{"TenWithFeedIsWhole", "123456789\n", "123456789\n", "123456789\n"},
        CutCase{"ElevenIsCut", "1234567890\n", "1234567890...\n", "1234567890...)\n"},
        CutCase{"OnlyTheLongMiddleLine", "short\n(param-ref 'laser1:x)\nend\n",
                "short\n(param-ref...\nend\n", "short\n(param-ref...)\nend\n"},
        CutCase{"LongLastLineGetsItsFeed", "abcdefghijklmn", "abcdefghij...\n",
                "abcdefghij...)\n"},
        CutCase{"ShortLastLineStaysWithoutFeed", "abc", "abc", "abc"},
        CutCase{"EmptyTextInsertsNothing", "", "", ""}),
    [](const ::testing::TestParamInfo<CutCase> &info) { return std::string(info.param.name); });

TEST(CommunicationDisplayRecords, WithoutLimitTextIsShownWholeInItsColour)
{
    CommunicationDisplay display(nullptr);
    const QString longLine(500, QLatin1Char('x'));
    display._deviceCommunicationCommandLineSlot(false, QStringLiteral("(param-ref 'uptime)\n"));
    // Ends in a prompt without a line feed, which has to be shown as it came.
    display._deviceCommunicationCommandLineSlot(true, longLine + QStringLiteral("\n> "));
    QTextEdit *view = commandView(display);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("(param-ref 'uptime)\n") + longLine
                                       + QStringLiteral("\n> "));
    const QTextDocument *document = view->document();
    // Each line feed starts a new block, so block 0 is the sent command in blue and block 1 the
    // received line in dark red. Only the first fragment of a block is looked at, which is enough
    // where a block holds text of one direction.
    EXPECT_EQ(document->findBlockByNumber(0).begin().fragment().charFormat().foreground().color(),
              QColor(Qt::blue));
    EXPECT_EQ(document->findBlockByNumber(1).begin().fragment().charFormat().foreground().color(),
              QColor(Qt::darkRed));
}

TEST(CommunicationDisplayRecords, MarkupFromTheControllerIsShownAsText)
{
    CommunicationDisplay display(nullptr);
    // Inserted as HTML, the tags would be missing from toPlainText(); finding them there shows
    // that the text went in as plain text.
    display._deviceCommunicationMonitoringLineSlot(true, QStringLiteral("\"<b>label</b>\"\n"));
    EXPECT_EQ(monitoringView(display)->toPlainText(), QStringLiteral("\"<b>label</b>\"\n"));
}

// What arrives during Hold is not caught up on release, so after unchecking both buttons only the
// later "new" line appears in either view.
TEST(CommunicationDisplayRecords, HoldDropsRecordsInsteadOfKeepingThem)
{
    CommunicationDisplay display(nullptr);
    button(display, "_HoldButtonCommand")->setChecked(true);
    button(display, "_HoldButtonMonitoring")->setChecked(true);
    display._deviceCommunicationCommandLineSlot(false, QStringLiteral("held\n"));
    display._deviceCommunicationMonitoringLineSlot(true, QStringLiteral("held\n"));
    button(display, "_HoldButtonCommand")->setChecked(false);
    button(display, "_HoldButtonMonitoring")->setChecked(false);
    display._deviceCommunicationCommandLineSlot(false, QStringLiteral("new\n"));
    display._deviceCommunicationMonitoringLineSlot(true, QStringLiteral("new\n"));
    EXPECT_EQ(commandView(display)->toPlainText(), QStringLiteral("new\n"));
    EXPECT_EQ(monitoringView(display)->toPlainText(), QStringLiteral("new\n"));
}

// Each view has a Hold button of its own. With only the monitoring one checked, the command view
// goes on filling.
TEST(CommunicationDisplayRecords, HoldOfOneLineLeavesTheOtherRunning)
{
    CommunicationDisplay display(nullptr);
    button(display, "_HoldButtonMonitoring")->setChecked(true);
    display._deviceCommunicationCommandLineSlot(false, QStringLiteral("cmd\n"));
    display._deviceCommunicationMonitoringLineSlot(true, QStringLiteral("mon\n"));
    EXPECT_EQ(commandView(display)->toPlainText(), QStringLiteral("cmd\n"));
    EXPECT_TRUE(monitoringView(display)->toPlainText().isEmpty());
}

TEST(CommunicationDisplayRecords, TheTwoHundredAndFirstParagraphPushesOutTheFirst)
{
    CommunicationDisplay display(nullptr);
    // Each text ends in a feed that opens one more paragraph, so 201 texts would make 202
    // paragraphs, the last one empty. The limit of 200 drops the first two, p1 and p2, and leaves
    // p3 on top.
    for (int i = 1; i <= 201; ++i)
        display._deviceCommunicationCommandLineSlot(true, QStringLiteral("p%1\n").arg(i));
    const QTextDocument *document = commandView(display)->document();
    EXPECT_EQ(document->blockCount(), 200);
    EXPECT_EQ(document->firstBlock().text(), QStringLiteral("p3"))
        << "the last paragraph is the empty one after the final line feed";
    // The line feed in the search text keeps p10 or p100 from matching.
    EXPECT_FALSE(commandView(display)->toPlainText().contains(QStringLiteral("p1\n")));
}

struct MaskCase
{
    const char *name;
    QString text;
    QString shown;
};

class PasswordMaskTest : public ::testing::TestWithParam<MaskCase>
{
};

// The static function sees the whole text at once. The same cases are run again below in pieces,
// so a new case has to hold for both.
TEST_P(PasswordMaskTest, PasswordsAreReplaced)
{
    EXPECT_EQ(CommunicationDisplay::maskPasswords(GetParam().text), GetParam().shown);
}

// The text arriving in two pieces, cut anywhere, or character by character:
// put together, the masked pieces are the masked text.
TEST_P(PasswordMaskTest, PiecesCutAnywhereGiveTheSameText)
{
    const QString &text = GetParam().text;
    // Runs from 0 up to and including the text's length, so an empty first piece and an empty
    // second piece are tried as well: a text of 5 characters gives 6 cuts.
    for (int cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        melix::TrafficPasswordMasker masker;
        // Masked in a statement of its own. C++ does not fix the order in which the two operands
        // of + are evaluated, and the masker has to get the pieces in order.
        const QString first = masker.mask(text.left(cut));
        EXPECT_EQ(first + masker.mask(text.mid(cut)), GetParam().shown);
    }
    melix::TrafficPasswordMasker masker;
    QString shown;
    // The hardest split: each call sees one character, so command name, escapes and closing quote
    // must all be recognised from the state kept between calls.
    for (const QChar c : text)
        shown += masker.mask(QString(c));
    EXPECT_EQ(shown, GetParam().shown);
}

// The literal becomes four stars whatever its length, so an empty password looks like any other. A
// quote after a backslash does not end the literal, but one after two backslashes does, since
// those are one escaped backslash. A module prefix or the suffix of another level still counts as
// a password command, a longer name such as change-ulx does not. An unclosed literal is masked to
// the end and gets a closing quote. The name inside a string value starts no masking, and strings
// on the lines after a telegram stay readable.
INSTANTIATE_TEST_SUITE_P(
    CommunicationDisplay, PasswordMaskTest,
    ::testing::Values(
        MaskCase{"ChangeUl", "(exec 'change-ul 2 \"s3cret\")\n", "(exec 'change-ul 2 \"****\")\n"},
        MaskCase{"ChangeUlEmptyPasswordWithInput", "(exec 'change-ul 3 \"\")\n\n",
                 "(exec 'change-ul 3 \"****\")\n\n"},
        MaskCase{"ChangePassword", "(exec 'change-password \"new pw\")\n",
                 "(exec 'change-password \"****\")\n"},
        MaskCase{"ChangePasswordOfAnotherLevel", "(exec 'change-password-service \"pw\")\n",
                 "(exec 'change-password-service \"****\")\n"},
        MaskCase{"ChangePasswordWithLevel", "(exec 'change-password 3 \"pw\")\n",
                 "(exec 'change-password 3 \"****\")\n"},
        MaskCase{"BelowAModule", "(exec 'system:change-ul 1 \"a\")\n",
                 "(exec 'system:change-ul 1 \"****\")\n"},
        MaskCase{"EscapedQuotesAndBackslashes",
                 "(exec 'change-ul 1 \"a\\\"b\\\\\" )\n(param-ref 'uptime)\n",
                 "(exec 'change-ul 1 \"****\" )\n(param-ref 'uptime)\n"},
        MaskCase{"MonitoringLineTelegram", "(change-ul 0 \"xyz\\x81\")\n",
                 "(change-ul 0 \"****\")\n"},
        MaskCase{"EchoAfterAPrompt", "> (exec 'change-ul 2 \"pw\")\r\n0\n> ",
                 "> (exec 'change-ul 2 \"****\")\r\n0\n> "},
        MaskCase{"UnclosedLiteralIsMaskedToTheLineEnd", "(exec 'change-ul 2 \"pw",
                 "(exec 'change-ul 2 \"****\""},
        MaskCase{"OtherCommandsKeepTheirStrings", "(exec 'change-label \"pw\")\n",
                 "(exec 'change-label \"pw\")\n"},
        MaskCase{"ALongerNameIsAnotherCommand", "(exec 'change-ulx \"pw\")\n",
                 "(exec 'change-ulx \"pw\")\n"},
        MaskCase{"OnlyTheTelegramsLines",
                 "(exec 'change-ul 1 \"a\")\n\"b\"\n(exec 'change-password \"c\")\n\"d\"",
                 "(exec 'change-ul 1 \"****\")\n\"b\"\n(exec 'change-password \"****\")\n\"d\""},
        MaskCase{"StringValuesKeepTheirText", "(param-set! 'system-label \"change-ul \\\"x\\\"\")\n",
                 "(param-set! 'system-label \"change-ul \\\"x\\\"\")\n"}),
    [](const ::testing::TestParamInfo<MaskCase> &info) { return std::string(info.param.name); });

// A password telegram that reaches the display in two records, cut
// anywhere, with a record of the other direction between them: none of the
// password shows, on either line, in either direction.
TEST(CommunicationDisplayRecords, ATelegramInTwoRecordsIsMaskedWhole)
{
    const QString password = QStringLiteral("Tr0ub4dor");
    // The four combinations of line and direction. The received command line carries the echo
    // after a prompt, so there the telegram does not start the text.
    const struct
    {
        const char *name;
        bool monitoring;
        bool received;
        QString telegram;
    } streams[] = {
        {"command line, echo received", false, true,
         QStringLiteral("> (exec 'change-ul 2 \"Tr0ub4dor\")\r\n0\n> ")},
        {"command line, sent", false, false, QStringLiteral("(exec 'change-password \"Tr0ub4dor\")\n")},
        {"monitoring line, sent", true, false, QStringLiteral("(change-ul 2 \"Tr0ub4dor\")\n")},
        {"monitoring line, received", true, true, QStringLiteral("(change-ul 2 \"Tr0ub4dor\")\n0\n")},
    };
    for (const auto &stream : streams) {
        // Starts at 1 and stops before the full length, so both records hold text and the telegram
        // really is split.
        for (int cut = 1; cut < stream.telegram.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << stream.name << ", cut at " << cut);
            // A fresh display for each cut, so neither view text nor masking state is left over
            // from the previous one.
            CommunicationDisplay display(nullptr);
            const auto record = [&](bool received, const QString &text) {
                if (stream.monitoring)
                    display._deviceCommunicationMonitoringLineSlot(received, text);
                else
                    display._deviceCommunicationCommandLineSlot(received, text);
            };
            record(stream.received, stream.telegram.left(cut));
            // Falls between the two halves, so the display has to keep the unfinished telegram of
            // one direction apart from text of the other.
            record(!stream.received, QStringLiteral("(param-ref 'uptime)\n"));
            record(stream.received, stream.telegram.mid(cut));
            const QString shown = stream.monitoring ? monitoringView(display)->toPlainText()
                                                    : commandView(display)->toPlainText();
            // Exactly one set of stars: none would mean that the literal was missed, two that each
            // half was masked as a password of its own.
            EXPECT_EQ(shown.count(QStringLiteral("\"****\"")), 1) << shown.toStdString();
            // Looks for each run of three characters, so a leaked part is found as well as the
            // whole. The password has 9 characters, which gives 7 runs.
            for (int i = 0; i + 3 <= password.size(); ++i)
                EXPECT_FALSE(shown.contains(password.mid(i, 3))) << shown.toStdString();
        }
    }
}

// The start of a password telegram that arrived during Hold still hides the
// rest that arrives after it.
TEST(CommunicationDisplayRecords, ATelegramCutByHoldStaysMasked)
{
    CommunicationDisplay display(nullptr);
    button(display, "_HoldButtonCommand")->setChecked(true);
    display._deviceCommunicationCommandLineSlot(true, QStringLiteral("> (exec 'change-ul 2 \"Tr0u"));
    button(display, "_HoldButtonCommand")->setChecked(false);
    display._deviceCommunicationCommandLineSlot(true, QStringLiteral("b4dor\")\n0\n> "));
    // The stars belonged to the held record and were dropped with it. Of the second record, only
    // what follows the closing quote is shown.
    EXPECT_EQ(commandView(display)->toPlainText(), QStringLiteral(")\n0\n> "));
}

// The display against a system connected to the scripted controller.
class CommunicationTrafficTest : public furnituretest::DeviceFixture
{
protected:
    // The display goes first, while the system it listens to still exists; the base class then
    // takes down the rest.
    void TearDown() override
    {
        display.reset();
        furnituretest::DeviceFixture::TearDown();
    }

    // Looked up through the pool, so it works only while the pool still has its system.
    melix::NexalStringParameter *serialNumber() const
    {
        return pool->nexalObject<melix::NexalStringParameter>(QStringLiteral("serial-number"));
    }

    // Created by the tests themselves, because its order relative to connecting, showing and
    // deleting the system is what they examine.
    std::unique_ptr<CommunicationDisplay> display;
};

TEST_F(CommunicationTrafficTest, ShownDisplayShowsBothLinesInBothDirections)
{
    display = std::make_unique<CommunicationDisplay>(system.get());
    display->show();
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(serialNumber()->query());
    // The answer reaches the view through the event loop. Once it is there, the command sent
    // before it must be there too.
    ASSERT_TRUE(frameworktest::waitFor([&] {
        return commandView(*display)->toPlainText().contains(QStringLiteral("\"SN-4711\""));
    }));
    EXPECT_TRUE(commandView(*display)->toPlainText().contains(
        QStringLiteral("(param-ref 'serial-number)\n")));

    // A subscription gives traffic on the monitoring line in both directions: the "add" telegram
    // goes out and the pushed value comes back.
    ASSERT_TRUE(serialNumber()->subscribe(display.get(), nullptr, 100, 0.0));
    ASSERT_TRUE(frameworktest::waitFor([&] {
        const QString monitoring = monitoringView(*display)->toPlainText();
        return monitoring.contains(QStringLiteral("(add 'serial-number"))
               && monitoring.contains(QStringLiteral("SN-4711"));
    }));
}

TEST_F(CommunicationTrafficTest, HiddenDisplayShowsNothingOfTheTraffic)
{
    display = std::make_unique<CommunicationDisplay>(system.get());
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(serialNumber()->query());
    // Watches the system's own signal, so an empty view below means that the display did not
    // listen, not that there was no traffic.
    QSignalSpy traffic(system.get(), &melix::NexalSystem::plainDeviceCommunicationCommandLine);
    ASSERT_TRUE(serialNumber()->query());
    ASSERT_TRUE(traffic.wait(testpeer::kDeadlineMs));
    // The serial number's own reads are on the line: the round trip reads
    // another parameter.
    ASSERT_TRUE(melixtest::roundTrip(*system, QStringLiteral("uptime")));
    EXPECT_TRUE(commandView(*display)->toPlainText().isEmpty());

    // Shown twice with a hide between. If each show added a connection and hide did not remove it,
    // the next command would appear twice.
    display->show();
    display->hide();
    display->show();
    ASSERT_TRUE(serialNumber()->query());
    ASSERT_TRUE(frameworktest::waitFor([&] {
        return commandView(*display)->toPlainText().contains(QStringLiteral("SN-4711"));
    }));
    EXPECT_EQ(commandView(*display)->toPlainText().count(QStringLiteral("(param-ref 'serial-number)")), 1)
        << "one connection per signal, and nothing from while it was hidden";
}

TEST_F(CommunicationTrafficTest, PasswordsAreMaskedWhileTheControllerGetsThemUnchanged)
{
    // Set before the login, so the peer accepts this password for level 2.
    peer->setPassword(2, "Tr0ub4dor");
    display = std::make_unique<CommunicationDisplay>(system.get());
    display->show();
    ASSERT_TRUE(connectSystem());

    const melix::NexalRequestError result =
        system->changeUserLevel(2, QStringLiteral("Tr0ub4dor"));
    ASSERT_EQ(result.code(), 0) << result.text().toStdString();
    // The peer's record holds the telegram as it was sent. Masking concerns the views alone, and a
    // masked password here would make the login fail.
    EXPECT_TRUE(receivedOn(testpeer::Line::Command, "(exec 'change-ul 2 \"Tr0ub4dor\")"));
    EXPECT_TRUE(receivedOn(testpeer::Line::Monitor, "(change-ul 2 \"Tr0ub4dor\")"));
    EXPECT_EQ(peer->commandUserLevel(), 2);

    ASSERT_TRUE(frameworktest::waitFor([&] {
        return commandView(*display)->toPlainText().contains(
            QStringLiteral("(exec 'change-ul 2 \"****\")"));
    }));

    auto *changePassword = pool->nexalObject<melix::NexalCommand>(QStringLiteral("change-password"));
    ASSERT_NE(changePassword, nullptr);
    // Created before the command is sent, so that the response falls into the wait below.
    QSignalSpy response(changePassword, &melix::NexalCommand::responseReceived);
    changePassword->exec(QVariant(QStringLiteral("n3w-user")));
    ASSERT_TRUE(response.wait(testpeer::kDeadlineMs));
    EXPECT_TRUE(receivedOn(testpeer::Line::Command, "(exec 'change-password \"n3w-user\")"));
    EXPECT_TRUE(frameworktest::waitFor([&] {
        return commandView(*display)->toPlainText().contains(
            QStringLiteral("(exec 'change-password \"****\")"));
    }));

    // Taken after both telegrams were seen masked, so the text searched does contain them. Both
    // views are joined because the login uses both lines.
    const QString everything =
        commandView(*display)->toPlainText() + monitoringView(*display)->toPlainText();
    EXPECT_FALSE(everything.contains(QStringLiteral("Tr0ub4dor")));
    EXPECT_FALSE(everything.contains(QStringLiteral("n3w-user")));
}

TEST_F(CommunicationTrafficTest, DeletedSystemIsNoLongerListenedTo)
{
    display = std::make_unique<CommunicationDisplay>(system.get());
    display->show();
    // The pool lets go of the system before it is deleted, so it keeps no pointer to it.
    pool->setSystem(nullptr, 0);
    system.reset();
    // The display now outlives its system, and each show and hide has to cope with the system
    // being gone.
    display->hide();
    display->show();
    display->hide();
    SUCCEED() << "showing and hiding after the system is gone connects nothing and does not fail";
    EXPECT_TRUE(commandView(*display)->toPlainText().isEmpty());
}

TEST(MelixWidgetWatcher, ReportsShowAndHideAndTheInitialState)
{
    QStringList events; // outlives the widget, whose destruction still hides it
    QWidget widget;
    auto *watcher = new MelixWidgetWatcher(&widget);
    EXPECT_EQ(watcher->parent(), &widget);

    QObject::connect(watcher, &MelixWidgetWatcher::widgetShown, [&] { events << "shown"; });
    QObject::connect(watcher, &MelixWidgetWatcher::widgetHidden, [&] { events << "hidden"; });
    QObject::connect(watcher, &MelixWidgetWatcher::widgetVisibilityChanged,
                     [&](bool visible) { events << (visible ? "visible" : "invisible"); });

    // Reports the present state without any change having happened: a widget not yet shown counts
    // as hidden.
    watcher->emitVisibility();
    EXPECT_EQ(events, (QStringList{"hidden", "invisible"}));
    events.clear();

    widget.show();
    widget.hide();
    // The order is fixed: the signal for the direction comes first, then the one that carries the
    // flag.
    EXPECT_EQ(events, (QStringList{"shown", "visible", "hidden", "invisible"}));
    events.clear();

    widget.show();
    watcher->emitVisibility();
    // One pair comes from show() and one from emitVisibility(), which repeats a state already
    // reported.
    EXPECT_EQ(events, (QStringList{"shown", "visible", "shown", "visible"}));
}

TEST(MelixWidgetWatcher, GoesWithItsWidget)
{
    // A QPointer turns null when its object is deleted, so it can still be asked after the block
    // has destroyed the widget and, with it, its children.
    QPointer<MelixWidgetWatcher> watcher;
    {
        QWidget widget;
        watcher = new MelixWidgetWatcher(&widget);
    }
    EXPECT_TRUE(watcher.isNull());
}

} // namespace
