// The lock wizard's laser step against the scripted controller: the starting
// state written after the lock check and the backup, the boxes and answers,
// the busy laser whose starting state follows its idle push, and the later
// pass that keeps the first backup.

#include "lockwizardfixture.h"
#include "testpeer/modaldialoghelper.h"

#include <LockWizard/pagelaserselection.h>

#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>

#include <QComboBox>
#include <QDateTime>
#include <QPointer>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

using lockwizardtest::Answer;
using lockwizardtest::BoxAnswerer;
using lockwizardtest::LockWizardTest;
using testpeer::Reply;
using testpeer::Verb;

namespace {

// The description with the parameter left out of every type of that name.
QByteArray removeParameterFromType(QByteArray xml, const QByteArray &type, const QByteArray &parameter)
{
    const QByteArray open = "<xtypedef name=\"" + type + "\">";
    const QByteArray line = "<param name=\"" + parameter + "\"";
    for (int at = xml.indexOf(open); at >= 0; at = xml.indexOf(open, at + 1)) {
        const int end = xml.indexOf("</xtypedef>", at);
        const int param = xml.indexOf(line, at);
        if (param < 0 || param > end)
            continue;
        xml.remove(param, xml.indexOf("/>", param) + 2 - param);
    }
    return xml;
}

std::string testName(std::string name)
{
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The starting state in the order it is written; the Zorf selection only
// where the laser's lock has one, the relock output by the DFB option.
std::vector<std::string> startingStateWrites(bool zorfSelection, bool dfb)
{
    std::vector<std::string> writes = {
        "set laser1:recorder:enabled #f",
        "set laser1:dl:lock:lock-enabled #f",
        "set laser1:dl:lock:pid1:enabled #f",
        "set laser1:dl:lock:pid2:enabled #f",
        "set laser1:scan:enabled #t",
        "set laser1:scope:variant 0",
        "set laser1:scope:channel1:signal 100",
        "set laser1:scope:channel2:signal 30",
    };
    if (zorfSelection)
        writes.push_back("set laser1:dl:lock:zorf-selection 0");
    for (const char *write : {"set laser1:dl:lock:type 1", "set laser1:dl:lock:spectrum-input-channel 0",
                              "set laser1:dl:lock:lock-without-lockpoint #f", "set laser1:dl:lock:hold #f",
                              "set laser1:dl:lock:pid-selection 3", "set laser1:dl:lock:window:enabled #f",
                              "set laser1:dl:lock:relock:enabled #f"})
        writes.push_back(write);
    writes.push_back(dfb ? "set laser1:dl:lock:relock:output-channel 56"
                         : "set laser1:dl:lock:relock:output-channel 50");
    return writes;
}

std::string lastInputOf(const testpeer::ScriptedController &peer, const std::string &path)
{
    std::string input;
    for (const testpeer::Execution &execution : peer.executions())
        if (execution.path == path)
            input = execution.input;
    return input;
}

struct LaserStepCase
{
    const char *name;
    bool lockEnabled;   // the lock is closed when the step asks
    bool answerYes;     // the answer to "Lock already enabled"
    bool busy;          // the laser is busy when the step asks
    bool dfb;           // a DFB head
    bool zorfSelection; // the laser's lock has a Zorf selection
    bool secondPass;    // a pass after an earlier one for the same laser
    bool finishes;      // the expected answer
};

std::ostream &operator<<(std::ostream &stream, const LaserStepCase &c) { return stream << c.name; }

class LaserStepTest : public LockWizardTest, public ::testing::WithParamInterface<LaserStepCase>
{
protected:
    QByteArray deviceDescriptionXml() const override
    {
        QByteArray xml = LockWizardTest::deviceDescriptionXml();
        if (!GetParam().zorfSelection)
            xml = removeParameterFromType(xml, "laser-lock", "zorf-selection");
        return xml;
    }
};

} // namespace

TEST_P(LaserStepTest, WritesTheStartingStateAfterTheLockCheckAndTheBackup)
{
    const LaserStepCase c = GetParam();
    ASSERT_EQ(find(QStringLiteral("laser1:dl:lock:zorf-selection")) != nullptr, c.zorfSelection);
    peer->setValue("laser1:dl:lock:lock-enabled", c.lockEnabled ? "#t" : "#f");
    peer->setValue("laser1:busy", c.busy ? "#t" : "#f");
    peer->setCommandOutputBytes("laser1:config:export", "first backup");
    peer->setCommandResult("laser1:config:apply", "#t");
    useSession(c.dfb ? QStringLiteral("1:DFB") : QStringLiteral("1:DL*"), 1);

    PageLaserSelection page(session.get());
    page.setupPage();
    ASSERT_TRUE(commandLineSettled());
    peer->clearTraffic();

    BoxAnswerer boxes;
    if (c.secondPass) {
        // The first pass takes the backup; the second must keep it.
        boxes.answers[QStringLiteral("Lock already enabled")] = QMessageBox::Yes;
        ASSERT_TRUE(finish(&page).successful);
        ASSERT_TRUE(commandLineSettled());
        peer->setCommandOutputBytes("laser1:config:export", "second backup");
        peer->setValue("laser1:dl:lock:lock-enabled", c.lockEnabled ? "#t" : "#f"); // closed again
        peer->clearTraffic();
        boxes.boxes.clear();
    }
    boxes.answers[QStringLiteral("Lock already enabled")] = c.answerYes ? QMessageBox::Yes : QMessageBox::No;

    const Answer answer = finish(&page);
    ASSERT_TRUE(answer.came());
    EXPECT_EQ(answer.count, 1);
    EXPECT_EQ(answer.successful, c.finishes);
    if (c.lockEnabled) {
        ASSERT_EQ(boxes.titles(), QStringList{QStringLiteral("Lock already enabled")});
        const BoxAnswerer::Box &box = boxes.boxes.front();
        EXPECT_EQ(box.text, QStringLiteral("The Lock is already enabled (closed). If you proceed, it will be "
                                           "disabled (opened) in the next step."));
        EXPECT_EQ(box.informativeText, QStringLiteral("Do you really want to continue?"));
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
    } else {
        EXPECT_TRUE(boxes.boxes.empty());
    }
    ASSERT_TRUE(commandLineSettled());

    const bool wrote = c.finishes && !c.busy;
    EXPECT_EQ(writes(), wrote ? startingStateWrites(c.zorfSelection, c.dfb) : std::vector<std::string>());
    // The backup is taken on the first pass for the laser only, the busy
    // flag read with it; a refused step takes neither.
    const bool refused = c.lockEnabled && !c.answerYes;
    const int backups = !c.secondPass && !refused ? 1 : 0;
    EXPECT_EQ(receivedCount("(exec 'laser1:config:retrieve"), backups);
    EXPECT_EQ(receivedCount("(exec 'laser1:config:export"), backups);
    EXPECT_EQ(receivedCount("(param-ref 'laser1:busy)"), backups);
    EXPECT_EQ(page.isSwitchOffDeferred(), c.finishes && c.busy);
    EXPECT_EQ(session->isLaserBusy(), c.busy);

    if (c.finishes && c.busy) {
        // Idle pushed (the setup page's lamp keeps the flag monitored): the
        // starting state follows, without a second answer.
        QSignalSpy answers(&page, &LockWizardPage::pageFinished);
        QObject lamp;
        find<melix::NexalBoolParameter>(QStringLiteral("laser1:busy"))->subscribe(&lamp, nullptr, 100, 0.0);
        ASSERT_TRUE(subscribed("laser1:busy"));
        push("laser1:busy", "#f");
        ASSERT_TRUE(waitFor([&] { return !page.isLaserBusy(); }));
        ASSERT_TRUE(commandLineSettled());
        EXPECT_EQ(writes(), startingStateWrites(c.zorfSelection, c.dfb));
        EXPECT_FALSE(page.isSwitchOffDeferred());
        EXPECT_FALSE(session->isLaserBusy());
        EXPECT_TRUE(answers.isEmpty());
    }

    if (c.secondPass) {
        // Cancelling later restores the configuration of before the first pass.
        QSignalSpy restored(session.get(), &LockWizardSessionData::configRestoreFinished);
        session->restoreConfiguration();
        ASSERT_TRUE(waitFor([&] { return !restored.isEmpty(); }));
        EXPECT_TRUE(restored.first().at(0).toBool());
        EXPECT_EQ(lastInputOf(*peer, "laser1:config:import"), "first backup");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaserStepTest,
    ::testing::Values(
        //            name                              lock   yes    busy   dfb    zorf   2nd    finishes
        LaserStepCase{"open lock, DL, Zorf", false, false, false, false, true, false, true},
        LaserStepCase{"open lock, DL, no Zorf", false, false, false, false, false, false, true},
        LaserStepCase{"open lock, DFB, Zorf", false, false, false, true, true, false, true},
        LaserStepCase{"open lock, DFB, no Zorf", false, false, false, true, false, false, true},
        LaserStepCase{"closed lock, answer yes", true, true, false, false, true, false, true},
        LaserStepCase{"closed lock, answer no", true, false, false, false, true, false, false},
        LaserStepCase{"busy laser, DL", false, false, true, false, true, false, true},
        LaserStepCase{"busy laser, DFB without Zorf", false, false, true, true, false, false, true},
        LaserStepCase{"second pass", false, false, false, false, true, true, true},
        LaserStepCase{"second pass, closed lock, yes", true, true, false, true, true, true, true},
        LaserStepCase{"second pass, closed lock, no", true, false, false, false, true, true, false},
        LaserStepCase{"second pass, busy", false, false, true, false, true, true, true}),
    [](const ::testing::TestParamInfo<LaserStepCase> &info) { return testName(info.param.name); });

TEST_F(LockWizardTest, LaserStepShowsALockReadErrorWithCodeAndTextAndMayBeRepeated)
{
    // The controller's text is shown as it is, never as markup.
    peer->script(Verb::ParamRef, "laser1:dl:lock:lock-enabled", Reply::error(-10, "<b>not</b> readable"), 1);
    useSession(QStringLiteral("1:DL*"), 1);
    PageLaserSelection page(session.get());
    page.setupPage();

    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    bool hasParent = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    testpeer::ModalDialogHelper box(
        [&](QWidget *widget) {
            auto *messageBox = static_cast<QMessageBox *>(widget);
            title = messageBox->windowTitle();
            text = messageBox->text();
            format = messageBox->textFormat();
            hasParent = messageBox->parentWidget() == &page;
            icon = messageBox->icon();
            messageBox->accept();
        },
        testpeer::ModalDialogHelper::ofType<QMessageBox>());
    const Answer failed = finish(&page);
    ASSERT_TRUE(failed.came());
    EXPECT_EQ(failed.count, 1);
    EXPECT_FALSE(failed.successful);
    EXPECT_EQ(title, QStringLiteral("Error"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(hasParent);
    EXPECT_EQ(text, QStringLiteral("The lock-enabled-parameter returned an error (ErrorNr.: -10 - ErrorMsg.: "
                                   "<b>not</b> readable), please try again."));
    EXPECT_EQ(format, Qt::PlainText);
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(requests().empty());

    // Next again: the read answers now and the step goes through.
    const Answer passed = finish(&page);
    EXPECT_TRUE(passed.successful);
    EXPECT_EQ(passed.count, 1);
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(receivedCount("(exec 'laser1:config:export"), 1);
    EXPECT_EQ(writes(), startingStateWrites(true, false));
}

// The question about a closed lock waits for the user in an event loop of its
// own: it opens once the delivery of the lock state is over.
TEST_F(LockWizardTest, LaserStepAsksAboutAClosedLockAfterTheStateHasBeenDelivered)
{
    peer->setValue("laser1:dl:lock:lock-enabled", "#t");
    useSession(QStringLiteral("1:DL*"), 1);
    PageLaserSelection page(session.get());
    page.setupPage();
    ASSERT_TRUE(commandLineSettled());
    auto *lockEnabled = find<melix::NexalBoolParameter>(QStringLiteral("laser1:dl:lock:lock-enabled"));
    ASSERT_NE(lockEnabled, nullptr);
    BoxAnswerer boxes;
    boxes.answers[QStringLiteral("Lock already enabled")] = QMessageBox::No;
    QSignalSpy answers(&page, &LockWizardPage::pageFinished);
    page.finishPage();
    emit lockEnabled->valueChanged(true, QDateTime::currentDateTime(), melix::NexalRequestError(),
                                   melix::NexalParameterRequestType::GET);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(answers.isEmpty());
    ASSERT_TRUE(waitFor([&] { return answers.count() == 1; }));
    EXPECT_FALSE(answers.first().at(0).toBool());
    EXPECT_EQ(boxes.titles(), QStringList{QStringLiteral("Lock already enabled")});
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(answers.count(), 1);
    EXPECT_TRUE(writes().empty());
}

// The step deleted while its question waits for the answer (the wizard
// closed): the box goes with it, no answer comes and nothing is written.
TEST_F(LockWizardTest, LaserStepDeletedWhileItsQuestionIsOpen)
{
    peer->setValue("laser1:dl:lock:lock-enabled", "#t");
    useSession(QStringLiteral("1:DL*"), 1);
    auto page = std::make_unique<PageLaserSelection>(session.get());
    page->setupPage();
    ASSERT_TRUE(commandLineSettled());
    QSignalSpy answers(page.get(), &LockWizardPage::pageFinished);
    QPointer<QMessageBox> seen;
    testpeer::ModalDialogHelper close(
        [&](QWidget *w) {
            seen = static_cast<QMessageBox *>(w);
            page.reset();
        },
        testpeer::ModalDialogHelper::ofType<QMessageBox>());
    page->finishPage();
    ASSERT_TRUE(waitFor([&] { return close.done(); }));
    EXPECT_TRUE(seen.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_TRUE(writes().empty());
}

TEST_F(LockWizardTest, LaserStepWithoutLaserFailsWithItsBoxAndSendsNothing)
{
    useSession(QStringLiteral("1:DL*"), -1);
    PageLaserSelection page(session.get());
    page.setupPage();
    EXPECT_EQ(page.laserComboBox()->count(), 1);
    QSignalSpy answers(&page, &LockWizardPage::pageFinished);

    BoxAnswerer boxes;
    page.finishPage();
    ASSERT_EQ(answers.count(), 1); // inside the call
    EXPECT_FALSE(answers.first().at(0).toBool());
    ASSERT_EQ(boxes.titles(), QStringList{QStringLiteral("Lock Wizard")});
    EXPECT_EQ(boxes.boxes.front().text, QStringLiteral("There is no laser with lock option available."));
    EXPECT_EQ(boxes.boxes.front().icon, QMessageBox::Information);
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(receivedCount("lock-enabled"), 0);
}

TEST_F(LockWizardTest, LaserStepRestoresThePreviousLaserFirst)
{
    peer->setCommandOutputBytes("laser1:config:export", "laser one");
    peer->setCommandOutputBytes("laser2:config:export", "laser two");
    peer->setCommandResult("laser2:config:apply", "#t");
    useSession(QStringLiteral("1:DL* 2:DL*"), 1);
    PageLaserSelection page(session.get()); // offers laser 1
    page.setupPage();

    // The session worked on laser 2 before and holds its backup.
    session->setLaser(2);
    QSignalSpy backedUp(session.get(), &LockWizardSessionData::configBackupFinished);
    session->backupConfiguration();
    ASSERT_TRUE(waitFor([&] { return !backedUp.isEmpty(); }));
    ASSERT_TRUE(backedUp.first().at(0).toBool());
    ASSERT_TRUE(commandLineSettled());
    peer->clearTraffic();

    const Answer answer = finish(&page);
    EXPECT_TRUE(answer.successful);
    EXPECT_EQ(answer.count, 1);
    EXPECT_EQ(session->laser(), 1);
    EXPECT_EQ(lastInputOf(*peer, "laser2:config:import"), "laser two");

    // Laser 2 is restored before laser 1 is looked at, then laser 1 is
    // backed up and set to the starting state.
    const std::vector<std::string> sent = requests();
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 5),
              (std::vector<std::string>{"set laser2:dl:lock:lock-enabled #f", "laser2:config:import",
                                        "laser2:config:apply", "laser1:config:retrieve", "laser1:config:export"}));
    const std::string traffic = peer->received(testpeer::Line::Command);
    EXPECT_GT(traffic.find("(param-ref 'laser1:dl:lock:lock-enabled)"), traffic.find("(exec 'laser2:config:apply"));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(writes(1), startingStateWrites(true, false));
}

TEST_F(LockWizardTest, LaserStepFailsSilentlyWhenThePreviousLaserCannotBeRestored)
{
    useSession(QStringLiteral("1:DL* 2:DL*"), 1);
    PageLaserSelection page(session.get());
    page.setupPage();
    session->setLaser(2); // no backup of laser 2: its restore answers false

    BoxAnswerer boxes;
    const Answer answer = finish(&page);
    ASSERT_TRUE(answer.came());
    EXPECT_FALSE(answer.successful);
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(receivedCount("(param-ref 'laser1:dl:lock:lock-enabled)"), 0);
    EXPECT_EQ(session->laser(), 2);
}

TEST_F(LockWizardTest, LaserStepFailsOnAFailedBackupAndTakesItAgainOnTheNextPass)
{
    peer->script(Verb::Exec, "laser1:config:export", Reply::error(-13, "invalid value"), 1);
    peer->setCommandOutputBytes("laser1:config:export", "taken later");
    peer->setCommandResult("laser1:config:apply", "#t");
    useSession(QStringLiteral("1:DL*"), 1);
    PageLaserSelection page(session.get());
    page.setupPage();

    const Answer failed = finish(&page);
    ASSERT_TRUE(failed.came());
    EXPECT_FALSE(failed.successful);
    EXPECT_EQ(failed.count, 1);
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(writes().empty());

    // None is held: Next takes the backup anew.
    const Answer passed = finish(&page);
    EXPECT_TRUE(passed.successful);
    EXPECT_EQ(passed.count, 1);
    EXPECT_EQ(receivedCount("(exec 'laser1:config:export"), 2);
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(writes(), startingStateWrites(true, false));

    QSignalSpy restored(session.get(), &LockWizardSessionData::configRestoreFinished);
    session->restoreConfiguration();
    ASSERT_TRUE(waitFor([&] { return !restored.isEmpty(); }));
    EXPECT_EQ(lastInputOf(*peer, "laser1:config:import"), "taken later");
}
