// The SMC panel against the scripted controller: its form and bindings, the
// state watch after enabling, the lamp, and the device's own enable value.

#include "smcfixture.h"

#include <Smc/smcgroupbox.h>

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <DeviceControlBuilder/lasermodel.h>
#include <MelixGui/guicomponent.h>
#include <MelixMain/stylesheet.h>
#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/melixquadstateled.h>

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "testpeer/modaldialoghelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Accepts every "SMC Failed" box that opens while it lives and counts them.
class FailureBoxes
{
public:
    // A modal box runs an event loop of its own, which would hold up the test. The timer keeps
    // firing inside that loop, finds the box and accepts it, and so lets the test go on.
    FailureBoxes()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The timer can fire again while the same box is still the active one; remembering it
            // keeps it from being counted twice.
            if (!box || box == m_last)
                return;
            m_last = box;
            ++count;
            // Title, text and parent are copied before accept(), since the box may be gone once it
            // has been answered.
            title = box->windowTitle();
            text = box->text();
            parent = box->parentWidget();
            box->accept();
        });
        m_timer.start();
    }
    int count = 0;
    QString title;
    QString text;
    // Kept only to be compared with the panel's address; it does not own the widget and may
    // outlive it.
    QWidget *parent = nullptr;

private:
    QTimer m_timer;
    // A QPointer turns null when its box is deleted, so a later box that happens to get the same
    // address still counts as new.
    QPointer<QMessageBox> m_last;
};

class SmcGroupBoxTest : public smctest::SmcDevice
{
protected:
    void SetUp() override
    {
        smctest::SmcDevice::SetUp();
        pool->setIntegrationHandler(new melix::MelixObjectIntegrationHandler(pool.get(), pool.get()));
        virtualObjects = std::make_unique<KYRProVirtualNexalObjectsComponent>(pool.get(), nullptr);
        // gtest skips the test body after a fatal failure in SetUp(), so no panel is bound if this
        // job fails.
        ASSERT_TRUE(virtualObjects->execute(melix::jobSetup));
    }

    void TearDown() override
    {
        // Taken down in reverse order of creation. Left to the member destructors, the panel and
        // the virtual objects would go only after the base class had torn down what they work
        // with.
        box.reset();
        virtualObjects.reset();
        smctest::SmcDevice::TearDown();
    }

    // The bound, shown and connected panel of laser head n.
    void makeBox(int laser = 1)
    {
        connectToPeer();
        const std::string prefix = "laser" + std::to_string(laser);
        state = find<melix::NexalIntParameter>(QString::fromStdString(prefix + ":dl:smc:state"));
        ASSERT_NE(state, nullptr);
        auto *enabled = find<melix::NexalBoolParameter>(QString::fromStdString(prefix + ":dl:smc:enabled"));
        ASSERT_NE(enabled, nullptr);
        // The spies have to exist before the panel is bound, because binding brings the first
        // values; the wait further down needs to see them.
        QSignalSpy firstState(state, qOverload<int>(&melix::NexalIntParameter::valueChanged));
        QSignalSpy firstEnabled(enabled, qOverload<bool>(&melix::NexalBoolParameter::valueChanged));
        box = std::make_unique<SmcGroupBox>(LaserModel(uint(laser)));
        melix::integrateMelixObjects(box.get(), pool.get());
        box->show();
        ASSERT_TRUE(waitForSubscription(prefix + ":dl:smc:state"));
        ASSERT_TRUE(waitForSubscription(prefix + ":dl:smc:enabled"));
        // The values that come with the subscriptions are in before the test
        // acts, so none of them can end a watch it starts.
        ASSERT_TRUE(waitFor([&] { return !firstState.isEmpty() && !firstEnabled.isEmpty(); }));
        // From here on the monitoring line carries only what a test pushes:
        // no late copy of an earlier value checks the button or ends a watch.
        peer->setPushMode(testpeer::PushMode::Manual);
        // Answers still under way on the command line could change the button during the test, so
        // they are let in first.
        ASSERT_TRUE(commandLineSettled());
        button = box->findChild<MelixLedToggleButton *>(QStringLiteral("smc_enabled_button"));
        ASSERT_NE(button, nullptr);
    }

    // Pushes the state and waits until the device layer has delivered this
    // value (an earlier one may still be on its way).
    void pushState(int value, int laser = 1)
    {
        // laser has to be the one given to makeBox(), because the spy listens to that laser's
        // state parameter. It is set up before the push so that the delivery cannot be missed.
        QSignalSpy arrived(state, qOverload<int>(&melix::NexalIntParameter::valueChanged));
        pushInt("laser" + std::to_string(laser) + ":dl:smc:state", value);
        ASSERT_TRUE(waitFor([&] {
            // All arrivals are searched for the pushed value; a bare count could be satisfied by
            // an earlier state that was still on its way.
            for (const QList<QVariant> &arguments : arrived) {
                if (arguments.value(0).toInt() == value)
                    return true;
            }
            return false;
        })) << "state " << value;
    }

    std::unique_ptr<KYRProVirtualNexalObjectsComponent> virtualObjects;
    std::unique_ptr<SmcGroupBox> box;
    // Set by makeBox() and null before it. The button is a child of the panel, so this pointer is
    // dead once box has been reset.
    MelixLedToggleButton *button = nullptr;
    melix::NexalIntParameter *state = nullptr;
};

TEST_F(SmcGroupBoxTest, FormAndBindings)
{
    connectToPeer();
    // Laser 2 is used so that the object names checked below have to follow the model and cannot
    // pass with a fixed laser 1. The form is checked first, before the panel is bound.
    SmcGroupBox panel(LaserModel(2));
    EXPECT_EQ(panel.title(), QStringLiteral("SMC - Single Mode Control"));
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("GroupBox"));
    EXPECT_EQ(panel.property(melix::StyleSheetRoleProperty).toString(), QStringLiteral("GroupBoxNoTopPadding"));
    EXPECT_EQ(panel.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    EXPECT_NE(qobject_cast<QFormLayout *>(panel.layout()), nullptr);
    const QList<QPair<const char *, const char *>> labels{
        {"label_7", "Status"}, {"label", "SMC Bandwidth"}, {"label_2", "Discover"}};
    for (const auto &label : labels) {
        auto *widget = panel.findChild<QLabel *>(QString::fromLatin1(label.first));
        ASSERT_NE(widget, nullptr) << label.first;
        EXPECT_EQ(widget->text(), QString::fromLatin1(label.second));
    }
    auto *status = panel.findChild<MelixBoxLabel *>(QStringLiteral("smc_status_box"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->nexalObjectName(), QStringLiteral("laser2:dl:smc:state-txt"));
    EXPECT_EQ(status->minimumWidth(), 150);
    EXPECT_EQ(status->focusPolicy(), Qt::NoFocus);
    auto *bandwidth = panel.findChild<MelixComboBox *>(QStringLiteral("smc_bandwidth"));
    ASSERT_NE(bandwidth, nullptr);
    EXPECT_EQ(bandwidth->nexalObjectName(), QStringLiteral("laser2:dl:smc:bandwidth-selection"));
    ASSERT_EQ(bandwidth->count(), 4);
    const QStringList items{"0.01 Hz", "0.1 Hz", "1 Hz", "10 Hz"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bandwidth->itemText(i), items.at(i));
        // The item's data equals its index, and that number is what goes to the controller when an
        // item is chosen.
        EXPECT_EQ(bandwidth->itemData(i), QVariant(i));
    }
    auto *discover = panel.findChild<MelixCheckBox *>(QStringLiteral("smc_discover_checkbox"));
    ASSERT_NE(discover, nullptr);
    EXPECT_EQ(discover->nexalObjectName(), QStringLiteral("laser2:dl:smc:discover"));
    auto *reset = panel.findChild<MelixCommandButton *>(QStringLiteral("smc_reset_button"));
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->text(), QStringLiteral("Reset"));
    EXPECT_EQ(reset->nexalObjectName(), QStringLiteral("laser2:dl:smc:rescan"));
    auto *enable = panel.findChild<MelixLedToggleButton *>(QStringLiteral("smc_enabled_button"));
    ASSERT_NE(enable, nullptr);
    EXPECT_EQ(enable->text(), QStringLiteral("Enable"));
    EXPECT_FALSE(enable->autoCreateLed());
    EXPECT_EQ(enable->readWriteActions(), 0);
    EXPECT_EQ(enable->integrationFailedActions(), 0);
    auto *led = qobject_cast<MelixQuadStateLED *>(enable->led());
    ASSERT_NE(led, nullptr);
    // The lamp pairs its three objects with three styles in order: fail with red, unstable with
    // yellow, active with green. styleElse is for when none of them applies.
    EXPECT_EQ(led->nexalObjectName(), QStringLiteral("laser2.dl.smc.fail"));
    EXPECT_EQ(led->nexalObjectName2(), QStringLiteral("laser2.dl.smc.unstable"));
    EXPECT_EQ(led->nexalObjectName3(), QStringLiteral("laser2.dl.smc.active"));
    EXPECT_EQ(led->style1(), MelixLED::RedOn);
    EXPECT_EQ(led->style2(), MelixLED::YellowOn);
    EXPECT_EQ(led->style3(), MelixLED::GreenOn);
    EXPECT_EQ(led->styleElse(), MelixLED::GreenOff);

    // Binding the panel as the tabs do finds every object and warns of nothing.
    melix::integrateMelixObjects(&panel, pool.get());
    // Binding sends reads whose answers could still log a warning, so the log is examined only
    // once they are in.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(log.atLeast(melix::LogMessage::Warning).isEmpty())
        << log.atLeast(melix::LogMessage::Warning).join('\n').toStdString();
    ASSERT_TRUE(waitForSubscription("laser2:dl:smc:enabled"));
    ASSERT_TRUE(waitForSubscription("laser2:dl:smc:state"));
}

// One sequence of states pushed after enabling, with the number of failure boxes it has to open
// and whether the panel still watches afterwards.
struct WatchCase
{
    const char *name;
    QList<int> states;
    int boxes;
    bool watchingAfter;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of WatchCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const WatchCase &c, std::ostream *os)
{
    *os << c.name;
}

class SmcStateWatch : public SmcGroupBoxTest, public ::testing::WithParamInterface<WatchCase>
{
};

// While watching, state 1 keeps the watch going, 0 and 3 end it silently, and 9 ends it with a
// box. For {1, 1, 9} that gives one box and no watch; for {3, 9} the 3 has already ended the
// watch, so the 9 opens nothing.
TEST_P(SmcStateWatch, AfterEnabling)
{
    const WatchCase &c = GetParam();
    // An ASSERT inside a helper leaves only that helper. This wrapper also ends the test, which
    // would otherwise go on with a null button.
    ASSERT_NO_FATAL_FAILURE(makeBox());
    FailureBoxes boxes;
    button->click();
    EXPECT_TRUE(button->isChecked());
    // The watch starts with the click itself and does not wait for the controller to confirm the
    // write.
    EXPECT_TRUE(box->isWatchingState());
    ASSERT_TRUE(commandReceived("(param-set! 'laser1:dl:smc:enabled #t)"));
    for (int value : c.states)
        pushState(value);
    // A box opens once the delivery of its state is over.
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    EXPECT_EQ(boxes.count, c.boxes);
    EXPECT_EQ(box->isWatchingState(), c.watchingAfter);
    if (c.boxes > 0) {
        EXPECT_EQ(boxes.title, QStringLiteral("SMC Failed"));
        EXPECT_EQ(boxes.text, QStringLiteral("SMC failed to find a single-mode plateau."));
        EXPECT_EQ(boxes.parent, box.get());
    }
    // A later 9 without enabling again shows nothing.
    pushState(9);
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    // Only a watch that is still running reacts to this 9: still_searching goes from 0 boxes to 1,
    // and the other cases keep their count.
    EXPECT_EQ(boxes.count, c.boxes + (c.watchingAfter ? 1 : 0));
}

// The names become part of the test names, so they may hold only letters, digits and underscores
// and have to differ from each other.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SmcStateWatch,
    ::testing::Values(WatchCase{"searching_then_failed", {1, 1, 9}, 1, false},
                      WatchCase{"off_ends_silently", {0}, 0, false},
                      WatchCase{"still_searching", {1, 1}, 0, true},
                      WatchCase{"locked_ends_silently", {3, 9}, 0, false},
                      WatchCase{"failed_at_once", {9}, 1, false}),
    [](const ::testing::TestParamInfo<WatchCase> &info) { return std::string(info.param.name); });

TEST_F(SmcGroupBoxTest, EnablingAgainRestartsTheWatch)
{
    ASSERT_NO_FATAL_FAILURE(makeBox());
    FailureBoxes boxes;
    button->click();
    // State 0 ends the first watch without a box, so the single box counted at the end has to come
    // from the second watch.
    pushState(0);
    EXPECT_FALSE(box->isWatchingState());
    button->click();
    ASSERT_TRUE(commandReceived("(param-set! 'laser1:dl:smc:enabled #f)"));
    EXPECT_FALSE(box->isWatchingState()) << "unchecking starts no watch";
    // The reads after both writes are in, so the button stays unchecked.
    ASSERT_TRUE(commandLineSettled());
    ASSERT_FALSE(button->isChecked());
    button->click();
    EXPECT_TRUE(box->isWatchingState());
    pushState(9);
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    EXPECT_EQ(boxes.count, 1);
}

// The box waits for the user in an event loop of its own: it opens once the
// delivery of state 9 is over. Receivers connected after the watch hear the
// state before the box is there.
TEST_F(SmcGroupBoxTest, TheFailureBoxOpensAfterTheStateHasBeenDelivered)
{
    ASSERT_NO_FATAL_FAILURE(makeBox());
    FailureBoxes boxes;
    button->click();
    ASSERT_TRUE(box->isWatchingState());
    std::vector<int> boxesAtDelivery;
    // Qt calls the receivers of a signal in the order they were connected. This one comes after
    // the watch's own, so it would find a box already counted if the watch opened it directly from
    // its slot.
    QObject::connect(state, qOverload<int>(&melix::NexalIntParameter::valueChanged), box.get(),
                     [&](int value) {
                         if (value == 9)
                             boxesAtDelivery.push_back(boxes.count);
                     });
    pushState(9);
    ASSERT_TRUE(waitFor([&] { return boxes.count == 1; }));
    // One entry of 0 means that state 9 was delivered once and that no box had been counted by
    // then.
    EXPECT_EQ(boxesAtDelivery, std::vector<int>{0});
}

// The group box deleted while its failure box waits for the answer (its tab
// goes with a new system model): the box goes with it.
TEST_F(SmcGroupBoxTest, TheGroupBoxDeletedWhileItsFailureBoxIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(makeBox());
    // No FailureBoxes object is used here: its timer could accept the box before the helper below
    // deletes the panel under it.
    button->click();
    QPointer<QMessageBox> seen;
    testpeer::ModalDialogHelper close(
        [&](QWidget *w) {
            // The ofType filter lets only message boxes through, which makes the static_cast
            // valid.
            seen = static_cast<QMessageBox *>(w);
            EXPECT_EQ(seen->parentWidget(), box.get());
            // Deletes the panel from inside the box's own event loop. The box is its child and is
            // deleted with it, which the null QPointer confirms below.
            box.reset();
        },
        testpeer::ModalDialogHelper::ofType<QMessageBox>());
    pushState(9);
    ASSERT_TRUE(waitFor([&] { return close.done(); }));
    EXPECT_TRUE(seen.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SmcGroupBoxTest, TheDevicesEnableValueChecksTheButtonWithoutAWrite)
{
    ASSERT_NO_FATAL_FAILURE(makeBox());
    ASSERT_TRUE(waitForSubscription("laser1:dl:smc:enabled"));
    peer->setValue("laser1:dl:smc:enabled", "#t");
    // makeBox() has switched the controller to manual pushes, so setting a value sends nothing
    // until push() is called.
    peer->push("laser1:dl:smc:enabled");
    ASSERT_TRUE(waitFor([&] { return button->isChecked(); }));
    peer->setValue("laser1:dl:smc:enabled", "#f");
    peer->push("laser1:dl:smc:enabled");
    ASSERT_TRUE(waitFor([&] { return !button->isChecked(); }));
    // A write caused by the button's change would have reached the controller by now, so the count
    // of 0 below means something.
    ASSERT_TRUE(commandLineSettled());
    // The text stops before the value and so covers writes of both #t and #f.
    EXPECT_EQ(receivedCount("(param-set! 'laser1:dl:smc:enabled"), 0);
    EXPECT_FALSE(box->isWatchingState());
}

TEST_F(SmcGroupBoxTest, BandwidthWritesItsItemData)
{
    ASSERT_NO_FATAL_FAILURE(makeBox());
    auto *bandwidth = box->findChild<MelixComboBox *>(QStringLiteral("smc_bandwidth"));
    ASSERT_NE(bandwidth, nullptr);
    ASSERT_TRUE(waitFor([&] { return bandwidth->isEnabled(); }));
    // Index 2 is the "1 Hz" item with data 2, so the command has to carry 2 and not the text.
    bandwidth->setCurrentIndex(2);
    ASSERT_TRUE(commandReceived("(param-set! 'laser1:dl:smc:bandwidth-selection 2)"));
}

TEST_F(SmcGroupBoxTest, TheLampShowsFailedUnstableActiveAndOff)
{
    ASSERT_NO_FATAL_FAILURE(makeBox());
    auto *led = qobject_cast<MelixQuadStateLED *>(button->led());
    ASSERT_NE(led, nullptr);
    const QList<QPair<int, MelixLED::LedStyles>> cases{
        {7, MelixLED::RedOn}, {6, MelixLED::YellowOn}, {3, MelixLED::GreenOn}, {0, MelixLED::GreenOff}};
    for (const auto &c : cases) {
        pushState(c.first);
        // pushState() waits for the state parameter only. The lamp follows objects of its own, so
        // its colour gets a separate wait.
        EXPECT_TRUE(waitFor([&] { return led->ledStyle() == c.second; }))
            << "state " << c.first << " shows " << led->ledStyle();
    }
}

} // namespace
