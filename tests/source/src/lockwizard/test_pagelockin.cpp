// The lock wizard's lock-in page: the lock-in settings bound to the device,
// the lock-in phase button, and the refusal to move on while the phase
// optimisation runs or aborts; against the scripted controller serving the
// program's device description.

#include "lockwizardfixture.h"

#include <LockWizard/pagelockinconfiguration.h>
#include <LockWizard/tavrelbuttondecorator.h>

#include <DeviceControlBuilder/channellists.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>

#include <QLabel>
#include <QPushButton>

#include <memory>
#include <string>

namespace {

using lockwizardtest::BoxAnswerer;

class PageLockInTest : public lockwizardtest::LockWizardTest
{
protected:
    // The base's set-up must run first, as it provides the peer that is switched here.
    void SetUp() override
    {
        LockWizardTest::SetUp();
        // A fatal assertion in the base's SetUp only leaves that function, so without this check
        // the next line could run on a peer that was not set up.
        if (HasFatalFailure())
            return;
        peer->setPushMode(testpeer::PushMode::Manual);
    }

    void TearDown() override
    {
        // The page works on the session handed out by the base fixture, so it has to go before the
        // base tears down. Left to the member's destructor, it would outlive TearDown.
        page.reset();
        LockWizardTest::TearDown();
    }

    // The laser number ends up in the parameter names: laser 4 of "1:DL 4:DL" gives
    // "laser4:dl:lock:...".
    void makePage(const char *model, int laser = 1)
    {
        page = setUpPage(std::make_unique<PageLockInConfiguration>(useSession(QString::fromLatin1(model), laser)));
    }

    // Pushes the optimisation's state and waits until the page's button has it.
    bool pushState(int state)
    {
        const std::string path = "laser1:dl:lock:lockin:auto-tavrel:state";
        // The path names laser 1, so this helper suits pages made with makePage's default laser.
        // The push waits for the subscription, because the page learns of the state through it.
        if (!subscribed(path))
            return false;
        push(path, std::to_string(state));
        // Waits for the decorator's own state, not just for the sending, so that a following
        // finish or cancel is judged by the new state. False means that the wait ran out.
        return waitFor([&] { return page->tavrelDecorator()->lastState() == state; });
    }

    std::unique_ptr<PageLockInConfiguration> page;
};

TEST_F(PageLockInTest, RowsAreBoundToTheLaser)
{
    // Laser 4 beside laser 1: a page bound to the first laser instead of the session's would fail
    // on every name below.
    makePage("1:DL 4:DL", 4);
    EXPECT_EQ(page->title(), QStringLiteral("Lock-In Configuration"));

    struct Row
    {
        MelixDoubleSpinBox *spinBox;
        const char *name;
        const char *suffix;
        int decimals;
    };
    const Row rows[] = {
        {page->frequencySpinBox(), "laser4:dl:lock:lockin:frequency", " Hz", 1},
        {page->amplitudeSpinBox(), "laser4:dl:lock:lockin:amplitude", " mA pp", 5},
        {page->lockLevelSpinBox(), "laser4:dl:lock:lockin:lock-level", " V", 4},
        {page->phaseSpinBox(), "laser4:dl:lock:lockin:phase-shift", " °", 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.spinBox, nullptr);
        EXPECT_EQ(row.spinBox->nexalObjectName(), QString::fromLatin1(row.name));
        // The degree sign takes two bytes in UTF-8. Read as Latin-1, it would become two
        // characters and the phase suffix would not match.
        EXPECT_EQ(row.spinBox->suffix(), QString::fromUtf8(row.suffix));
        EXPECT_EQ(row.spinBox->decimals(), row.decimals);
        EXPECT_FALSE(row.spinBox->valuePopupEnabled());
        EXPECT_EQ(row.spinBox->minimumWidth(), 150);
        EXPECT_EQ(row.spinBox->maximumWidth(), 150);
    }

    MelixComboBox *output = page->outputChannelComboBox();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->nexalObjectName(), QStringLiteral("laser4:dl:lock:lockin:modulation-output-channel"));
    // The expected entries come from the session's laser model, so the loop checks that the page
    // takes over that list in its order, with the value as item data.
    const QList<ChannelEntry> expected = fastOutputChannels(session->laserModel());
    ASSERT_EQ(output->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(output->itemText(i), expected[i].name);
        EXPECT_EQ(output->itemData(i), expected[i].value);
    }
    // findData gives -1 for a value that no item carries, so channel 58 must not be offered for
    // this laser.
    EXPECT_LT(output->findData(58), 0);

    QPushButton *button = page->tavrelButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Tavrel"));
    EXPECT_TRUE(button->isCheckable());
    ASSERT_NE(page->tavrelDecorator(), nullptr);

    // The label is searched by its text. One label must both wrap its words and hold the sentence,
    // and the results of all labels are or-ed together.
    bool mentionsTavrel = false;
    for (QLabel *label : page->findChildren<QLabel *>())
        mentionsTavrel |= label->wordWrap()
                          && label->text().contains(QStringLiteral("You may use the built-in algorithm \"Tavrel\" "
                                                                   "to find this phase."));
    EXPECT_TRUE(mentionsTavrel);
}

// The page's button drives the optimisation of the wizard's laser.
TEST_F(PageLockInTest, ButtonStartsTheLasersOptimisation)
{
    makePage("1:DL 2:DL", 2);
    ASSERT_TRUE(subscribed("laser2:dl:lock:lockin:auto-tavrel:state"));
    ASSERT_TRUE(commandLineSettled());
    page->tavrelButton()->click();
    // The click only sends the command and its arrival takes time. The first command executed must
    // then be the start on laser 2, not on laser 1.
    ASSERT_TRUE(waitFor([&] { return !peer->executions().empty(); }));
    EXPECT_EQ(peer->executions().front().path, "laser2:dl:lock:lockin:auto-tavrel:start");
}

// The amplitude carries the modulated output's unit.
TEST_F(PageLockInTest, AmplitudeTakesTheOutputsUnit)
{
    // Set before the page is built, so the page finds channel 50 from the beginning and no push is
    // needed.
    peer->setValue("laser1:dl:lock:lockin:modulation-output-channel", "50");
    makePage("1:DL");
    ASSERT_TRUE(waitFor([&] { return page->amplitudeSpinBox()->suffix() == QStringLiteral(" V pp"); }))
        << page->amplitudeSpinBox()->suffix().toStdString();
}

// While the optimisation runs (1) or aborts (2), Next and Cancel are refused
// with the "Tavrel in progress" box; idle, the page answers true at once.
TEST_F(PageLockInTest, RefusesWhileTheOptimisationRunsOrAborts)
{
    makePage("1:DL");
    // State 0 comes last so that it is a real change from 2. At the start, the wait in pushState
    // could be met by a state that was already there.
    for (int state : {1, 2, 0}) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(pushState(state));
        const bool refuses = state != 0;
        for (bool next : {true, false}) {
            SCOPED_TRACE(next ? "Next" : "Cancel");
            // A new answerer for each request keeps the counts apart: state 1 gives one box and a
            // false answer, state 0 no box and a true one.
            BoxAnswerer boxes;
            const lockwizardtest::Answer answer = next ? finish(page.get()) : cancel(page.get());
            EXPECT_EQ(answer.count, 1);
            EXPECT_EQ(answer.successful, !refuses);
            ASSERT_EQ(boxes.boxes.size(), refuses ? 1u : 0u);
            if (refuses) {
                EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Tavrel in progress"));
                EXPECT_EQ(boxes.boxes[0].text,
                          QStringLiteral("Tavrel is currently optimizing the Lock-In phase. Please wait until the end "
                                         "of the procedure or abort the optimization to continue."));
                EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
                EXPECT_TRUE(boxes.boxes[0].hasParent);
            }
        }
        // The wizard's Back asks the same.
        BoxAnswerer boxes;
        // This is more than a query: while the optimisation runs or aborts, the call itself opens
        // the box, which is why an answerer must be alive here.
        EXPECT_EQ(page->isTavrelRunning(), refuses);
        EXPECT_EQ(boxes.boxes.size(), refuses ? 1u : 0u);
    }
}

// Before its content exists the page has no button and refuses nothing.
TEST_F(PageLockInTest, WithoutContentNothingRuns)
{
    // Only constructed and never passed to setUpPage, so the decorator stays null and both calls
    // below have to cope with that.
    PageLockInConfiguration bare(useSession(QStringLiteral("1:DL"), 1));
    EXPECT_EQ(bare.tavrelDecorator(), nullptr);
    EXPECT_FALSE(bare.isTavrelRunning());
    const lockwizardtest::Answer answer = finish(&bare);
    EXPECT_EQ(answer.count, 1);
    EXPECT_TRUE(answer.successful);
}

} // namespace
