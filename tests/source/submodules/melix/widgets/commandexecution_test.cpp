// The generic command execution behind command buttons, against the scripted
// controller: confirmation, arguments (from the button or a dialog, with the
// remembered values), the wait dialog and the result boxes; the wait dialog
// ends when the reply comes, the line drops, the request is canceled or the
// waiting times out.

#include "boundformtest.h"
#include "testpeer/deadline.h"

#include <MelixWidgets/genericcommandargumentsdialog.h>
#include <MelixWidgets/genericcommandargumentswidget.h>
#include <MelixWidgets/genericcommandconfirmdialog.h>
#include <MelixWidgets/lockdialog.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/varianttodisplaytext.h>

#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalvoidresult.h>

#include "testpeer/modaldialoghelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace std::chrono_literals;
using testpeer::Line;
using testpeer::ModalDialogHelper;
using testpeer::Reply;
using testpeer::Verb;
using widgettest::waitFor;

namespace {

// What a message box showed.
struct ShownBox
{
    // The defaults stand for a box that was never answered. NoIcon and AutoText differ from the
    // icons and the plain-text format the tests expect, so a comparison fails if nothing was
    // recorded.
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
};

// Answers the next message box (optionally one whose text contains a part)
// with OK and remembers what it showed.
class BoxAnswer
{
public:
    // The helper is armed as soon as this object exists, so a test creates it before the click
    // that leads to the box. It answers one box; a test that expects two needs two objects. The
    // lambda keeps a pointer to this object, which therefore has to stay where it was created.
    explicit BoxAnswer(const QString &textPart = QString(), int timeoutMs = testpeer::kDeadlineMs)
        : m_helper(
            [this](QWidget *w) {
                // The static cast relies on the filter below, which lets only widgets through that
                // qobject_cast has recognised as a QMessageBox.
                auto *box = static_cast<QMessageBox *>(w);
                shown.title = box->windowTitle();
                shown.text = box->text();
                shown.icon = box->icon();
                shown.format = box->textFormat();
                // Accepting ends the box, so it comes last, after its contents have been copied.
                box->accept();
            },
            [textPart](QWidget *w) {
                auto *box = qobject_cast<QMessageBox *>(w);
                // An empty part matches any message box. A given part keeps the helper away from
                // other boxes, which matters where one test sees two of them, such as the time-out
                // box and the late result.
                return box && (textPart.isEmpty() || box->text().contains(textPart));
            },
            timeoutMs)
    {
    }
    bool done() const { return m_helper.done(); }

    // Declared before the helper, whose callback writes here: it is constructed earlier and
    // destroyed later, so the callback finds it alive for the helper's whole lifetime.
    ShownBox shown;

private:
    ModalDialogHelper m_helper;
};

// Records the wait dialog while it is shown, without closing it.
class WaitDialogWatch
{
public:
    WaitDialogWatch()
        : m_helper(
            [this](QWidget *w) {
                // Text and title are copied right away because the dialog may be gone by the time
                // a test compares them. The dialog is not answered here; the code under test has
                // to end it.
                dialog = static_cast<LockDialog *>(w);
                text = dialog->text();
                title = dialog->windowTitle();
            },
            ModalDialogHelper::ofType<LockDialog>())
    {
    }
    bool seen() const { return m_helper.done(); }

    // Becomes null when the dialog is destroyed. Tests wait for that to see that the dialog was
    // deleted and not just hidden.
    QPointer<LockDialog> dialog;
    QString text;
    QString title;

private:
    ModalDialogHelper m_helper;
};

// Any modal dialog that shows up is rejected and noted.
class NoDialogExpected
{
public:
    // There is no type filter, so the guard reacts to whichever modal widget the helper hands it.
    // Rejecting the dialog keeps an unexpected one from blocking the test in its own event loop;
    // the test then fails on dialogShown(). A modal widget that is not a QDialog is noted but left
    // open.
    NoDialogExpected()
        : m_helper([](QWidget *w) {
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
        })
    {
    }
    bool dialogShown() const { return m_helper.done(); }

private:
    ModalDialogHelper m_helper;
};

// The fixture adds the form with the command button to what the base class provides: the scripted
// controller (peer), the system, the integration pool, the handler and the log. A test usually
// scripts the reply, arms its dialog helpers, clicks the button and then waits for what the
// controller received or what a box showed.
class CommandExecution : public widgettest::BoundFormTest
{
protected:
    // A command button for the path in a form, bound and (optionally)
    // connected.
    MelixCommandButton *boundButton(const QString &path, bool connect = true)
    {
        // The form owns the button. The path is set before the integration, while texts and the
        // arguments source may still be set on the returned button afterwards, as most tests do.
        auto *button = new MelixCommandButton(&form);
        button->setObjectName(QStringLiteral("commandButton"));
        button->setNexalObjectName(path);
        melix::integrateMelixObjects(&form, pool.get());
        if (connect) {
            // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this
            // method returns a pointer. A test therefore goes on after a failure here and usually
            // fails again further down.
            EXPECT_TRUE(connectSystem());
            EXPECT_TRUE(waitFor([&] { return button->isEnabled(); }));
        }
        return button;
    }

    // Waits, while the event loop (and with it the device layer) runs, for
    // the controller to have carried out that many executions.
    bool executionsReach(std::size_t count) const
    {
        // The controller's list grows over the whole test, so the count is the total so far: after
        // a second click a test waits for 2, not for 1.
        return waitFor([&] { return peer->executions().size() >= count; });
    }

    melix::NexalCommand *command(const QString &path) const
    {
        return find<melix::NexalCommand>(path);
    }

    static bool anyWaitDialogVisible()
    {
        // Dialogs are windows even when they have a parent, so the search goes over the top-level
        // widgets and not over the children of the form. A wait dialog that is hidden but not yet
        // deleted does not count.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<LockDialog *>(widget) && widget->isVisible())
                return true;
        }
        return false;
    }

    QWidget form;
};

// ---- display text of results -------------------------------------------------------

TEST(VariantToDisplayText, TextsByType)
{
    // One row of the table below holds a void result, so the type is registered before the table
    // is built.
    melix::registerNexalVoidResultType();
    struct Case
    {
        QVariant value;
        // Precision, format and strip shape the text of floating-point values; the rows of other
        // types pass the neutral -1, 'f' and false.
        int precision;
        char format;
        bool strip;
        QString expected;
    };
    // With precision -1, 2.5 gets six decimals. Stripping removes trailing zeros and then a bare
    // point, so 3.000000 becomes 3, but it must leave the zeros of 1500 and those before an
    // exponent alone. In the last row the text has 1002 UTF-16 units with the pair at positions
    // 998 and 999 counted from 0; cutting after 999 units would split it, so only 998 are kept
    // before the ellipsis.
    const std::vector<Case> cases = {
        {QVariant(true), -1, 'f', false, QStringLiteral("true")},
        {QVariant(false), -1, 'f', false, QStringLiteral("false")},
        {QVariant(-42), -1, 'f', false, QStringLiteral("-42")},
        {QVariant(2.5), -1, 'f', false, QStringLiteral("2.500000")},
        {QVariant(2.5), 2, 'f', false, QStringLiteral("2.50")},
        {QVariant(2.5), -1, 'f', true, QStringLiteral("2.5")},
        {QVariant(3.0), -1, 'f', true, QStringLiteral("3")},
        {QVariant(1500.0), 0, 'f', true, QStringLiteral("1500")},
        {QVariant(1.5e10), 3, 'e', true, QStringLiteral("1.500e+10")},
        {QVariant(QStringLiteral("<b>text</b>")), -1, 'f', false, QStringLiteral("<b>text</b>")},
        {QVariant(QByteArray("\x01\x02")), -1, 'f', false, QStringLiteral("<Binary Data>")},
        {melix::nexalVoidResult(), -1, 'f', false, QStringLiteral("No Return Value")},
        {QVariant(qint64(5)), -1, 'f', false, QStringLiteral("<Unknown Data-Type>")},
        {QVariant(), -1, 'f', false, QStringLiteral("<Unknown Data-Type>")},
        {QVariant(QVariantList{1, 2}), -1, 'f', false, QStringLiteral("<Unknown Data-Type>")},
        // A text from the controller is shown with at most 1000 characters:
        // beyond that its first 999 and an ellipsis, a surrogate pair kept whole.
        {QVariant(QString(1000, QLatin1Char('x'))), -1, 'f', false, QString(1000, QLatin1Char('x'))},
        {QVariant(QString(1001, QLatin1Char('x'))), -1, 'f', false, QString(999, QLatin1Char('x')) + QChar(0x2026)},
        {QVariant(QString(13 << 20, QLatin1Char('x'))), -1, 'f', false, QString(999, QLatin1Char('x')) + QChar(0x2026)},
        {QVariant(QString(998, QLatin1Char('x')) + QString::fromUcs4(U"\U0001F600") + QLatin1String("yy")), -1, 'f',
         false, QString(998, QLatin1Char('x')) + QChar(0x2026)},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the streamed text tells which row
    // failed.
    for (const Case &c : cases)
        EXPECT_EQ(variantToDisplayText(c.value, c.precision, c.format, c.strip), c.expected)
            << c.expected.toStdString();
}

// ---- the command button ---------------------------------------------------------------

TEST(CommandButton, DocumentationTextListsTheSettingsAndTheArgumentProperties)
{
    MelixCommandButton button;
    button.setNexalObjectName(QStringLiteral("laser1:dl:store"));
    button.setAskThisBeforeExec(QStringLiteral("Sure?"));
    button.setShowSuccessResultValue(true);
    button.setArgumentsSource(GenericCommandExecutionArgumentsSource::SENDER_PROPERTIES);
    // Settings without a value keep their line with nothing after the colon, so the layout of the
    // text does not depend on what is configured.
    const QString head = QStringLiteral(
        "Command: laser1:dl:store\n\nAskThisBeforeExec: Sure?\nLockDialogText: \n"
        "ResultMessageError: \nResultMessageWarning: \nResultMessageSuccess: \n"
        "ShowSuccessResultValue: Yes\nArgumentsSource: SENDER_PROPERTIES");
    EXPECT_EQ(button.property("DocumentationInfoText").toString(), head);

    // Without CommandArgument0 no argument lines appear.
    button.setProperty("CommandArgument1", QStringLiteral("abc"));
    EXPECT_EQ(button.property("DocumentationInfoText").toString(), head);
    // The order of setting does not matter: CommandArgument1 was there first and shows up as soon
    // as CommandArgument0 closes the gap before it. The text follows the properties at the time it
    // is read.
    button.setProperty("CommandArgument0", 5);
    EXPECT_EQ(button.property("DocumentationInfoText").toString(),
              head + QStringLiteral("\n\nCommandArgument0: 5\nCommandArgument1: abc"));
}

TEST(CommandButton, DefaultsAndAClickOnADisabledButtonEmitsNothing)
{
    MelixCommandButton button;
    EXPECT_EQ(button.nexalObjectName(), QStringLiteral("none"));
    // Read by property name and compared as plain numbers, so both a renamed property and a
    // changed numeric value of an enumeration are noticed here.
    EXPECT_EQ(button.property("IntegrationFailedActions").toInt(), 9);
    EXPECT_EQ(button.property("DisconnectedActions").toInt(), 9);
    EXPECT_EQ(button.property("NoAccessActions").toInt(), 9);
    EXPECT_EQ(button.property("ExecutableActions").toInt(), 16);
    EXPECT_EQ(button.property("ArgumentsSource").toInt(), 0);

    // The spy counts over the whole test. The first click raises the count to 1; the click on the
    // disabled button has to leave it there.
    QSignalSpy exec(&button, &MelixCommandButton::exec);
    button.click();
    EXPECT_EQ(exec.count(), 1);
    // The state is handed to the button directly, without a system. With the default actions,
    // Disconnected disables the button and Executable enables it again.
    button.commandStateChanged(MelixObjectCommandStates::Disconnected);
    EXPECT_FALSE(button.isEnabled());
    button.click();
    EXPECT_EQ(exec.count(), 1);
    // A state outside 0..3 changes nothing; RESET changes nothing either.
    button.commandStateChanged(MelixObjectCommandStates::State(4));
    // The button was disabled before the unknown state came in, so staying disabled shows that the
    // state was not taken for an executable one.
    EXPECT_FALSE(button.isEnabled());
    button.commandStateChanged(MelixObjectCommandStates::Executable);
    EXPECT_TRUE(button.isEnabled());
}

TEST_F(CommandExecution, WithoutTextsTheCommandRunsWithoutAnyDialog)
{
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:dl:store"));
    // Armed after the binding and before the click, so it covers everything the click and the
    // response could open.
    NoDialogExpected guard;
    button->click();
    ASSERT_TRUE(executionsReach(1));
    // The response arrives and is reported to nobody.
    auto *store = command(QStringLiteral("laser1:dl:store"));
    QSignalSpy responses(store, &melix::NexalCommand::responseByReqId);
    ASSERT_TRUE(responses.wait(testpeer::kDeadlineMs));
    // A box would open only after the response has been delivered. Another exchange with the
    // controller gives a dialog that should not exist the time to appear before the guard is
    // asked.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_FALSE(guard.dialogShown());
    EXPECT_EQ(handler->pendingExecutionCount(), 0);
}

TEST_F(CommandExecution, ConfirmsWaitsAndReportsTheResultValue)
{
    // The result is given in the form it has on the line, with its quotation marks. They belong to
    // the encoding and are missing from the value in the box; the markup inside is kept to show
    // that it is not interpreted.
    peer->setCommandResult("system-summary", "\"all <b>fine</b>\"");
    // The delay leaves time for the wait dialog to be seen before the reply ends it. The last
    // argument limits the script to one execution; later ones get the ordinary reply again.
    peer->script(Verb::Exec, "system-summary", Reply::normal().after(300ms), 1);
    MelixCommandButton *button = boundButton(QStringLiteral("system-summary"));
    button->setAskThisBeforeExec(QStringLiteral("Read the summary?"));
    button->setLockDialogText(QStringLiteral("Reading the summary"));
    button->setResultMessageSuccess(QStringLiteral("Summary read"));
    button->setShowSuccessResultValue(true);

    QString confirmTitle;
    QString confirmText;
    QStringList confirmButtons;
    // The confirmation runs inside click(), so its answer has to be prepared beforehand; without
    // it the click would wait for a user. The three helpers can be armed together because each one
    // accepts only its own kind of dialog.
    ModalDialogHelper confirm(
        [&](QWidget *w) {
            confirmTitle = w->windowTitle();
            confirmText = w->findChild<QLabel *>()->text();
            // The ampersand that marks a keyboard shortcut is removed, so the comparison does not
            // depend on whether a button text carries one.
            for (QAbstractButton *b : w->findChild<QDialogButtonBox *>()->buttons())
                confirmButtons.append(b->text().remove(QLatin1Char('&')));
            static_cast<QDialog *>(w)->accept();
        },
        ModalDialogHelper::ofType<melix::GenericCommandConfirmDialog>());
    WaitDialogWatch wait;
    BoxAnswer result;
    button->click();

    ASSERT_TRUE(confirm.done());
    EXPECT_EQ(confirmTitle, QStringLiteral("'system-summary' execution"));
    EXPECT_EQ(confirmText, QStringLiteral("Read the summary?"));
    EXPECT_TRUE(confirmButtons.contains(QStringLiteral("Execute")));
    EXPECT_TRUE(confirmButtons.contains(QStringLiteral("Cancel")));

    // No waiting is needed: the wait dialog comes up within click(), right after the confirmation
    // has been accepted.
    ASSERT_TRUE(wait.seen());
    EXPECT_EQ(wait.text, QStringLiteral("Reading the summary"));
    EXPECT_EQ(wait.title, QStringLiteral("Waiting for command execution"));

    // The box opens after the delivery of the response, which ended the wait.
    ASSERT_TRUE(waitFor([&] { return result.done(); }));
    EXPECT_EQ(result.shown.icon, QMessageBox::Information);
    EXPECT_EQ(result.shown.title, QStringLiteral("'system-summary' command execution"));
    // The text is the configured message, a blank line and the value in single quotes.
    EXPECT_EQ(result.shown.text, QStringLiteral("Summary read\n\nResult: 'all <b>fine</b>'"));
    // The controller's text is shown as it is.
    EXPECT_EQ(result.shown.format, Qt::PlainText);
    // The dialog is deleted from the event loop and may outlive its closing for a moment, so the
    // test waits for the pointer to become null.
    EXPECT_TRUE(waitFor([&] { return wait.dialog.isNull(); }));
    EXPECT_EQ(handler->pendingExecutionCount(), 0);
}

TEST_F(CommandExecution, AResultValueAloneIsTheWholeText)
{
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:dl:lock:select-lockpoint"));
    button->setShowSuccessResultValue(true);
    button->setArgumentsSource(GenericCommandExecutionArgumentsSource::SENDER_PROPERTIES);
    button->setProperty("CommandArgument0", 2);
    peer->setCommandResult("laser1:dl:lock:select-lockpoint", "7");
    BoxAnswer result;
    button->click();
    ASSERT_TRUE(waitFor([&] { return result.done(); }));
    // No success message is configured, but the value is wanted, so a box still opens. The
    // separator is added to the empty message all the same, which gives the two leading line
    // breaks.
    EXPECT_EQ(result.shown.text, QStringLiteral("\n\nResult: '7'"));
}

TEST_F(CommandExecution, WarningsAndErrorsAreReportedWithTheirNumbers)
{
    struct Case
    {
        Reply reply;
        QMessageBox::Icon icon;
        QString text;
    };
    // The sign of the number decides between the kinds: 5 is positive and gives a warning, -7 is
    // negative and gives an error. The first reply is written as a raw line, from which 5 becomes
    // the number and the rest the message.
    const std::vector<Case> cases = {
        {Reply::line("Error: 5 almost done"), QMessageBox::Warning,
         QStringLiteral("Careful\n\nWarning-Nr: 5\nWarning-Msg: almost done")},
        {Reply::error(-7, "it broke"), QMessageBox::Critical,
         QStringLiteral("Failed\n\nError-Nr: -7\nError-Msg: it broke")},
    };
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:dl:store"));
    // All three messages are set to different texts, so a response sorted into the wrong kind
    // shows the wrong text instead of none.
    button->setResultMessageError(QStringLiteral("Failed"));
    button->setResultMessageWarning(QStringLiteral("Careful"));
    button->setResultMessageSuccess(QStringLiteral("Stored"));
    for (const Case &c : cases) {
        peer->script(Verb::Exec, "laser1:dl:store", c.reply, 1);
        // A fresh helper for each pass, since one helper answers one box. It is armed before the
        // click and gone before the next reply is scripted.
        BoxAnswer result;
        button->click();
        ASSERT_TRUE(waitFor([&] { return result.done(); }));
        EXPECT_EQ(result.shown.icon, c.icon);
        // The result title uses only the last part of the path, store from laser1:dl:store. The
        // titles of the confirmation and of the arguments dialog carry the full path.
        EXPECT_EQ(result.shown.title, QStringLiteral("'store' command execution"));
        EXPECT_EQ(result.shown.text, c.text);
    }
    // The scripted replies are used up, so this click gets the ordinary success reply and the
    // third message.
    BoxAnswer success;
    button->click();
    ASSERT_TRUE(waitFor([&] { return success.done(); }));
    EXPECT_EQ(success.shown.icon, QMessageBox::Information);
    EXPECT_EQ(success.shown.text, QStringLiteral("Stored"));
}

TEST_F(CommandExecution, ResponsesWithoutAConfiguredMessageShowNothing)
{
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:dl:store"));
    // Only the success message is set while the reply is an error. The success text must not stand
    // in for the missing error message.
    button->setResultMessageSuccess(QStringLiteral("Stored"));
    peer->script(Verb::Exec, "laser1:dl:store", Reply::error(-7, "it broke"), 1);
    NoDialogExpected guard;
    button->click();
    // The pending record ends with the response, so a count of 0 tells that an error without a box
    // has still been dealt with.
    ASSERT_TRUE(waitFor([&] { return handler->pendingExecutionCount() == 0; }));
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_FALSE(guard.dialogShown());
}

TEST_F(CommandExecution, CancellingTheConfirmationExecutesNothing)
{
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:dl:store"));
    button->setAskThisBeforeExec(QStringLiteral("Store?"));
    button->setLockDialogText(QStringLiteral("Storing"));
    ModalDialogHelper cancel(ModalDialogHelper::reject(),
                             ModalDialogHelper::ofType<melix::GenericCommandConfirmDialog>());
    button->click();
    ASSERT_TRUE(cancel.done());
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(handler->pendingExecutionCount(), 0);
    EXPECT_FALSE(anyWaitDialogVisible());
    // Something else runs afterwards: the line had its chance.
    command(QStringLiteral("laser1:save"))->exec();
    ASSERT_TRUE(receivedOn(Line::Command, "(exec 'laser1:save"));
    EXPECT_EQ(peer->received(Line::Command).find("laser1:dl:store"), std::string::npos);
}

TEST_F(CommandExecution, SenderPropertiesAreTheArgumentsUpToTheFirstGap)
{
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:dl:lock:select-lockpoint"));
    // Replaces the name given by boundButton, because the log message names the sender and the
    // test looks for exactly this name.
    button->setObjectName(QStringLiteral("selectButton"));
    button->setArgumentsSource(GenericCommandExecutionArgumentsSource::SENDER_PROPERTIES);
    // Collection starts at 0 and stops at the missing CommandArgument1, so the list is just 3 and
    // the 9 is ignored. The command takes one argument, so the counts match and no warning is due.
    button->setProperty("CommandArgument0", 3);
    button->setProperty("CommandArgument2", 9);
    button->click();
    ASSERT_TRUE(executionsReach(1));
    EXPECT_EQ(peer->executions().front().arguments, "3");
    EXPECT_TRUE(log.withText(QStringLiteral("Command 'laser1:dl:lock:select-lockpoint' will be "
                                            "executed with arguments from sender properties "
                                            "(from 'selectButton'), but command count differs"))
                    .empty());

    // Without the properties: executed as collected, with a Warning.
    button->setProperty("CommandArgument0", QVariant());
    button->click();
    ASSERT_TRUE(executionsReach(2));
    EXPECT_EQ(peer->executions().back().arguments, "");
    const auto warnings = log.withText(
        QStringLiteral("Command 'laser1:dl:lock:select-lockpoint' will be executed with arguments "
                       "from sender properties (from 'selectButton'), but command count differs"),
        melix::LogMessage::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front().details(), QStringLiteral("Command:1 SenderProperties:0"));
}

TEST_F(CommandExecution, ACommandWithArgumentsRunWithoutWarns)
{
    // The arguments source keeps its default, NONE. The mismatch is only logged and does not stop
    // the execution; the controller still gets the command.
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:dl:lock:select-lockpoint"));
    button->click();
    ASSERT_TRUE(executionsReach(1));
    const auto warnings =
        log.withText(QStringLiteral("Command 'laser1:dl:lock:select-lockpoint' has arguments, but "
                                    "will be executed without"),
                     melix::LogMessage::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front().details(),
              QStringLiteral("GenericCommandExecutionArgumentsSource::NONE"));
}

TEST_F(CommandExecution, ArgumentsFromTheDialogAreSentAndOfferedAgain)
{
    // The remembered values are shared by the whole program and keyed by the pointer to the
    // command. Entries of an earlier test could otherwise be offered here, for instance if a new
    // command got the address of a deleted one.
    melix::GenericCommandArgumentsWidget::lastCommandArguments().clear();
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:config:save"));
    button->setArgumentsSource(GenericCommandExecutionArgumentsSource::USER_DIALOG);
    button->setAskThisBeforeExec(QStringLiteral("Save the configuration?"));

    QString title;
    QString label;
    // A text no dialog would offer, so an empty field that was really read can be told from a
    // callback that never ran.
    QString offered = QStringLiteral("not asked");
    auto fillIn = [&](QWidget *w) {
        title = w->windowTitle();
        // The first label of the dialog is the question; the labels of the inputs come after it.
        label = w->findChild<QLabel *>()->text();
        auto *form = w->findChild<QFormLayout *>();
        auto *name = qobject_cast<QLineEdit *>(form->itemAt(0, QFormLayout::FieldRole)->widget());
        offered = name->text();
        name->setText(QStringLiteral("my setup"));
        static_cast<QDialog *>(w)->accept();
    };
    {
        // The block ends both helpers before the second dialog further down. The guard has no type
        // filter and could reject that dialog before its own helper has read it.
        ModalDialogHelper dialog(fillIn,
                                 ModalDialogHelper::ofType<melix::GenericCommandArgumentsDialog>());
        // No separate confirmation follows the dialog.
        NoDialogExpected noConfirmation;
        button->click();
        ASSERT_TRUE(dialog.done());
        ASSERT_TRUE(executionsReach(1));
        EXPECT_FALSE(noConfirmation.dialogShown());
    }
    EXPECT_EQ(title, QStringLiteral("'laser1:config:save' execution"));
    EXPECT_EQ(label, QStringLiteral("Save the configuration?"));
    EXPECT_EQ(offered, QString());
    // A text argument is quoted on the line, which keeps the space inside it from separating two
    // arguments.
    EXPECT_EQ(peer->executions().front().arguments, "\"my setup\"");

    // The second time the dialog offers the first entry; cancelling runs
    // nothing.
    ModalDialogHelper again(
        [&](QWidget *w) {
            auto *form = w->findChild<QFormLayout *>();
            offered = qobject_cast<QLineEdit *>(form->itemAt(0, QFormLayout::FieldRole)->widget())
                          ->text();
            static_cast<QDialog *>(w)->reject();
        },
        ModalDialogHelper::ofType<melix::GenericCommandArgumentsDialog>());
    button->click();
    ASSERT_TRUE(again.done());
    EXPECT_EQ(offered, QStringLiteral("my setup"));
    ASSERT_TRUE(melixtest::roundTrip(*system));
    // Still only the execution from the first dialog.
    EXPECT_EQ(peer->executions().size(), 1u);
    EXPECT_EQ(handler->pendingExecutionCount(), 0);
}

TEST_F(CommandExecution, TheArgumentsWidgetHasOneInputPerType)
{
    melix::GenericCommandArgumentsWidget::lastCommandArguments().clear();
    auto *calibration = command(QStringLiteral("laser1:dl:motor:calibration:set"));
    ASSERT_NE(calibration, nullptr);
    melix::GenericCommandArgumentsWidget widget(calibration);
    auto *form = widget.findChild<QFormLayout *>();
    // One row per parameter of the command. This is asserted because the lines below reach into
    // the rows without checking that an item exists.
    ASSERT_EQ(form->rowCount(), 5);
    auto *label = qobject_cast<QLabel *>(form->itemAt(0, QFormLayout::LabelRole)->widget());
    EXPECT_EQ(label->text(), QStringLiteral("a"));
    auto *a = qobject_cast<QDoubleSpinBox *>(form->itemAt(0, QFormLayout::FieldRole)->widget());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->decimals(), 5);
    // A spin box starts with a small default range and silently limits what is entered. The full
    // range of a double is set so that no argument is changed on the way.
    EXPECT_EQ(a->maximum(), 1.7976931348623157e308);
    EXPECT_EQ(a->minimum(), -1.7976931348623157e308);
    a->setValue(1.25);
    const QList<QVariant> values = widget.arguments();
    ASSERT_EQ(values.size(), 5);
    EXPECT_EQ(values.at(0).userType(), QMetaType::Double);
    // 1.25 needs two of the five decimals and has an exact binary form, so the exact comparison
    // holds.
    EXPECT_EQ(values.at(0).toDouble(), 1.25);

    auto *select = command(QStringLiteral("laser1:dl:lock:select-lockpoint"));
    melix::GenericCommandArgumentsWidget integer(select);
    auto *index = qobject_cast<QSpinBox *>(
        integer.findChild<QFormLayout *>()->itemAt(0, QFormLayout::FieldRole)->widget());
    ASSERT_NE(index, nullptr);
    // Written as a subtraction because 2147483648 does not fit into an int, so the lowest value
    // cannot be written as a negated int literal.
    EXPECT_EQ(index->minimum(), -2147483647 - 1);
    EXPECT_EQ(index->maximum(), 2147483647);
    index->setValue(-12);
    // No dialog was accepted and nothing was executed, yet the next widget offers -12: the
    // remembering is done by the arguments widget itself, not by the code that runs the command.
    EXPECT_EQ(integer.arguments(), QList<QVariant>{QVariant(-12)});
    // A remembered value is offered, converted to the input's type.
    melix::GenericCommandArgumentsWidget offered(select);
    EXPECT_EQ(qobject_cast<QSpinBox *>(
                  offered.findChild<QFormLayout *>()->itemAt(0, QFormLayout::FieldRole)->widget())
                  ->value(),
              -12);
}

TEST_F(CommandExecution, PasswordsAreTypedHiddenAndNeverRemembered)
{
    melix::GenericCommandArgumentsWidget::lastCommandArguments().clear();
    // Not connected here, because boundButton would expect the button to be enabled right after
    // connecting. This test changes the user level first and only then waits for the button.
    MelixCommandButton *button = boundButton(QStringLiteral("change-password"), false);
    button->setArgumentsSource(GenericCommandExecutionArgumentsSource::USER_DIALOG);
    ASSERT_TRUE(connectSystem());
    ASSERT_EQ(system->changeUserLevel(2, QString()).code(), 0);
    ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }));

    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QString offeredPassword = QStringLiteral("not asked");
    int offeredLevel = -1;
    // Builds a callback for a given password. The inner lambda copies the password, since the
    // parameter is gone when the callback runs; the recorded values are locals of the test and are
    // captured by reference.
    auto fillIn = [&](const QString &password) {
        return [&, password](QWidget *w) {
            auto *form = w->findChild<QFormLayout *>();
            auto *level = qobject_cast<QSpinBox *>(form->itemAt(0, QFormLayout::FieldRole)->widget());
            auto *secret =
                qobject_cast<QLineEdit *>(form->itemAt(1, QFormLayout::FieldRole)->widget());
            // The offered values are read before the fields are overwritten.
            offeredLevel = level->value();
            offeredPassword = secret->text();
            echo = secret->echoMode();
            level->setValue(3);
            secret->setText(password);
            static_cast<QDialog *>(w)->accept();
        };
    };
    {
        ModalDialogHelper dialog(fillIn(QStringLiteral("s3cret")),
                                 ModalDialogHelper::ofType<melix::GenericCommandArgumentsDialog>());
        button->click();
        ASSERT_TRUE(dialog.done());
    }
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(offeredPassword, QString());
    // Waits for the path and not for a number of executions, as the change of the user level above
    // may have left executions of its own in the list.
    ASSERT_TRUE(waitFor([&] {
        const auto executions = peer->executions();
        return !executions.empty() && executions.back().path == "change-password";
    }));
    EXPECT_EQ(peer->executions().back().arguments, "3 \"s3cret\"");
    auto *changePassword = command(QStringLiteral("change-password"));
    // The password keeps its place in the remembered list with an empty text. Two arguments give
    // two entries, so the positions still match the inputs the next time.
    EXPECT_EQ(melix::GenericCommandArgumentsWidget::lastCommandArguments().value(changePassword),
              (QList<QVariant>{QVariant(3), QVariant(QString())}));

    // The level is offered again, the password is not.
    ModalDialogHelper again(fillIn(QStringLiteral("other")),
                            ModalDialogHelper::ofType<melix::GenericCommandArgumentsDialog>());
    button->click();
    ASSERT_TRUE(again.done());
    EXPECT_EQ(offeredLevel, 3);
    EXPECT_EQ(offeredPassword, QString());
}

TEST_F(CommandExecution, AnExecutionThatCannotStartReportsTheInternalError)
{
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:dl:lock:select-lockpoint"));
    button->setArgumentsSource(GenericCommandExecutionArgumentsSource::SENDER_PROPERTIES);
    // No device value can carry a point.
    button->setProperty("CommandArgument0", QPoint(1, 2));
    button->setLockDialogText(QStringLiteral("Selecting"));
    button->setResultMessageError(QStringLiteral("Selecting failed"));
    BoxAnswer box;
    button->click();
    // Asserted without waiting: this box opens inside click(), unlike the boxes for responses,
    // which need the event loop first.
    ASSERT_TRUE(box.done());
    EXPECT_EQ(box.shown.title, QStringLiteral("Command execution error"));
    // There is no reply and so no number: the text has a single line break and the message only.
    EXPECT_EQ(box.shown.text, QStringLiteral("Selecting failed\nError-Msg: Internal Error"));
    EXPECT_EQ(box.shown.icon, QMessageBox::Critical);
    // Neither a pending record nor a wait dialog may stay behind, because no response will ever
    // come to end them.
    EXPECT_EQ(handler->pendingExecutionCount(), 0);
    EXPECT_FALSE(anyWaitDialogVisible());
}

// ---- the wait dialog -----------------------------------------------------------------------

TEST(WaitDialog, TheUserCannotCloseIt)
{
    LockDialog dialog(nullptr);
    dialog.setText(QStringLiteral("Working"));
    dialog.show();
    // A key press reaches the dialog reliably only once its window is shown on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // Escape would reject an ordinary QDialog, so the wait dialog has to swallow it.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    // The attempt to close is refused, which close() reports as false, and opens the box asking
    // for patience instead.
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    QMessageBox *box = dialog.pleaseWaitBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Please wait"));
    EXPECT_EQ(box->text(), QStringLiteral("Please wait until the process has finished"));
    EXPECT_EQ(box->parentWidget(), &dialog);

    // Closing it (as a response does) closes the box as well.
    QPointer<QMessageBox> guard(box);
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
}

TEST_F(CommandExecution, AWaitDialogClosesWhenTheLineDropsAndSaysWhy)
{
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:dl:store"));
    button->setLockDialogText(QStringLiteral("Storing"));
    peer->script(Verb::Exec, "laser1:dl:store", Reply::dropConnection(), 1);
    WaitDialogWatch wait;
    BoxAnswer reason;
    button->click();
    ASSERT_TRUE(wait.seen());
    ASSERT_TRUE(waitFor([&] { return reason.done(); }));
    EXPECT_EQ(reason.shown.title, QStringLiteral("'store' command execution"));
    // Whichever the program learns first, the failed request or the closed
    // connection, it tells.
    EXPECT_TRUE(
        reason.shown.text.startsWith(QStringLiteral("The command did not finish.\n\nError-Nr: "))
        || reason.shown.text
               == QStringLiteral("The connection to the controller was closed before the "
                                 "command finished. The program no longer waits for it."))
        << reason.shown.text.toStdString();
    // The dialog has to go whichever of the two texts was shown.
    EXPECT_TRUE(waitFor([&] { return wait.dialog.isNull(); }));
    EXPECT_FALSE(system->isConnected());
}

TEST_F(CommandExecution, AWaitDialogStopsWaitingAfterTheTimeOut)
{
    // In milliseconds; the text of the box gives the same time as 0.3 seconds. The reply is held
    // back for 1500 ms, so the time-out comes clearly first.
    handler->setWaitDialogTimeout(300);
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:dl:store"));
    button->setLockDialogText(QStringLiteral("Storing"));
    button->setResultMessageSuccess(QStringLiteral("Stored at last"));
    peer->script(Verb::Exec, "laser1:dl:store", Reply::normal().after(1500ms), 1);
    WaitDialogWatch wait;
    // The text part ties this helper to the time-out box, so it cannot take the result box that
    // follows by mistake.
    BoxAnswer reason(QStringLiteral("has not answered"));
    button->click();
    ASSERT_TRUE(wait.seen());
    ASSERT_TRUE(waitFor([&] { return reason.done(); }));
    EXPECT_EQ(reason.shown.icon, QMessageBox::Warning);
    EXPECT_EQ(reason.shown.text,
              QStringLiteral("The controller has not answered the command within 0.3 seconds. "
                             "The program no longer waits for it."));
    EXPECT_TRUE(waitFor([&] { return wait.dialog.isNull(); }));
    // The late reply is still reported.
    BoxAnswer late(QStringLiteral("Stored at last"));
    ASSERT_TRUE(waitFor([&] { return late.done(); }));
    EXPECT_EQ(handler->pendingExecutionCount(), 0);
}

TEST_F(CommandExecution, ACanceledRequestClosesTheWaitDialog)
{
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:dl:store"));
    button->setLockDialogText(QStringLiteral("Storing"));
    // A slow request on the line keeps the store queued behind it.
    peer->script(Verb::Exec, "laser1:save", Reply::normal().after(800ms), 1);
    command(QStringLiteral("laser1:save"))->exec();
    // The slow request has to be on the line before the button is clicked; only then is the store
    // sure to wait in the queue, where it can still be canceled.
    ASSERT_TRUE(receivedOn(Line::Command, "(exec 'laser1:save"));

    // While the wait dialog is shown, the same command is queued again: the
    // queue cancels the waiting request.
    ModalDialogHelper requeue(
        [&](QWidget *) { command(QStringLiteral("laser1:dl:store"))->exec(); },
        ModalDialogHelper::ofType<LockDialog>());
    BoxAnswer reason;
    button->click();
    ASSERT_TRUE(requeue.done());
    ASSERT_TRUE(waitFor([&] { return reason.done(); }));
    // No error message is configured, yet a box appears. After a wait dialog the user is told
    // about a failure in any case, with a general sentence in place of the missing message;
    // without a wait dialog the same setting shows nothing.
    EXPECT_EQ(reason.shown.icon, QMessageBox::Critical);
    EXPECT_EQ(reason.shown.text,
              QStringLiteral("The command did not finish.\n\nError-Nr: -26\nError-Msg: Request "
                             "canceled"));
    EXPECT_FALSE(anyWaitDialogVisible());
}

TEST_F(CommandExecution, ALostConnectionClosesTheWaitDialog)
{
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:dl:store"));
    button->setLockDialogText(QStringLiteral("Storing"));
    // No reply comes to this request, so only the announced end of the connection can close the
    // wait dialog.
    peer->script(Verb::Exec, "laser1:dl:store", Reply::silence(), 1);
    // The system announces the end of the connection before any reply (a
    // disconnect queued behind the silent request could not do so).
    ModalDialogHelper disconnect(
        [&](QWidget *) {
            // The slot is called by name, with the argument type its signature has. The handler
            // lives in the same thread, so the call is carried out before invokeMethod returns.
            // The line itself stays open, which leaves the request unanswered.
            QMetaObject::invokeMethod(handler, "nexalSystemConnectionToggled", Q_ARG(bool, false));
        },
        ModalDialogHelper::ofType<LockDialog>());
    BoxAnswer reason(QStringLiteral("The program no longer waits"));
    button->click();
    ASSERT_TRUE(disconnect.done());
    ASSERT_TRUE(waitFor([&] { return reason.done(); }));
    EXPECT_EQ(reason.shown.text,
              QStringLiteral("The connection to the controller was closed before the command "
                             "finished. The program no longer waits for it."));
    EXPECT_FALSE(anyWaitDialogVisible());
    // The record stays for a reply that might still come; the line ends now.
    EXPECT_EQ(handler->pendingExecutionCount(), 1);
    // Dropping the line makes the silent request fail. That failure is the response which removes
    // the record.
    peer->drop(Line::Command);
    ASSERT_TRUE(waitFor([&] { return handler->pendingExecutionCount() == 0; }));
}

// ---- boxes after the delivery ----------------------------------------------------------------

// A result box waits for the user in an event loop of its own: it opens once
// the delivery of the response is over. Receivers connected after the
// handler hear the response before the box is there.
TEST_F(CommandExecution, TheResultBoxOpensAfterTheResponseHasBeenDelivered)
{
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:dl:store"));
    button->setResultMessageError(QStringLiteral("Failed"));
    peer->script(Verb::Exec, "laser1:dl:store", Reply::error(-7, "it broke"), 1);
    BoxAnswer result;
    button->click();
    // The handler listens to the command from the click on; this receiver
    // comes after it.
    std::vector<bool> boxSeenAtDelivery;
    // Receivers are called in the order of their connection, so this one runs after the handler.
    // Had the handler opened the box directly, its event loop would have answered the box first
    // and true would be recorded here.
    QObject::connect(command(QStringLiteral("laser1:dl:store")), &melix::NexalCommand::responseByReqId,
                     &form, [&] { boxSeenAtDelivery.push_back(result.done()); });
    ASSERT_TRUE(waitFor([&] { return result.done(); }));
    // Comparing with a list of one entry also checks that the response was delivered exactly once.
    EXPECT_EQ(boxSeenAtDelivery, std::vector<bool>{false});
    EXPECT_EQ(result.shown.text, QStringLiteral("Failed\n\nError-Nr: -7\nError-Msg: it broke"));
}

// The main window (the box's parent) and the handler go while a result box
// waits for its answer, as when the program ends: the box goes with its
// parent and nothing of either is touched afterwards.
TEST_F(CommandExecution, TheMainWindowAndTheHandlerDeletedWhileAResultBoxIsOpen)
{
    auto *mainWindow = new QWidget;
    // Set before the click, so that the result box gets this window as its parent.
    pool->setMainWindow(mainWindow);
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:dl:store"));
    button->setResultMessageSuccess(QStringLiteral("Stored"));
    QPointer<QMessageBox> seen;
    ModalDialogHelper close(
        [&](QWidget *w) {
            seen = static_cast<QMessageBox *>(w);
            EXPECT_EQ(seen->parentWidget(), mainWindow);
            // The box is a child of the main window and is deleted with it, while its own event
            // loop is still running. The code that opened it must not use the box or the handler
            // once that loop returns.
            delete mainWindow;
            delete handler;
            // Cleared so that the fixture is not left with a pointer to the deleted handler.
            handler = nullptr;
        },
        ModalDialogHelper::ofType<QMessageBox>());
    button->click();
    ASSERT_TRUE(waitFor([&] { return close.done(); }));
    EXPECT_TRUE(seen.isNull());
    // A modal widget left behind would block the input of the tests that follow.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The box for an execution that stops waiting because the connection went
// opens once the delivery of the connection change is over, not inside it.
TEST_F(CommandExecution, TheBoxOfALostConnectionOpensAfterItsDelivery)
{
    MelixCommandButton *button = boundButton(QStringLiteral("laser1:dl:store"));
    button->setLockDialogText(QStringLiteral("Storing"));
    peer->script(Verb::Exec, "laser1:dl:store", Reply::silence(), 1);
    BoxAnswer reason(QStringLiteral("The program no longer waits"));
    // Starts as true, so the false expected below can only come from the callback.
    bool boxSeenWhenTheDeliveryReturned = true;
    ModalDialogHelper lose(
        [&](QWidget *) {
            QMetaObject::invokeMethod(handler, "nexalSystemConnectionToggled", Q_ARG(bool, false));
            // Read right after the direct call returns, before control goes back to the event
            // loop. A box opened inside the delivery would already have been answered by then.
            boxSeenWhenTheDeliveryReturned = reason.done();
        },
        ModalDialogHelper::ofType<LockDialog>());
    button->click();
    ASSERT_TRUE(lose.done());
    EXPECT_FALSE(boxSeenWhenTheDeliveryReturned);
    ASSERT_TRUE(waitFor([&] { return reason.done(); }));
    EXPECT_FALSE(anyWaitDialogVisible());
    // Ends the silent request, so that its record is gone before the fixture is taken down.
    peer->drop(Line::Command);
    ASSERT_TRUE(waitFor([&] { return handler->pendingExecutionCount() == 0; }));
}

} // namespace
