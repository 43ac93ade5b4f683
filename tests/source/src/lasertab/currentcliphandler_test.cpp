// The clip rows of the master and amplifier current boxes follow the values
// the controller pushes and the connection.

#include "lasertabfixture.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixdoublespinbox.h>

#include <QLabel>

#include <cmath>

#include <gtest/gtest.h>

using lasertabtest::LaserTabTest;

namespace {

// Both rows receive the same clip, tuning clip and use flag, while freeRun goes to the amplifier
// alone. A case whose two rows expect different things therefore differs because of freeRun.
struct ClipCase
{
    const char *name;
    double clip;
    double tuningClip;
    bool useTuning;
    bool freeRun;
    // Master row, then amplifier row: label text and the widget shown
    // ("clip", "tuning", "free-run"); whether "Use Tuning Clip" is shown.
    const char *masterText;
    const char *masterShown;
    const char *ampText;
    const char *ampShown;
    // One flag serves both rows, since the tuning clip that decides it is pushed to both heads
    // with the same value.
    bool useTuningShown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClipCase. Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const ClipCase &c, std::ostream *os)
{
    *os << c.name;
}

// Booleans travel in the controller's Scheme notation, so a pushed flag has to be spelled "#t" or
// "#f".
const char *literal(bool value)
{
    return value ? "#t" : "#f";
}

// Writes exactly one decimal, so 200 becomes "200.0". pushValues() later compares the cached
// number with the original by ==, so a case value with more decimals, such as 150.25, would be
// rounded here and the wait would never succeed.
std::string realLiteral(double value)
{
    return QString::number(value, 'f', 1).toStdString();
}

// Which of the stacked value widgets of a clip row is shown.
QString shownClipWidget(QWidget *clip, QWidget *tuning, QWidget *freeRun)
{
    // Names of the visible widgets are collected rather than the first one returned. Two shown at
    // once give "clip+tuning" and none gives an empty string, and neither matches an expected
    // single name.
    QStringList shown;
    // isHidden() reports the widget's own state. isVisible() would also be false whenever a parent
    // is not on screen, whatever the handler had chosen.
    if (!clip->isHidden())
        shown << "clip";
    if (!tuning->isHidden())
        shown << "tuning";
    // The master row has no free-run widget, and its callers pass nullptr here.
    if (freeRun && !freeRun->isHidden())
        shown << "free-run";
    return shown.join('+');
}

// Kept apart from the parameterised class so that the TEST_F cases below can use the same
// connected tab without a ClipCase.
class ClipRowsBase : public LaserTabTest
{
protected:
    void SetUp() override
    {
        // Overriding replaces the base fixture's SetUp, so it has to be called first: the steps
        // below rely on what it prepares.
        LaserTabTest::SetUp();
        // The tab is built before the connection is made, and values are pushed only after the
        // subscriptions are seen, so the rows are already listening when the first value arrives.
        tab = makeTab(QStringLiteral("1:DL-TA"));
        connectToPeer();
        waitForSubscriptions();

        QWidget *master = lasertabtest::boxWithCaption(tab.get(), QStringLiteral("CC - Master"));
        QWidget *amp = lasertabtest::boxWithCaption(tab.get(), QStringLiteral("CC - Amplifier"));
        // The lookups below dereference both boxes. A fatal failure here ends SetUp, and
        // GoogleTest then skips the test body, which would otherwise use null pointers.
        ASSERT_NE(master, nullptr);
        ASSERT_NE(amp, nullptr);
        // Both boxes contain a label called "current_clip_label", so each search starts at its own
        // box. A search from the tab would find one of the two labels for both rows.
        masterLabel = master->findChild<QLabel *>(QStringLiteral("current_clip_label"));
        masterClip = master->findChild<QWidget *>(QStringLiteral("master_current_clip"));
        masterTuning = master->findChild<QWidget *>(QStringLiteral("master_current_clip_tuning"));
        masterUseTuningRow = master->findChild<QWidget *>(QStringLiteral("_AdditionalCurrentControlsWidget"));
        ampLabel = amp->findChild<QLabel *>(QStringLiteral("current_clip_label"));
        ampClip = amp->findChild<QWidget *>(QStringLiteral("ta_current_clip"));
        ampTuning = amp->findChild<QWidget *>(QStringLiteral("ta_current_clip_tuning"));
        ampFreeRun = amp->findChild<QWidget *>(QStringLiteral("ta_current_clip_free_run"));
        ampUseTuningRow = amp->findChild<QWidget *>(QStringLiteral("transparent_widget"));
    }

    // Covers the three clip parameters of each head and the amplifier's two free-run parameters.
    // The value of "current-clip-free-run" is awaited here although pushValues() does not push it;
    // the free-run cases depend on the flag alone.
    void waitForSubscriptions()
    {
        for (const char *path :
             {"laser1:dl:cc:current-clip", "laser1:dl:cc:current-clip-tuning",
              "laser1:dl:cc:use-current-clip-tuning", "laser1:amp:cc:current-clip",
              "laser1:amp:cc:current-clip-tuning", "laser1:amp:cc:use-current-clip-tuning",
              "laser1:amp:cc:current-clip-free-run", "laser1:amp:cc:using-current-clip-free-run"})
            ASSERT_TRUE(subscribed(path)) << path;
    }

    // Pushes the values and waits until every one of them is cached.
    void pushValues(double clip, double tuningClip, bool useTuning, bool freeRun)
    {
        // Both heads get identical values, which lets one ClipCase describe the master and the
        // amplifier row together.
        for (const char *head : {"laser1:dl:cc:", "laser1:amp:cc:"}) {
            const std::string h(head);
            push(h + "current-clip", realLiteral(clip));
            push(h + "current-clip-tuning", realLiteral(tuningClip));
            push(h + "use-current-clip-tuning", literal(useTuning));
        }
        push("laser1:amp:cc:using-current-clip-free-run", literal(freeRun));
        // Reads what the client has cached, without asking the controller, so the wait below shows
        // that the pushed telegram itself has arrived. The path must name an existing parameter of
        // the requested type.
        const auto real = [this](const char *path) {
            return find<melix::NexalRealParameter>(QString::fromLatin1(path))
                ->synchronousGetCachedRealParam();
        };
        const auto flag = [this](const char *path) {
            return find<melix::NexalBoolParameter>(QString::fromLatin1(path))
                ->synchronousGetCachedBoolParam();
        };
        // The seven pushes, three for each head and the free-run flag, arrive independently.
        // Checking the rows earlier could catch a mixture of the old and the new case. Exact
        // comparison works because values such as 200.0 and 150.0 have exact binary forms.
        ASSERT_TRUE(waitFor([&] {
            return real("laser1:dl:cc:current-clip") == clip
                   && real("laser1:dl:cc:current-clip-tuning") == tuningClip
                   && flag("laser1:dl:cc:use-current-clip-tuning") == useTuning
                   && real("laser1:amp:cc:current-clip") == clip
                   && real("laser1:amp:cc:current-clip-tuning") == tuningClip
                   && flag("laser1:amp:cc:use-current-clip-tuning") == useTuning
                   && flag("laser1:amp:cc:using-current-clip-free-run") == freeRun;
        }));
        // The cache can be up to date while the notifications are still in Qt's event queue. They
        // are delivered here, so that the rows have followed before the caller looks at them.
        QCoreApplication::processEvents();
    }

    // Owns the widget tree. The raw pointers below point into it and are valid only as long as
    // this object lives.
    std::unique_ptr<LaserTabBuilder> tab;
    QLabel *masterLabel = nullptr;
    QWidget *masterClip = nullptr;
    QWidget *masterTuning = nullptr;
    QWidget *masterUseTuningRow = nullptr;
    QLabel *ampLabel = nullptr;
    QWidget *ampClip = nullptr;
    QWidget *ampTuning = nullptr;
    QWidget *ampFreeRun = nullptr;
    QWidget *ampUseTuningRow = nullptr;
};

// Adds the parameter to the shared fixture; the set-up is inherited unchanged.
class ClipRows : public ClipRowsBase, public ::testing::WithParamInterface<ClipCase>
{
};

TEST_P(ClipRows, RowNamesTheClipInForce)
{
    const ClipCase &c = GetParam();
    pushValues(c.clip, c.tuningClip, c.useTuning, c.freeRun);

    EXPECT_EQ(masterLabel->text(), QString::fromLatin1(c.masterText));
    // The label and the stacked widget are compared separately, so a row that changes its text but
    // leaves the wrong value on show still fails.
    EXPECT_EQ(shownClipWidget(masterClip, masterTuning, nullptr), QString::fromLatin1(c.masterShown));
    EXPECT_EQ(!masterUseTuningRow->isHidden(), c.useTuningShown);
    EXPECT_EQ(ampLabel->text(), QString::fromLatin1(c.ampText));
    EXPECT_EQ(shownClipWidget(ampClip, ampTuning, ampFreeRun), QString::fromLatin1(c.ampShown));
    EXPECT_EQ(!ampUseTuningRow->isHidden(), c.useTuningShown);
}

// The tuning clip is in force when it is switched on, not zero and strictly below the clip: 150
// against 200 shows "tuning", 200 against 200 stays at "clip". A tuning clip of 0 also hides the
// "Use Tuning Clip" row, whereas switching it off keeps that row. Free run overrides both on the
// amplifier and leaves the master as it was. The names become part of the test names, so they must
// be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    PushedValues, ClipRows,
    ::testing::Values(
        ClipCase{"tuning_lower_and_on", 200, 150, true, false, "Max. Tuning Current", "tuning",
                 "Max. Tuning Current", "tuning", true},
        ClipCase{"tuning_higher", 200, 250, true, false, "Maximum Current", "clip",
                 "Maximum Current", "clip", true},
        ClipCase{"tuning_equal", 200, 200, true, false, "Maximum Current", "clip",
                 "Maximum Current", "clip", true},
        ClipCase{"tuning_off", 200, 150, false, false, "Maximum Current", "clip", "Maximum Current",
                 "clip", true},
        ClipCase{"tuning_clip_zero", 200, 0, true, false, "Maximum Current", "clip",
                 "Maximum Current", "clip", false},
        ClipCase{"free_run", 200, 150, true, true, "Max. Tuning Current", "tuning",
                 "Max. Free-Run Current", "free-run", true},
        ClipCase{"free_run_tuning_zero", 200, 0, false, true, "Maximum Current", "clip",
                 "Max. Free-Run Current", "free-run", false}),
    [](const ::testing::TestParamInfo<ClipCase> &info) { return std::string(info.param.name); });

// A change of the connection alone re-evaluates both rows: disconnected, they
// show the editable clip and no "Use Tuning Clip" row.
TEST_F(ClipRowsBase, DisconnectingAloneReevaluates)
{
    // Starts from the state in which both rows show the tuning clip, because only from there does
    // falling back to the plain clip become visible.
    pushValues(200, 150, true, false);
    ASSERT_EQ(masterLabel->text(), QStringLiteral("Max. Tuning Current"));
    ASSERT_EQ(ampLabel->text(), QStringLiteral("Max. Tuning Current"));

    // Attached before the disconnect is requested, so the signal cannot slip by unrecorded.
    QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
    ASSERT_TRUE(system->disconnectAsync());
    // Waits for the signal as well as the state, since the state alone does not show that
    // listeners have been told.
    ASSERT_TRUE(waitFor([&] { return !system->isConnected() && !toggled.isEmpty(); }));
    QCoreApplication::processEvents();

    EXPECT_EQ(masterLabel->text(), QStringLiteral("Maximum Current"));
    EXPECT_EQ(shownClipWidget(masterClip, masterTuning, nullptr), QStringLiteral("clip"));
    EXPECT_TRUE(masterUseTuningRow->isHidden());
    EXPECT_EQ(ampLabel->text(), QStringLiteral("Maximum Current"));
    EXPECT_EQ(shownClipWidget(ampClip, ampTuning, ampFreeRun), QStringLiteral("clip"));
    EXPECT_TRUE(ampUseTuningRow->isHidden());
}

// A use-tuning parameter the device marks unavailable gives the picture of a
// disconnected row at the next re-evaluation.
TEST_F(ClipRowsBase, UnavailableUseTuningParameterHidesTheTuningClip)
{
    pushValues(200, 150, true, false);
    ASSERT_EQ(masterLabel->text(), QStringLiteral("Max. Tuning Current"));

    // Changes only what the peer offers. The client learns of it through the tree adaptation
    // requested below.
    peer->setPresent("laser1:dl:cc:use-current-clip-tuning", false);
    peer->setPresent("laser1:amp:cc:use-current-clip-tuning", false);
    auto *masterUse = find(QStringLiteral("laser1:dl:cc:use-current-clip-tuning"));
    auto *ampUse = find(QStringLiteral("laser1:amp:cc:use-current-clip-tuning"));
    ASSERT_TRUE(system->adaptTreeAsync());
    // Availability has to be seen as gone before the next push, otherwise the re-evaluation could
    // still run with the parameters present.
    ASSERT_TRUE(waitFor([&] { return !masterUse->isAvailable() && !ampUse->isAvailable(); }));

    // A changed clip makes the rows evaluate again. With 210 the tuning clip of 150 is still the
    // lower one and still switched on, so a row that ignored availability would go on showing
    // "Max. Tuning Current".
    for (const std::string path : {"laser1:dl:cc:current-clip", "laser1:amp:cc:current-clip"})
        ASSERT_TRUE(pushAndWait(path, "210.0")) << path;
    QCoreApplication::processEvents();

    EXPECT_EQ(masterLabel->text(), QStringLiteral("Maximum Current"));
    EXPECT_EQ(shownClipWidget(masterClip, masterTuning, nullptr), QStringLiteral("clip"));
    EXPECT_TRUE(masterUseTuningRow->isHidden());
    EXPECT_EQ(ampLabel->text(), QStringLiteral("Maximum Current"));
    EXPECT_EQ(shownClipWidget(ampClip, ampTuning, ampFreeRun), QStringLiteral("clip"));
    EXPECT_TRUE(ampUseTuningRow->isHidden());
}

// Before any connection the rows show the editable clip and no tuning row.
TEST_F(LaserTabTest, ClipRowsBeforeConnecting)
{
    // No connection is made in this test, so the checks see the state the tab gives its rows on
    // construction.
    auto tab = makeTab(QStringLiteral("1:DL-TA"));
    for (const QString caption : {"CC - Master", "CC - Amplifier"}) {
        QWidget *box = lasertabtest::boxWithCaption(tab.get(), caption);
        EXPECT_EQ(box->findChild<QLabel *>(QStringLiteral("current_clip_label"))->text(),
                  QStringLiteral("Maximum Current"));
    }
    EXPECT_TRUE(tab->findChild<QWidget *>(QStringLiteral("_AdditionalCurrentControlsWidget"))->isHidden());
    EXPECT_FALSE(tab->findChild<QWidget *>(QStringLiteral("master_current_clip"))->isHidden());
    EXPECT_TRUE(tab->findChild<QWidget *>(QStringLiteral("master_current_clip_tuning"))->isHidden());
    EXPECT_TRUE(tab->findChild<QWidget *>(QStringLiteral("ta_current_clip_free_run"))->isHidden());
}

} // namespace
