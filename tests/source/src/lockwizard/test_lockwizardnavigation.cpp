// The wizard's navigation against the scripted controller with its real
// pages (and the stand-in tuning program behind the optimisation page): the
// lock check after the introduction, the hidden laser step, both tuning paths
// through to Finish with their Back targets, the candidates tool on the
// lock-point page, the final-page buttons, and Cancel with its restore.

#include "lockwizardfixture.h"

#include <Gainlor/gainlorclient.h>
#include <LockWizard/lockwizard.h>
#include <LockWizard/pagetuningselection.h>

#include <MelixPlot/melixplot.h>
#include <SignalDisplay/quorixmonitor.h>

#include "testpeer/gainlorstandin.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>

using lockwizardtest::BoxAnswerer;
using lockwizardtest::LockWizardTest;
using lockwizardtest::waitFor;
using testpeer::GainlorStandIn;

namespace {

using Requests = std::vector<std::string>;

// A progress frame of the tuning program for a stage ("analysis-progress" or
// "optimization-progress"); status 1 running, 2 finished successfully.
QByteArray progress(const char *stage, int percent, int status, const char *text)
{
    return GainlorStandIn::frame("{\"jsonrpc\": \"2.0\", \"method\": \"" + QByteArray(stage)
                                 + "\", \"params\": {\"progress-percent\": " + QByteArray::number(percent)
                                 + ", \"status\": " + QByteArray::number(status) + ", \"message\": \"" + text
                                 + "\"}}");
}

const QString ResetText =
    QStringLiteral("The Lock Wizard will be closed and all parameters will be reset to their initial values.");
const QString BusyText = QStringLiteral("The Lock Wizard will be closed but the parameters cannot be reset to their "
                                        "initial values, because of ongoing optimization.");

bool contains(const Requests &requests, const std::string &request)
{
    return std::find(requests.begin(), requests.end(), request) != requests.end();
}

class NavigationTest : public LockWizardTest
{
protected:
    void SetUp() override
    {
        LockWizardTest::SetUp();
        if (HasFatalFailure())
            return;
        peer->setCommandOutputBytes("laser1:config:export", "[laser1]\nexported=1\n");
        peer->setCommandResult("laser1:config:apply", "#t");
    }

    void TearDown() override
    {
        wizard.reset();
        LockWizardTest::TearDown();
    }

    void makeWizard(const QString &model = QStringLiteral("1:DL*"), int laser = 1)
    {
        wizard = std::make_unique<LockWizard>(systemModel(model), system.get(), laser, nullptr);
        wizard->show();
        EXPECT_TRUE(commandLineSettled());
    }

    int current() const { return wizard->pagesStack()->currentIndex(); }
    bool idleOn(int index) const
    {
        return current() == index && wizard->next()->isEnabled() && wizard->back()->isEnabled();
    }
    bool waitForPage(int index) const
    {
        return waitFor([&] { return idleOn(index); });
    }

    // Next on the introduction, through the hidden laser step, to page 2.
    void toLaserSetup()
    {
        ASSERT_EQ(current(), 0);
        wizard->next()->click();
        ASSERT_TRUE(waitForPage(2));
        ASSERT_TRUE(commandLineSettled());
    }

    // Shows the page as if the user had got there; the moves from it are
    // what the test looks at.
    void jumpTo(int index)
    {
        wizard->pagesStack()->setCurrentIndex(index);
        wizard->back()->setVisible(index != 0);
    }

    // Passes the tuning-selection page with the choice: page 8 for
    // automatic, page 10 for manual.
    void passTuningSelection(bool automatic)
    {
        jumpTo(7);
        auto *combo = wizard->wizardPages().at(7)->findChild<QComboBox *>();
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(automatic ? 1 : 0);
        wizard->next()->click();
        ASSERT_TRUE(waitForPage(automatic ? 8 : 10));
        ASSERT_TRUE(commandLineSettled());
    }

    // On page 9: Start pressed and heard by the tuning program, which then
    // reports both stages finished successfully; the page shows the last
    // report. Next may go on from here.
    void optimize(GainlorStandIn &standIn)
    {
        ASSERT_EQ(current(), 9);
        LockWizardPage *page = wizard->wizardPages().at(9);
        auto *client = page->findChild<GainlorClient *>();
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(waitFor([&] { return client->isAvailable(); }));
        auto *start = page->findChild<QPushButton *>(QStringLiteral("startButton"));
        ASSERT_NE(start, nullptr);
        start->click();
        ASSERT_TRUE(waitFor([&] { return standIn.methods().contains(QStringLiteral("start")); }));
        ASSERT_TRUE(standIn.send(progress("analysis-progress", 50, 1, "Analysing")));
        ASSERT_TRUE(standIn.send(progress("analysis-progress", 100, 2, "Analysis done")));
        ASSERT_TRUE(standIn.send(progress("optimization-progress", 50, 1, "Optimizing")));
        ASSERT_TRUE(standIn.send(progress("optimization-progress", 100, 2, "Optimization done")));
        auto *status = page->findChild<QLineEdit *>(QStringLiteral("statusEdit"));
        ASSERT_NE(status, nullptr);
        ASSERT_TRUE(waitFor([&] { return status->text() == QStringLiteral("Optimization done"); }));
        EXPECT_EQ(standIn.error(), QString());
    }

    std::unique_ptr<LockWizard> wizard;
};

} // namespace

TEST_F(NavigationTest, HeadWithoutDiodeLaserIsClosedAfterTheIntroduction)
{
    makeWizard(QStringLiteral("1:TA"), 1);
    const std::size_t before = mark();
    BoxAnswerer boxes;
    wizard->next()->click();
    ASSERT_TRUE(waitFor([&] { return !wizard->isVisible(); }));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Important information"));
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("Current laser does not support lock functionality. The window will be closed."));
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(wizard->result(), int(QDialog::Rejected));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(writes(before), Requests{});
    EXPECT_EQ(wizard->wizardPages().size(), 2);
}

TEST_F(NavigationTest, LaserStepKeepsNextDisabledThenBuildsTheLaserPagesAndBackRemovesThem)
{
    makeWizard();
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Lock Wizard"));
    EXPECT_EQ(wizard->minimumWidth(), 1104);
    EXPECT_EQ(wizard->wizardPages().size(), 2);
    EXPECT_EQ(current(), 0);
    EXPECT_FALSE(wizard->back()->isVisible());
    EXPECT_FALSE(wizard->finish()->isVisible());
    EXPECT_EQ(wizard->displayArea()->currentWidget(), wizard->hints());

    const std::size_t before = mark();
    wizard->next()->click();
    // The laser step has started inside the click and waits for the
    // controller: Next and Back stay disabled until it has answered.
    EXPECT_FALSE(wizard->next()->isEnabled());
    EXPECT_FALSE(wizard->back()->isEnabled());
    EXPECT_EQ(current(), 0);

    ASSERT_TRUE(waitForPage(2));
    EXPECT_EQ(wizard->wizardPages().size(), 14);
    EXPECT_EQ(wizard->pagesStack()->count(), 14);
    EXPECT_TRUE(wizard->back()->isVisible());
    ASSERT_NE(wizard->monitor(), nullptr);
    ASSERT_NE(wizard->magnitudePlot(), nullptr);
    EXPECT_EQ(wizard->displayArea()->currentWidget(), wizard->monitor());
    ASSERT_TRUE(commandLineSettled());
    const Requests sent = requests(before);
    EXPECT_TRUE(contains(sent, "laser1:config:export"));
    EXPECT_TRUE(contains(sent, "set laser1:dl:lock:lock-enabled #f"));

    // Back to the start: the laser pages and displays go, the hints return.
    QPointer<LockWizardPage> laserSetup = wizard->wizardPages().at(2);
    QPointer<QuorixMonitor> monitor = wizard->monitor();
    wizard->back()->click();
    ASSERT_TRUE(waitForPage(0));
    EXPECT_TRUE(laserSetup.isNull());
    EXPECT_TRUE(monitor.isNull());
    EXPECT_EQ(wizard->wizardPages().size(), 2);
    EXPECT_EQ(wizard->pagesStack()->count(), 2);
    EXPECT_EQ(wizard->monitor(), nullptr);
    EXPECT_EQ(wizard->magnitudePlot(), nullptr);
    EXPECT_EQ(wizard->displayArea()->currentWidget(), wizard->hints());
    EXPECT_FALSE(wizard->back()->isVisible());

    // And forward again: fresh pages and displays.
    wizard->next()->click();
    ASSERT_TRUE(waitForPage(2));
    EXPECT_EQ(wizard->wizardPages().size(), 14);
    EXPECT_NE(wizard->monitor(), nullptr);
}

TEST_F(NavigationTest, BackTargetsFollowTheTuningPath)
{
    struct Case
    {
        const char *name;
        bool automatic;
        int from;
        int to;
        // Writes of false to the lock switch: the wizard's own from page 10
        // (page 7 writes nothing when it starts), page 10's initial settings
        // when it is the target.
        int lockWrites;
    };
    const std::vector<Case> cases = {
        {"manual: from 10 to 7 with the lock opened", false, 10, 7, 1},
        {"manual: from 12 to 11", false, 12, 11, 0},
        {"manual: from 11 to 10", false, 11, 10, 1},
        {"automatic: from 12 to 9", true, 12, 9, 0},
        {"automatic: from 8 to 7", true, 8, 7, 0},
        {"from 3 to 2", false, 3, 2, 0},
    };
    makeWizard();
    toLaserSetup();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        passTuningSelection(c.automatic);
        jumpTo(c.from);
        peer->setValue("laser1:dl:lock:lock-enabled", "#t");
        const std::size_t before = mark();
        wizard->back()->click();
        ASSERT_TRUE(waitForPage(c.to));
        EXPECT_TRUE(wizard->back()->isVisible());
        ASSERT_TRUE(commandLineSettled());
        const Requests sent = writes(before);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "set laser1:dl:lock:lock-enabled #f"), c.lockWrites);
    }
}

TEST_F(NavigationTest, NextFollowsTheTuningChoiceAndTheLockCheck)
{
    makeWizard();
    toLaserSetup();

    passTuningSelection(false);
    EXPECT_EQ(current(), 10);
    passTuningSelection(true);
    EXPECT_EQ(current(), 8);

    // Page 8 refuses while the lock is open and stays, with the buttons back.
    peer->setValue("laser1:dl:lock:lock-enabled", "#f");
    {
        BoxAnswerer boxes;
        wizard->next()->click();
        ASSERT_TRUE(boxes.waitForBox(QStringLiteral("Laser not locked")));
        ASSERT_TRUE(waitForPage(8));
    }
    peer->setValue("laser1:dl:lock:lock-enabled", "#t");
    wizard->next()->click();
    ASSERT_TRUE(waitForPage(9));

    // Page 9 needs a valid optimisation before it lets the wizard go on.
    {
        BoxAnswerer boxes;
        wizard->next()->click();
        ASSERT_TRUE(boxes.waitForBox(QStringLiteral("Valid optimization required")));
        ASSERT_TRUE(waitForPage(9));
    }
}

TEST_F(NavigationTest, PageSequencesOfBothTuningPaths)
{
    struct Case
    {
        const char *name;
        bool automatic;
        bool lockDetection; // switched on by the user on page 12
        std::vector<int> pages; // reached by Next, one after another; Finish on the last
    };
    // On the automatic path page 9 lets the wizard go on only after the
    // tuning program has reported a successful optimisation; Next then
    // skips the manual PID pages. Without lock detection page 12 is the
    // last one.
    const std::vector<Case> cases = {
        {"manual", false, true, {10, 11, 12, 13}},
        {"automatic", true, true, {8, 9, 12, 13}},
        {"automatic without lock detection", true, false, {8, 9, 12}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The optimisation page starts the tuning program with the laser
        // pages, on either path; this one talks to the test.
        GainlorStandIn standIn;
        BoxAnswerer boxes; // a box that should not come is answered and seen
        peer->setValue("laser1:dl:lock:lock-enabled", "#f");
        peer->setValue("laser1:dl:lock:window:enabled", "#f"); // as the laser step leaves it
        makeWizard();
        toLaserSetup();
        passTuningSelection(c.automatic);
        // The lock is closed by the user on the initial-lock page.
        peer->setValue("laser1:dl:lock:lock-enabled", "#t");
        for (std::size_t i = 1; i < c.pages.size(); ++i) {
            SCOPED_TRACE(c.pages[i]);
            if (current() == 9)
                optimize(standIn);
            if (HasFatalFailure()) {
                wizard.reset(); // while the stand-in's folder is there
                return;
            }
            if (current() == 12 && c.lockDetection) {
                // The user switches lock detection on: page 12 is no longer
                // the last one.
                ASSERT_TRUE(subscribed("laser1:dl:lock:window:enabled"));
                push("laser1:dl:lock:window:enabled", "#t");
                ASSERT_TRUE(waitFor([&] { return wizard->next()->isVisible() && !wizard->finish()->isVisible(); }));
            }
            ASSERT_TRUE(wizard->next()->isVisible());
            wizard->next()->click();
            // Finish replaces Next on the last page, and on page 12 while
            // lock detection is off.
            const bool final = i + 1 == c.pages.size() || c.pages[i] == 12;
            EXPECT_TRUE(waitFor([&] {
                return current() == c.pages[i] && wizard->back()->isEnabled()
                       && wizard->finish()->isVisible() == final && wizard->next()->isVisible() == !final;
            }));
            ASSERT_EQ(current(), c.pages[i]);
        }
        EXPECT_EQ(boxes.titles(), QStringList());
        EXPECT_TRUE(boxes.otherDialogs.isEmpty());

        // Finish accepts the dialog and leaves the settings on the device:
        // no restore, no lock opened.
        ASSERT_TRUE(commandLineSettled());
        const std::size_t before = mark();
        QSignalSpy accepted(wizard.get(), &QDialog::accepted);
        QSignalSpy rejected(wizard.get(), &QDialog::rejected);
        wizard->finish()->click();
        ASSERT_TRUE(waitFor([&] { return !wizard->isVisible(); }));
        EXPECT_EQ(wizard->result(), int(QDialog::Accepted));
        EXPECT_EQ(accepted.count(), 1);
        EXPECT_EQ(rejected.count(), 0);
        ASSERT_TRUE(commandLineSettled());
        EXPECT_EQ(requests(before), Requests{});
        EXPECT_EQ(boxes.titles(), QStringList());
        wizard.reset();
        ASSERT_TRUE(commandLineSettled());
    }
}

TEST_F(NavigationTest, EnteringTheLockPointPageRunsTheCandidatesTool)
{
    makeWizard();
    toLaserSetup();
    jumpTo(5);
    const std::size_t before = mark();
    wizard->next()->click();
    ASSERT_TRUE(waitForPage(6));
    ASSERT_TRUE(commandLineSettled());
    const Requests sent = writes(before);
    // "Lock Input" on channel 1, "SC Output" on the x channel.
    EXPECT_TRUE(contains(sent, "set laser1:scope:channel1:signal 100"));
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const std::string &write) {
        return write.rfind("set laser1:scope:", 0) == 0 && write.size() > 4
               && write.compare(write.size() - 4, 4, " 101") == 0;
    }));
}

TEST_F(NavigationTest, FinalPageShowsFinishInsteadOfNext)
{
    makeWizard();
    toLaserSetup();
    EXPECT_TRUE(wizard->next()->isVisible());
    EXPECT_FALSE(wizard->finish()->isVisible());
    jumpTo(12);
    wizard->next()->click();
    ASSERT_TRUE(waitFor([&] { return current() == 13; }));
    EXPECT_FALSE(wizard->next()->isVisible());
    EXPECT_TRUE(wizard->finish()->isVisible());
    wizard->finish()->click();
    EXPECT_EQ(wizard->result(), int(QDialog::Accepted));
    EXPECT_FALSE(wizard->isVisible());
}

TEST_F(NavigationTest, CancelAnsweredNoChangesNothing)
{
    makeWizard();
    toLaserSetup();
    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "window closed" : "Cancel button");
        BoxAnswerer boxes;
        boxes.answers[QStringLiteral("Cancel")] = QMessageBox::No;
        const std::size_t before = mark();
        if (byClose)
            wizard->close();
        else
            wizard->buttons()->button(QDialogButtonBox::Cancel)->click();
        ASSERT_TRUE(boxes.waitForBox(QStringLiteral("Cancel")));
        ASSERT_TRUE(commandLineSettled());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, ResetText);
        EXPECT_EQ(boxes.boxes[0].informativeText, QStringLiteral("Do you really want to cancel?"));
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_TRUE(wizard->isVisible());
        EXPECT_TRUE(idleOn(2));
        EXPECT_TRUE(wizard->buttons()->isEnabled());
        ASSERT_TRUE(commandLineSettled());
        EXPECT_EQ(requests(before), Requests{});
    }
}

TEST_F(NavigationTest, CancelAnsweredYesRestoresWithTheButtonsDisabledThenCloses)
{
    struct Case
    {
        const char *name;
        bool busy;
        QString text;
    };
    const std::vector<Case> cases = {
        {"idle laser", false, ResetText},
        {"busy laser", true, BusyText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeWizard();
        toLaserSetup();
        wizard->sessionData()->updateLaserBusyStatus(c.busy);
        BoxAnswerer boxes;
        boxes.answers[QStringLiteral("Cancel")] = QMessageBox::Yes;
        const std::size_t before = mark();
        wizard->buttons()->button(QDialogButtonBox::Cancel)->click();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, c.text);
        // The restore waits for the controller; nothing can be pressed.
        EXPECT_TRUE(wizard->isVisible());
        EXPECT_FALSE(wizard->buttons()->isEnabled());
        EXPECT_FALSE(wizard->next()->isEnabled());
        EXPECT_FALSE(wizard->back()->isEnabled());
        // A second Cancel meanwhile asks nothing.
        wizard->reject();
        EXPECT_EQ(boxes.boxes.size(), 1u);

        ASSERT_TRUE(waitFor([&] { return !wizard->isVisible(); }));
        EXPECT_EQ(wizard->result(), int(QDialog::Rejected));
        EXPECT_EQ(requests(before), (Requests{"set laser1:dl:lock:lock-enabled #f", "laser1:config:import",
                                              "laser1:config:apply"}));
        wizard.reset();
        ASSERT_TRUE(commandLineSettled());
    }
}
