// What the laser tab does at run time: the feed-forward selector, the ARC list
// boxes once bound, the operation box's buttons and the information boxes'
// error texts.

#include "lasertabfixture.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/melixtextedit.h>

#include <QComboBox>

#include <gtest/gtest.h>

using lasertabtest::LaserTabTest;

namespace {

// Booleans go over the line in Scheme notation, "#t" and "#f".
const char *literal(bool value)
{
    return value ? "#t" : "#f";
}

// The tests create the tab themselves, because the laser type in its description decides whether
// the selector is offered at all.
class FeedForwardSelector : public LaserTabTest
{
protected:
    // "PC" or "CC": the pair of feed-forward widgets shown.
    QString shownPair() const
    {
        // A pair counts as shown only when its button and its factor field are both there.
        const bool cc = !tab->findChild<QWidget *>(QStringLiteral("_CcFeedForwardEnabledButton"))->isHidden()
                        && !tab->findChild<QWidget *>(QStringLiteral("_CcFeedForwardFactorDoubleSpinBox"))->isHidden();
        const bool pc = !tab->findChild<QWidget *>(QStringLiteral("_PcFeedForwardEnabledButton"))->isHidden()
                        && !tab->findChild<QWidget *>(QStringLiteral("_PcFeedForwardFactorDoubleSpinBox"))->isHidden();
        // Equal results mean that both pairs are complete or neither is. If only the PC button
        // were shown, both flags would be false and the mismatch would be reported here.
        if (cc == pc)
            return QStringLiteral("both or none");
        return cc ? QStringLiteral("CC") : QStringLiteral("PC");
    }

    void pushFeedForwards(bool cc, bool pc)
    {
        push("laser1:dl:cc:feedforward-enabled", literal(cc));
        push("laser1:dl:pc:feedforward-enabled", literal(pc));
        auto *ccParameter = find<melix::NexalBoolParameter>(QStringLiteral("laser1:dl:cc:feedforward-enabled"));
        auto *pcParameter = find<melix::NexalBoolParameter>(QStringLiteral("laser1:dl:pc:feedforward-enabled"));
        // The two flags arrive separately and the selector depends on their combination, so both
        // must be cached before it is judged.
        ASSERT_TRUE(waitFor([&] {
            return ccParameter->synchronousGetCachedBoolParam() == cc
                   && pcParameter->synchronousGetCachedBoolParam() == pc;
        }));
        // Delivers the notifications that may still be queued in Qt after the cache has changed,
        // so the selector has followed by the time this returns.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<LaserTabBuilder> tab;
};

TEST_F(FeedForwardSelector, FollowsTheDirectionTheDeviceHasActive)
{
    tab = makeTab(QStringLiteral("1:DL-smc"));
    auto *selector = tab->findChild<QComboBox *>(QStringLiteral("_FeedForwardSelector"));
    ASSERT_NE(selector, nullptr);
    // Before connecting, the selector stands at "CC → PC" with the PC pair shown. The pair on show
    // is that of the arrow's target, so index 0 goes with the CC pair.
    EXPECT_EQ(selector->currentIndex(), 1);
    EXPECT_EQ(selector->itemText(0), QStringLiteral("PC \u2192 CC"));
    EXPECT_EQ(selector->itemText(1), QStringLiteral("CC \u2192 PC"));
    EXPECT_EQ(shownPair(), QStringLiteral("PC"));
    EXPECT_FALSE(tab->findChild<QWidget *>(QStringLiteral("_FeedForwardSelectorLayout"))->isHidden());

    connectToPeer();
    ASSERT_TRUE(subscribed("laser1:dl:cc:feedforward-enabled"));
    ASSERT_TRUE(subscribed("laser1:dl:pc:feedforward-enabled"));

    // The expected index and pair depend on the step before as well as on the two flags, so the
    // steps cannot be reordered freely.
    struct Step
    {
        bool cc;
        bool pc;
        bool enabled;
        int index;
        const char *pair;
    };
    // Unequal flags lock the selector to the active direction; equal flags release it and leave
    // the direction where it was. So {true, true} stays at index 0 after {true, false}, and the
    // last {false, false} stays at 1 after {false, true}. From one step to the next a single flag
    // changes, so no third combination appears in between.
    const QList<Step> steps{{false, false, true, 1, "PC"},
                            {true, false, false, 0, "CC"},
                            {true, true, true, 0, "CC"},
                            {false, true, false, 1, "PC"},
                            {false, false, true, 1, "PC"}};
    for (const Step &step : steps) {
        SCOPED_TRACE(QStringLiteral("cc %1 pc %2").arg(step.cc).arg(step.pc).toStdString());
        pushFeedForwards(step.cc, step.pc);
        EXPECT_EQ(selector->isEnabled(), step.enabled);
        EXPECT_EQ(selector->currentIndex(), step.index);
        EXPECT_EQ(shownPair(), QString::fromLatin1(step.pair));
    }

    // With both equal the user chooses the direction.
    selector->setCurrentIndex(0);
    // The last step left index 1 with the PC pair, so the CC pair can appear here only through the
    // selection itself; no device value is pushed.
    EXPECT_EQ(shownPair(), QStringLiteral("CC"));
}

// Without "smc" in the description there is no piezo feed-forward to choose, so the selector goes
// together with the PC pair while the CC pair remains.
TEST_F(FeedForwardSelector, WithoutSmcOnlyTheCurrentsOwnFeedForward)
{
    tab = makeTab(QStringLiteral("1:DL"));
    EXPECT_TRUE(tab->findChild<QWidget *>(QStringLiteral("_FeedForwardSelectorLabel"))->isHidden());
    EXPECT_TRUE(tab->findChild<QWidget *>(QStringLiteral("_FeedForwardSelectorLayout"))->isHidden());
    EXPECT_TRUE(tab->findChild<QWidget *>(QStringLiteral("_PcFeedForwardEnabledButton"))->isHidden());
    EXPECT_TRUE(tab->findChild<QWidget *>(QStringLiteral("_PcFeedForwardFactorDoubleSpinBox"))->isHidden());
    EXPECT_FALSE(tab->findChild<QWidget *>(QStringLiteral("_CcFeedForwardEnabledButton"))->isHidden());
    EXPECT_FALSE(tab->findChild<QWidget *>(QStringLiteral("_CcFeedForwardFactorDoubleSpinBox"))->isHidden());
}

// Once bound, an ARC list box sends the channel id of the chosen input and
// shows "None" for -3.
TEST_F(LaserTabTest, ArcListBoxExchangesChannelIds)
{
    // Set before connecting, so the list box has to take its first entry from the value the
    // controller already holds.
    peer->setValue("laser1:dl:cc:external-input:signal", "2");
    auto tab = makeTab(QStringLiteral("1:DL"));
    // Binds the tab's widgets to their parameters through the pool. Without this step the list box
    // would neither follow the value nor send one.
    melix::integrateMelixObjects(tab.get(), pool.get());
    connectToPeer();

    QWidget *cc = lasertabtest::boxWithCaption(tab.get(), QStringLiteral("CC - Current Control"));
    auto *arc = cc->findChild<MelixComboBox *>(QStringLiteral("_ArcSignalInputComboBox"));
    ASSERT_NE(arc, nullptr);
    // Channel ids do not follow the numbers in the texts: id 2 is "Fast In 3", while "Fast In 4"
    // below has id 4. Sending the list position or the number from the text would be wrong for
    // some entries.
    ASSERT_TRUE(waitFor([&] { return arc->currentText() == QStringLiteral("Fast In 3"); }));

    // Selecting by text keeps the test independent of the order of the entries. If the text were
    // missing, findText() would return -1 and the expected command would not be sent.
    arc->setCurrentIndex(arc->findText(QStringLiteral("Fast In 4")));
    EXPECT_TRUE(commandReceived("(param-set! 'laser1:dl:cc:external-input:signal 4)"));

    peer->setValue("laser1:dl:cc:external-input:signal", "-3");
    // Changing the peer's value sends nothing by itself here, so the client asks for it.
    find(QStringLiteral("laser1:dl:cc:external-input:signal"))->query();
    EXPECT_TRUE(waitFor([&] { return arc->currentText() == QStringLiteral("None"); }));
}

// The operation box enables its three buttons from the module's status and
// error and the controller's emission button.
TEST_F(LaserTabTest, OperationBoxButtonsFollowStatusErrorAndEmissionButton)
{
    auto tab = makeTab(QStringLiteral("1:DPSS"), 3);
    QWidget *box = lasertabtest::boxWithCaption(tab.get(), QStringLiteral("Operation Control"));
    ASSERT_NE(box, nullptr);
    QWidget *optimize = box->findChild<QWidget *>(QStringLiteral("_PerformOptimizationCommandButton"));
    QWidget *idle = box->findChild<QWidget *>(QStringLiteral("_IdleModeToggleButton"));
    QWidget *laserOn = box->findChild<QWidget *>(QStringLiteral("_LaserOnButtonWidget"));
    // The three widgets are used unchecked from here on, so a renamed one has to stop the test at
    // this point.
    ASSERT_TRUE(optimize && idle && laserOn);
    EXPECT_EQ(optimize->maximumWidth(), 85);
    EXPECT_EQ(idle->maximumWidth(), 85);
    // 360 wide, or wider where the content needs more at the font.
    EXPECT_GE(box->maximumWidth(), 360);
    // Equal minimum and maximum mean a fixed width, whichever of the two figures above applied.
    EXPECT_EQ(box->minimumWidth(), box->maximumWidth());

    connectToPeer();
    for (const char *path : {"uv:status", "uv:error", "emission-button-enabled"})
        ASSERT_TRUE(subscribed(path)) << path;

    // Status, error and emission button as pushed, followed by the expected state of the optimise,
    // idle and laser-on controls.
    struct Case
    {
        int status;
        int error;
        bool emissionButton;
        bool optimizeEnabled;
        bool idleEnabled;
        bool laserOnEnabled;
    };
    // Idle is enabled at 35, 40 and 50. Laser-on is enabled at those and at 30, and at 10 only
    // while the emission button is enabled. Optimise is enabled at 40 and 50, and at -1 only with
    // error -8009 or -8108, not with -1. At 60 the emission button makes no difference. The pairs
    // that differ in a single input, such as the two with status 10, show which input decides.
    const QList<Case> cases{{40, 0, false, true, true, true},
                            {-1, -8009, false, true, false, false},
                            {-1, -8108, true, true, false, false},
                            {-1, -1, true, false, false, false},
                            {35, 0, false, false, true, true},
                            {50, 0, false, true, true, true},
                            {10, 0, false, false, false, false},
                            {10, 0, true, false, false, true},
                            {20, 0, false, false, false, false},
                            {60, 0, true, false, false, false},
                            {60, 0, false, false, false, false},
                            {30, 0, false, false, false, true}};
    auto *status = find<melix::NexalIntParameter>(QStringLiteral("uv:status"));
    auto *error = find<melix::NexalIntParameter>(QStringLiteral("uv:error"));
    auto *emission = find<melix::NexalBoolParameter>(QStringLiteral("emission-button-enabled"));
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("status %1 error %2 emission %3")
                         .arg(c.status)
                         .arg(c.error)
                         .arg(c.emissionButton)
                         .toStdString());
        push("uv:error", std::to_string(c.error));
        push("emission-button-enabled", literal(c.emissionButton));
        push("uv:status", std::to_string(c.status));
        // The three values are pushed one after another, so the buttons may pass through
        // combinations that belong to no case. Nothing is judged until all three are in the cache.
        ASSERT_TRUE(waitFor([&] {
            return status->synchronousGetCachedIntParam() == c.status
                   && error->synchronousGetCachedIntParam() == c.error
                   && emission->synchronousGetCachedBoolParam() == c.emissionButton;
        }));
        // Hands the waiting notifications to the operation box, which otherwise could still show
        // the previous case.
        QCoreApplication::processEvents();
        EXPECT_EQ(optimize->isEnabled(), c.optimizeEnabled);
        EXPECT_EQ(idle->isEnabled(), c.idleEnabled);
        EXPECT_EQ(laserOn->isEnabled(), c.laserOnEnabled);
    }
}

// The controller's error text is shown as it stands, never as markup.
TEST_F(LaserTabTest, ErrorTextWithMarkupShowsLiterally)
{
    // Contains tags and an entity on purpose. Read as markup it would come out as "pump &
    // crystal", so either kind of interpretation changes the text.
    const QString text = QStringLiteral("<b>pump</b> &amp; <i>crystal</i>");
    // The inner quotes belong to the controller's string notation and not to the text, which is
    // why they are absent from the expected value above.
    peer->setValue("orvalin:error-txt", "\"<b>pump</b> &amp; <i>crystal</i>\"");
    auto tab = makeTab(QStringLiteral("1:DL"), 3, true);
    melix::integrateMelixObjects(tab.get(), pool.get());
    auto *field = tab->findChild<MelixTextEdit *>();
    ASSERT_NE(field, nullptr);
    // Shows that the text found later came from the controller and was not already in the field.
    EXPECT_TRUE(field->toPlainText().isEmpty());
    connectToPeer();
    // toPlainText() returns what remains after any markup has been interpreted. It equals the
    // original, tags and "&amp;" included, only if the field took the value as plain text.
    EXPECT_TRUE(waitFor([&] { return field->toPlainText() == text; }))
        << field->toPlainText().toStdString();
}

} // namespace
