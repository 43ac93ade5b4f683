// The PDH window's content: which boards it shows, the observer of the laser
// heads' PDH selections and the channels that follow them.

#include "pdhfixture.h"

#include <DeviceDescription/devicedescription.h>
#include <MelixWidgets/melixbistateled.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/pushlabel.h>
#include <Pdh/pdhchannelgroupbox.h>
#include <Pdh/pdhgroupbox.h>
#include <Pdh/pdhselectionobserver.h>
#include <Pdh/pdhtabbuilder.h>
#include <WindowComponents/coloredribbon.h>
#include <WindowComponents/coloredribbonwidget.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QtTest/qtestmouse.h>

#include <array>

namespace {

using pdhtest::PdhTest;

// The units of the board boxes from left to right.
QList<int> unitsInLayoutOrder(QWidget &tab)
{
    QList<int> units;
    QLayout *boxes = tab.layout();
    // Walks the layout and not findChildren(), because the order on screen is what counts. Spacers
    // have no widget and other widgets fail the cast, so both are skipped; a tab without a layout
    // gives an empty list.
    for (int i = 0; boxes && i < boxes->count(); ++i) {
        if (auto *box = qobject_cast<PdhGroupBox *>(boxes->itemAt(i)->widget()))
            units << box->unit();
    }
    return units;
}

// A model text and the units its boxes should have, from left to right.
struct UnitsCase
{
    const char *model;
    QList<int> units;
};

class PdhTabUnits : public PdhTest, public ::testing::WithParamInterface<UnitsCase>
{
};

// Needs no connection: the boxes are checked through their properties and title parts alone. For
// unit 2 the bound name is "pdh2:serial-number", and the title is put together as "PDH 2 (S/N: ",
// the value and ")".
TEST_P(PdhTabUnits, OneBoxPerBoardWithItsUnitTakenAsOneOrTwo)
{
    PdhTabBuilder tab(model(GetParam().model));
    EXPECT_EQ(unitsInLayoutOrder(tab), GetParam().units);
    for (PdhGroupBox *box : tab.findChildren<PdhGroupBox *>()) {
        EXPECT_EQ(box->property("ParameterName").toString(), QStringLiteral("pdh%1:serial-number").arg(box->unit()));
        EXPECT_EQ(box->titelBeforeValue(), QStringLiteral("PDH %1 (S/N: ").arg(box->unit()));
        EXPECT_EQ(box->titleAfterValue(), QStringLiteral(")"));
    }
}

// Numbers outside the range move to its nearest end, so PDH3 becomes unit 2 and PDH0 unit 1. A
// repeated PDH1 adds no second box, and a model without a PDH board gives no box.
INSTANTIATE_TEST_SUITE_P(Models, PdhTabUnits,
                         ::testing::Values(UnitsCase{"0:PDH1-PDH2 1:DL", {1, 2}}, UnitsCase{"0:PDH3 1:DL", {2}},
                                           UnitsCase{"0:PDH0 1:DL", {1}},
                                           UnitsCase{"0:PDH1-PDH2-PDH1 1:DL", {1, 2}},
                                           UnitsCase{"0:ZORF1 1:DL", {}}));

// Leaves a gap in the laser numbers, 1 and 3, to show that the observer goes by the heads in the
// model and not by a running count.
TEST_F(PdhTest, TheObserverWatchesTheModelsHeadsAndClampsTheirValues)
{
    PdhSelectionObserver observer(pool.get(), model("0:PDH1 1:DL 3:DL"));
    QSignalSpy announced(&observer, &PdhSelectionObserver::laserPdhSelectionChanged);
    connectToPeer();
    // The zero timeout turns the peer's wait into a single poll that waitFor() repeats, so the
    // program's own events are handled between the polls.
    ASSERT_TRUE(waitFor([&] { return peer->waitForSubscription(selectionPath(1, "pdh"), std::chrono::milliseconds(0)); }));
    ASSERT_TRUE(waitFor([&] { return peer->waitForSubscription(selectionPath(3, "pdh"), std::chrono::milliseconds(0)); }));
    // Looked at only after both expected subscriptions have arrived, so the list isn't simply
    // still empty.
    for (const testpeer::Subscription &subscription : peer->subscriptions()) {
        EXPECT_NE(subscription.path, selectionPath(2, "pdh"));
        EXPECT_NE(subscription.path, selectionPath(4, "pdh"));
    }

    // The value sent by the controller and the value the observer should announce for it.
    struct ClampCase
    {
        int laser;
        int pushed;
        int announced;
    };
    // The announced range is 0 to 4: 9 becomes 4 and -2 becomes 0, while 2 and 4 pass unchanged.
    for (const ClampCase &c : {ClampCase{3, 9, 4}, ClampCase{1, -2, 0}, ClampCase{3, 2, 2}, ClampCase{1, 4, 4}}) {
        // Forgets the earlier cases; otherwise an old signal could satisfy this one.
        announced.clear();
        peer->setValue(selectionPath(c.laser, "pdh"), std::to_string(c.pushed));
        peer->push(selectionPath(c.laser, "pdh"));
        // Searches all signals for the pair of laser and selection, because the matching one need
        // not be the first to arrive.
        EXPECT_TRUE(waitFor([&] {
            for (const QList<QVariant> &signal : announced) {
                if (signal.at(0).toInt() == c.laser && signal.at(1).toInt() == c.announced)
                    return true;
            }
            return false;
        })) << c.laser << " " << c.pushed;
    }
}

// Holds a tab bound to the connected device and offers ways to find a channel's box, its linked
// laser section and the laser shown there. Tests push selections with pushInt() and compare
// shown() afterwards.
class PdhChannelsTest : public PdhTest
{
protected:
    // The tab goes first because its widgets are bound to objects of the pool and coloured by the
    // governor, which the base class takes down.
    void TearDown() override
    {
        tab.reset();
        PdhTest::TearDown();
    }

    // The tab has to exist before it can be integrated, since that step binds the widgets it finds
    // to the pool's objects through their name properties.
    void makeBoundTab(const char *text)
    {
        tab = std::make_unique<PdhTabBuilder>(model(text));
        connectToPeer();
        melix::integrateMelixObjects(tab.get(), pool.get());
        tab->show();
    }

    // Units and channels both count from 1. The result is null when the model has no board with
    // that unit.
    PdhChannelGroupBox *channel(int unit, int channel) const
    {
        for (PdhGroupBox *box : tab->findChildren<PdhGroupBox *>()) {
            if (box->unit() == unit)
                return box->channelBox(channel);
        }
        return nullptr;
    }

    static QGroupBox *section(PdhChannelGroupBox *channel)
    {
        return channel->findChild<QGroupBox *>(QStringLiteral("groupBoxLinkedLaser"));
    }

    // The laser each channel shows (board 1 channel 1, board 1 channel 2,
    // board 2 channel 1, board 2 channel 2), 0 where the section is hidden.
    std::array<int, 4> shown() const
    {
        // Filled board by board, so the index is 2 * (unit - 1) + (number - 1); board 2 channel 1
        // is entry 2. A missing board counts as 0, just like a hidden section.
        std::array<int, 4> lasers{};
        int i = 0;
        for (int unit : {1, 2}) {
            for (int number : {1, 2}) {
                PdhChannelGroupBox *box = channel(unit, number);
                // isHidden() tells whether the section itself was hidden. isVisible() would also
                // be false when a parent is not on screen.
                lasers[i++] = box && !section(box)->isHidden() ? box->linkedLaser() : 0;
            }
        }
        return lasers;
    }

    std::unique_ptr<PdhTabBuilder> tab;
};

// Selections 1 to 4 number the channels across the boards: 1 and 2 are the channels of board 1, 3
// and 4 those of board 2, and 0 links none. A channel shows one laser at a time, and the latest
// selection wins.
TEST_F(PdhChannelsTest, ChannelsFollowTheSelectionsOfBothBoards)
{
    makeBoundTab("0:PDH1-PDH2 1:DL 2:DL 3:DL");
    // A push reaches the program only once the path is subscribed, so all three heads have to be
    // watched before the steps begin.
    for (int laser : {1, 2, 3})
        ASSERT_TRUE(waitFor([&] { return peer->waitForSubscription(selectionPath(laser, "pdh"), std::chrono::milliseconds(0)); }));

    // One pushed selection and the lasers shown after it. The steps build on each other, so
    // changing or moving one alters what the later ones should expect.
    struct Step
    {
        int laser;
        int selection;
        std::array<int, 4> shown;
    };
    const Step steps[] = {
        {1, 1, {1, 0, 0, 0}},  // board 1 channel 1
        {1, 2, {0, 1, 0, 0}},  // channel 1 hides, channel 2 shows laser 1
        {1, 3, {0, 0, 1, 0}},  // board 2 takes laser 1
        {1, 1, {1, 0, 0, 0}},  // and gives it back
        {2, 2, {1, 2, 0, 0}},  // laser 2 beside laser 1
        {3, 0, {1, 2, 0, 0}},  // another laser's "none" changes nothing
        {2, 1, {2, 0, 0, 0}},  // laser 2 takes channel 1 from laser 1 and leaves channel 2
        {2, 4, {0, 0, 0, 2}},  // laser 2 moves to board 2 channel 2
        {2, 9, {0, 0, 0, 2}},  // clamped to 4
        {2, -2, {0, 0, 0, 0}}, // clamped to 0
    };
    int index = 0;
    for (const Step &step : steps) {
        pushInt(selectionPath(step.laser, "pdh"), step.selection);
        // No further wait is needed: pushInt() returns after the parameter has signalled the
        // value, and slots connected directly to that signal have run by then.
        EXPECT_EQ(shown(), step.shown) << "step " << index;
        for (int unit : {1, 2}) {
            for (int number : {1, 2}) {
                // Not checked for null because the model in this test has both boards.
                PdhChannelGroupBox *box = channel(unit, number);
                if (section(box)->isHidden())
                    continue;
                const int laser = box->linkedLaser();
                const QString prefix = QStringLiteral("laser%1").arg(laser);
                EXPECT_EQ(section(box)->title(), QStringLiteral("Linked Laser - Laser %1").arg(laser)) << index;
                // The rows have to be rebound along with the title. With laser 2 linked, the
                // current box must name "laser2:dl:cc:current-set"; a stale name would control the
                // wrong laser.
                EXPECT_EQ(box->findChild<QWidget *>(QStringLiteral("ccSetCurrentSpinBox"))
                              ->property("ParameterName")
                              .toString(),
                          prefix + QStringLiteral(":dl:cc:current-set"))
                    << index;
                auto *scan = box->findChild<MelixLedToggleButton *>(QStringLiteral("scanEnableButton"));
                // The button and its LED are bound separately, so both names must move to the new
                // laser.
                EXPECT_EQ(scan->nexalObjectName(), prefix + QStringLiteral(":scan:enabled")) << index;
                EXPECT_EQ(scan->autoLedParameterName(), prefix + QStringLiteral(":scan:enabled")) << index;
                auto *ribbon = section(box)->findChild<ColoredRibbonWidget *>();
                ASSERT_NE(ribbon, nullptr);
                EXPECT_EQ(ribbon->laserIndex(), laser);
                // QColor::name() gives the colour as "#rrggbb", which must appear in the ribbon's
                // style sheet.
                EXPECT_TRUE(ribbon->ribbon()->styleSheet().contains(governor->laserColor(laser).name())) << index;
            }
        }
        ++index;
    }
}

// The label says "Compensation Offset " for the selections 1 and 2 and "Lock Level" for 0. Most of
// the test makes sure that only the laser linked at the moment decides this.
TEST_F(PdhChannelsTest, TheLockLevelLabelFollowsTheLinkedLasersZorfSelection)
{
    makeBoundTab("0:PDH1 1:DL 2:DL");
    PdhChannelGroupBox *first = channel(1, 1);
    auto *label = first->findChild<QLabel *>(QStringLiteral("lockLevelLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Lock Level"));

    pushInt(selectionPath(1, "pdh"), 1);
    // Linking the laser starts the watch on its second selection, so the test waits for it before
    // pushing a value there.
    ASSERT_TRUE(waitFor([&] { return peer->waitForSubscription(selectionPath(1, "zorf"), std::chrono::milliseconds(0)); }));
    pushInt(selectionPath(1, "zorf"), 2);
    EXPECT_EQ(label->text(), QStringLiteral("Compensation Offset "));
    pushInt(selectionPath(1, "zorf"), 0);
    EXPECT_EQ(label->text(), QStringLiteral("Lock Level"));

    // Relinked to laser 2: the label reads laser 2's selection only.
    pushInt(selectionPath(2, "pdh"), 1);
    EXPECT_EQ(first->linkedLaser(), 2);
    ASSERT_TRUE(waitFor([&] { return peer->waitForSubscription(selectionPath(2, "zorf"), std::chrono::milliseconds(0)); }));
    // Relinking must also give up laser 1's subscription, or each change of laser would leave one
    // more watch behind.
    EXPECT_TRUE(waitFor([&] { return peer->waitForNoSubscription(selectionPath(1, "zorf"), std::chrono::milliseconds(0)); }));
    pushInt(selectionPath(2, "zorf"), 1);
    EXPECT_EQ(label->text(), QStringLiteral("Compensation Offset "));
    // Laser 1's selection, read once more since nothing watches it now.
    auto *laser1Zorf = find<melix::NexalIntParameter>(QString::fromStdString(selectionPath(1, "zorf")));
    QSignalSpy read(laser1Zorf, qOverload<int>(&melix::NexalIntParameter::valueChanged));
    peer->setValue(selectionPath(1, "zorf"), "0");
    // Asks for the value explicitly, because without a subscription a push would not reach the
    // parameter.
    ASSERT_TRUE(laser1Zorf->query());
    ASSERT_TRUE(waitFor([&] { return !read.isEmpty(); }));
    EXPECT_EQ(read.first().at(0).toInt(), 0);
    EXPECT_EQ(label->text(), QStringLiteral("Compensation Offset ")) << "laser 1 is no longer shown";

    // Linking laser 2 again adds no second watch.
    pushInt(selectionPath(2, "pdh"), 1);
    // Counts the peer's subscriptions to laser 2's path; a second link that subscribed again would
    // make it 2.
    const auto watches = [&] {
        int count = 0;
        for (const testpeer::Subscription &subscription : peer->subscriptions())
            count += subscription.path == selectionPath(2, "zorf") ? 1 : 0;
        return count;
    };
    EXPECT_EQ(watches(), 1);
    // Shows that the single remaining watch still drives the label.
    pushInt(selectionPath(2, "zorf"), 0);
    EXPECT_EQ(label->text(), QStringLiteral("Lock Level"));
}

// Covers the channel side of the binding: names that contain the board and channel, the choices of
// the combo boxes, and the way a chosen frequency reaches the controller.
TEST_F(PdhChannelsTest, ChannelRowsBindTheChannelAndTheFrequencyIsSentByIndex)
{
    makeBoundTab("0:PDH1-PDH2 1:DL");
    PdhChannelGroupBox *box = channel(2, 2);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), QStringLiteral("Channel 2"));
    // A widget's object name, the dynamic property to read from it and the value expected there.
    struct NameCase
    {
        const char *widget;
        const char *property;
        const char *name;
    };
    // The LED's property keeps only the relative name ":lo-output-enabled"; the full path is
    // checked on the LED itself below. The scan offset names laser 1 although this test pushes no
    // selection.
    for (const NameCase &c : {NameCase{"modulationEnableButton", "ParameterName", "pdh2:channel2:modulation-enabled"},
                              NameCase{"frequencyComboBox", "ParameterName", "pdh2:channel2:use-fast-oscillator"},
                              NameCase{"lockLevelSpinBox", "ParameterName", "pdh2:channel2:lock-level"},
                              NameCase{"dozuZodButton", "CommandName", "pdh2:channel2:auto-pdh:start"},
                              NameCase{"loOutputButton", "AutoLedParameterName", ":lo-output-enabled"},
                              NameCase{"loAmplitudeSpinBox", "ParameterName", "pdh2:channel2:lo-output-amplitude-dbm"},
                              NameCase{"scanOffsetSpinBox", "ParameterName", "laser1:scan:offset"}}) {
        auto *widget = box->findChild<QWidget *>(QString::fromLatin1(c.widget));
        ASSERT_NE(widget, nullptr) << c.widget;
        EXPECT_EQ(widget->property(c.property).toString(), QString::fromLatin1(c.name)) << c.widget;
    }
    auto *loOutput = box->findChild<MelixLedToggleButton *>(QStringLiteral("loOutputButton"));
    EXPECT_EQ(loOutput->text(), QStringLiteral(" Enable"));
    EXPECT_EQ(loOutput->autoLed()->nexalObjectName(), QStringLiteral("pdh2:channel2:lo-output-enabled"));

    auto *levels = box->findChild<MelixComboBox *>(QStringLiteral("inputLevelComboBox"));
    ASSERT_EQ(levels->count(), 3);
    EXPECT_EQ(levels->itemText(0), QStringLiteral("-10 dBm"));
    EXPECT_EQ(levels->itemText(2), QStringLiteral("+10 dBm"));
    peer->setValue("pdh2:channel2:input-level-max", "2");
    peer->push("pdh2:channel2:input-level-max");

    auto *frequency = box->findChild<MelixComboBox *>(QStringLiteral("frequencyComboBox"));
    ASSERT_EQ(frequency->count(), 2);
    // The box becomes usable only some time after the connection is made, so the test waits before
    // choosing an entry.
    ASSERT_TRUE(waitFor([&] { return frequency->isEnabled(); }));
    frequency->setCurrentIndex(frequency->findText(QStringLiteral("25 MHz")));
    // The command is matched up to the value only; the value itself is checked next, where the
    // choice of 25 MHz must arrive as "#t".
    EXPECT_TRUE(commandReceived("(param-set! 'pdh2:channel2:use-fast-oscillator "));
    EXPECT_TRUE(waitFor([&] { return peer->value("pdh2:channel2:use-fast-oscillator") == "#t"; }))
        << peer->value("pdh2:channel2:use-fast-oscillator");

    auto *phase = box->findChild<MelixDoubleSpinBox *>(QStringLiteral("phaseSpinBox"));
    EXPECT_EQ(phase->suffix(), QStringLiteral(" °"));
    // A fixed locale keeps the decimal point the same whatever the system's language is.
    EXPECT_EQ(phase->locale().name(), QStringLiteral("en_US"));
}

// The same label works as a switch: the extension starts hidden, the first click opens it and the
// second closes it.
TEST_F(PdhChannelsTest, TheExtensionOpensAndClosesWithThePushLabel)
{
    makeBoundTab("0:PDH1 1:DL");
    PdhChannelGroupBox *box = channel(1, 1);
    auto *extension = box->findChild<QWidget *>(QStringLiteral("_ChannelExtenderWidget"));
    auto *pushLabel = box->findChild<PushLabel *>(QStringLiteral("_ChannelExtenderPushLabel"));
    EXPECT_TRUE(extension->isHidden());
    QTest::mouseClick(pushLabel, Qt::LeftButton);
    EXPECT_FALSE(extension->isHidden());
    QTest::mouseClick(pushLabel, Qt::LeftButton);
    EXPECT_TRUE(extension->isHidden());
}

// A description whose second head lacks the PDH selection: the window's
// content builds, says so, and still follows the first head.
TEST_F(PdhTest, AHeadWithoutPdhSelectionIsLeftOutWithAWarning)
{
    QByteArray xml = DeviceDescription::xml();
    // Searching from the start of laser 2 leaves laser 1's identical element alone. indexOf()
    // returns -1 when nothing is found, which the assertions turn into a failure before anything
    // is removed.
    const int laser2 = xml.indexOf("<subsystem name=\"laser2\"");
    ASSERT_GE(laser2, 0);
    const QByteArray selection = "<param name=\"pdh-selection\" type=\"integer\"/>";
    const int at = xml.indexOf(selection, laser2);
    ASSERT_GT(at, laser2);
    xml.remove(at, selection.size());
    auto reduced = std::make_unique<melix::NexalSystem>();
    ASSERT_TRUE(reduced->buildTreeFromXml(xml));
    // Confirms that the edit hit the right head: laser 2 has lost the parameter while laser 1
    // still has it.
    ASSERT_EQ(reduced->findNexalObject(QStringLiteral("laser2:dl:lock:pdh-selection"),
                                       &melix::NexalIntParameter::staticMetaObject),
              nullptr);
    ASSERT_NE(reduced->findNexalObject(QStringLiteral("laser1:dl:lock:pdh-selection"),
                                       &melix::NexalIntParameter::staticMetaObject),
              nullptr);
    // The pool gets a raw pointer, so the reduced system has to outlive everything that uses it.
    // The block below destroys the tab before the fixture's own system is put back.
    pool->setSystem(reduced.get(), 0);

    {
        PdhTabBuilder tab(model("0:PDH1 1:DL 2:DL"));
        EXPECT_EQ(tab.findChildren<PdhGroupBox *>().size(), 1);
        EXPECT_TRUE(log.atLeast(melix::LogMessage::FatalError).isEmpty()) << log.atLeast(3).join('\n').toStdString();
        EXPECT_TRUE(log.texts().contains(
            QStringLiteral("Cannot find NexalObject 'laser2:dl:lock:pdh-selection' of type 'melix::NexalIntParameter'")))
            << log.texts().join('\n').toStdString();

        QSignalSpy announced(tab.observer(), &PdhSelectionObserver::laserPdhSelectionChanged);
        // The lookup is given the wanted meta object, so a result has that type and the static
        // cast is valid.
        auto *first = static_cast<melix::NexalIntParameter *>(reduced->findNexalObject(
            QStringLiteral("laser1:dl:lock:pdh-selection"), &melix::NexalIntParameter::staticMetaObject));
        // There is no connection in this test, so emitting the signal by hand stands in for a
        // value from the controller. Selection 2 means board 1 channel 2, which must now show
        // laser 1.
        emit first->valueChanged(2);
        ASSERT_EQ(announced.size(), 1);
        EXPECT_EQ(tab.findChild<PdhGroupBox *>()->channelBox(2)->linkedLaser(), 1);
    }
    // Puts the fixture's system back before the reduced one is deleted at the end of the test, so
    // the pool is not left with a dangling pointer for TearDown.
    pool->setSystem(system.get(), 0);
}

} // namespace
