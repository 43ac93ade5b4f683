// The Zorf board panel against the scripted controller serving the program's
// compiled-in description: the linked-laser section following the laser
// heads' Zorf selections, the corner-frequency lists, the hold lamp and the
// title.

#include "melixtest/productdevice.h"
#include "melixtest/subscriptions.h"

#include <MelixWidgets/melixbistateled.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/melixtristateled.h>
#include <WindowComponents/coloredribbon.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>
#include <Zorf/replacelaserprefix.h>
#include <Zorf/zorfgroupbox.h>

#include <QGroupBox>
#include <QSignalSpy>

#include <memory>
#include <string>

namespace {

using testpeer::PushMode;

// Fixture for the board panel. The tests act as the controller through the peer, which is in
// manual push mode, so after the connection a new value is sent by setValue followed by push. The
// panel's reaction is then read from its child widgets, which are looked up by object name.
class ZorfGroupBoxTest : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        // The base class comes first, because the following lines already use its peer and pool.
        ProductDevice::SetUp();
        peer->setPushMode(PushMode::Manual);
        governor = std::make_unique<LaserColorGovernor>(pool.get(), nullptr);
        // The pool gets a plain pointer under the governor's id, while the unique_ptr stays the
        // owner. It is registered before any test creates a box.
        pool->addResource(governor.get(), LaserColorGovernor::resourceId);
    }

    void TearDown() override
    {
        // Taken down in the reverse order of creation: the panel goes while the governor and the
        // pool it was bound to still exist, and the base class clears up last.
        box.reset();
        governor.reset();
        ProductDevice::TearDown();
    }

    // A box of the unit, bound and shown while connected, its laser heads'
    // selections subscribed.
    void makeBoundBox(int unit)
    {
        // The connection is made before the panel is bound. The wait for all four selections
        // matters because the tests push values straight afterwards, and those are meant for a
        // program that has already subscribed.
        box = std::make_unique<ZorfGroupBox>(unit);
        connectToPeer();
        melix::integrateMelixObjects(box.get(), pool.get());
        box->show();
        for (int laser = 1; laser <= 4; ++laser)
            ASSERT_TRUE(melixtest::waitForSubscription(*peer, selectionPath(laser))) << laser;
    }

    static std::string selectionPath(int laser)
    {
        return "laser" + std::to_string(laser) + ":dl:lock:zorf-selection";
    }

    // Pushes a laser head's Zorf selection and waits until the program has it.
    void pushSelection(int laser, int selection)
    {
        // The lookup asks for the integer parameter type, whose own valueChanged(int) overload the
        // spy listens to.
        auto *parameter = find<melix::NexalIntParameter>(QString::fromStdString(selectionPath(laser)));
        ASSERT_NE(parameter, nullptr);
        // A new spy for each call means that just updates arriving from now on count. Pushing a
        // value the laser head already has therefore still waits for a new signal.
        QSignalSpy arrived(parameter, qOverload<int>(&melix::NexalIntParameter::valueChanged));
        peer->setValue(selectionPath(laser), std::to_string(selection));
        peer->push(selectionPath(laser));
        ASSERT_TRUE(waitFor([&] {
            for (const QList<QVariant> &signal : arrived) {
                if (signal.at(0).toInt() == selection)
                    return true;
            }
            return false;
        }));
    }

    // Unlike pushSelection this returns at once, so callers have to wait for the effect on the
    // widget they look at.
    void push(const std::string &path, const std::string &literal)
    {
        peer->setValue(path, literal);
        peer->push(path);
    }

    // Gives null when no child has both this name and this type.
    template <typename T>
    T *widget(const char *name) const
    {
        return box->findChild<T *>(QString::fromLatin1(name));
    }

    QString boundName(const char *name) const { return widget<QWidget>(name)->property("ParameterName").toString(); }

    // Returns the style sheet the ribbon has now. Without a ribbon the result is empty, which
    // cannot contain a colour name, so the check on it fails.
    QString ribbonStyle() const
    {
        auto *ribbon = widget<QWidget>("color_ribbon")->findChild<ColoredRibbonWidget *>();
        return ribbon ? ribbon->ribbon()->styleSheet() : QString();
    }

    // Declared before the box, so that even without TearDown the box would be destroyed first.
    std::unique_ptr<LaserColorGovernor> governor;
    std::unique_ptr<ZorfGroupBox> box;
};

TEST_F(ZorfGroupBoxTest, BoardNamesGetTheUnitAndTheLinkedLaserSectionStartsOnLaserOne)
{
    // The panel is neither connected nor bound here; what is checked is the state the constructor
    // leaves behind for unit 3.
    box = std::make_unique<ZorfGroupBox>(3);
    EXPECT_EQ(box->property("ParameterName").toString(), QStringLiteral("zorf3:serial-number"));
    EXPECT_EQ(boundName("i1ComboBox"), QStringLiteral("zorf3:main:gain:i1"));
    EXPECT_EQ(boundName("inputGainComboBox"), QStringLiteral("zorf3:input:gain"));
    EXPECT_EQ(boundName("unlimHoldButton"), QStringLiteral("zorf3:unlim:hold"));
    // The linked-laser section has no laser yet, but its names already point to laser 1 while the
    // board's own names carry the unit.
    EXPECT_EQ(boundName("ccSetCurrentSpinBox"), QStringLiteral("laser1:dl:cc:current-set"));
    EXPECT_EQ(boundName("scanEnableButton"), QStringLiteral("laser1:scan:enabled"));
    auto *group = widget<QGroupBox>("groupBoxLinkedLaser");
    // isHidden is asked because the panel itself is never shown in this test, and isVisible would
    // be false for each of its children anyway.
    EXPECT_TRUE(group->isHidden());
    // The title for no laser ends in two blanks, which are part of the comparison.
    EXPECT_EQ(group->title(), QStringLiteral("Linked Laser - None  "));
    auto *led = qobject_cast<MelixTristateLED *>(widget<MelixLedToggleButton>("unlimHoldButton")->led());
    ASSERT_NE(led, nullptr);
    // The lamp listens to two parameters, the hold command and the hold state; the lamp test
    // further down shows how they are combined.
    EXPECT_EQ(led->nexalObjectName(), QStringLiteral("zorf3:unlim:hold"));
    EXPECT_EQ(led->nexalObjectName2(), QStringLiteral("zorf3:unlim:hold-state"));

    struct ListCase
    {
        const char *combo;
        int count;
        const char *last;
    };
    for (const ListCase &c : {ListCase{"i1ComboBox", 10, "7.0 MHz"}, ListCase{"i2ComboBox", 9, "10 kHz"},
                              ListCase{"i3ComboBox", 7, "600 Hz"}, ListCase{"d1ComboBox", 10, "7.2 MHz"},
                              ListCase{"d2ComboBox", 10, "6.0 MHz"}}) {
        auto *combo = widget<MelixComboBox>(c.combo);
        ASSERT_EQ(combo->count(), c.count) << c.combo;
        EXPECT_EQ(combo->itemText(c.count - 1), QString::fromLatin1(c.last)) << c.combo;
        // The numbers behind the entries start at 1, so the last of the ten i1 entries, "7.0 MHz",
        // stands for 10, and the seven of i3 end at 7.
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(combo->itemData(i).toInt(), i + 1) << c.combo;
    }
}

// Unit 2: laser 1 selects it, laser 3 too, laser 1 leaves, laser 3's next
// value, then laser 3 leaves and selects it again.
TEST_F(ZorfGroupBoxTest, TheLinkedLaserFollowsTheSelectionsInOrder)
{
    makeBoundBox(2);
    auto *group = widget<QGroupBox>("groupBoxLinkedLaser");
    auto *scan = widget<MelixLedToggleButton>("scanEnableButton");

    // One pushed selection and the state expected after it. The linked laser and the laser in the
    // names are kept apart, because the names outlive the link: after laser 1 leaves, linked is 0
    // but boundTo is still 1.
    struct Step
    {
        int laser;
        int selection;
        bool shown;
        int linked;   // the box's linked laser afterwards
        int boundTo;  // the laser whose names the section carries
    };
    // Each step builds on the state left by the one before, so the order cannot be changed. In the
    // third step laser 3 still has 2 selected, yet the section hides; the panel takes up laser 3
    // just when its value arrives again in the fourth step.
    const Step steps[] = {
        {1, 2, true, 1, 1},   // laser 1 selects the board
        {3, 2, true, 1, 1},   // laser 3 as well: nothing changes
        {1, 0, false, 0, 1},  // laser 1 leaves: hidden, names kept
        {3, 2, true, 3, 3},   // laser 3's next value links it
        {3, 1, false, 0, 3},  // laser 3 selects another board
        {3, 2, true, 3, 3},   // and this one again: the same names
    };
    int index = 0;
    for (const Step &step : steps) {
        // The checks that follow do not wait. They rely on the panel having handled the selection
        // by the time pushSelection returns.
        pushSelection(step.laser, step.selection);
        const QString laser = QStringLiteral("laser%1").arg(step.boundTo);
        EXPECT_EQ(group->isHidden(), !step.shown) << index;
        EXPECT_EQ(box->linkedLaser(), step.linked) << index;
        // While the section is hidden its title keeps naming the laser it was last bound to, and
        // does not go back to "None".
        EXPECT_EQ(group->title(), QStringLiteral("Linked Laser - Laser %1").arg(step.boundTo)) << index;
        EXPECT_EQ(boundName("ccSetCurrentSpinBox"), laser + QStringLiteral(":dl:cc:current-set")) << index;
        EXPECT_EQ(boundName("scanAmplitudeSpinBox"), laser + QStringLiteral(":scan:amplitude")) << index;
        EXPECT_EQ(boundName("scanOffsetSpinBox"), laser + QStringLiteral(":scan:offset")) << index;
        EXPECT_EQ(boundName("scanEnableButton"), laser + QStringLiteral(":scan:enabled")) << index;
        ASSERT_NE(scan->autoLed(), nullptr);
        // The lamp the button creates has a parameter name of its own, which has to move to the
        // new laser along with the button's.
        EXPECT_EQ(scan->autoLed()->nexalObjectName(), laser + QStringLiteral(":scan:enabled")) << index;
        EXPECT_TRUE(ribbonStyle().contains(governor->laserColor(step.boundTo).name())) << index;
        if (step.shown) {
            // The controller serves the section's parameters of the linked head only.
            EXPECT_TRUE(melixtest::waitForSubscription(*peer, laser.toStdString() + ":scan:enabled")) << index;
            // Just lasers 1 and 3 are ever bound in these steps, so the other one of the two is
            // the one that must have no subscription left. Both checks wait, since subscriptions
            // change at the controller with a delay.
            const std::string other = step.boundTo == 1 ? "laser3:scan:enabled" : "laser1:scan:enabled";
            EXPECT_TRUE(melixtest::waitForNoSubscription(*peer, other)) << index;
        }
        ++index;
    }
}

TEST_F(ZorfGroupBoxTest, CornerFrequenciesAreExchangedByTheirNumbers)
{
    makeBoundBox(2);
    auto *i1 = widget<MelixComboBox>("i1ComboBox");
    auto *i3 = widget<MelixComboBox>("i3ComboBox");
    // The pushed numbers count from 1: 10 is the last i1 entry, and 3 is the third of i3, "6.0
    // Hz".
    push("zorf2:main:gain:i1", "10");
    push("zorf2:main:gain:i3", "3");
    EXPECT_TRUE(waitFor([&] { return i1->currentText() == QStringLiteral("7.0 MHz"); })) << i1->currentText().toStdString();
    EXPECT_TRUE(waitFor([&] { return i3->currentText() == QStringLiteral("6.0 Hz"); }));
    // 10 is a valid number for i1, but i3 ends at 7, so its selection is cleared and does not stay
    // on the old entry.
    push("zorf2:main:gain:i3", "10");
    EXPECT_TRUE(waitFor([&] { return i3->currentIndex() == -1; })) << i3->currentText().toStdString();

    // The choice is made once the list box is enabled, as a user could do it. The command then
    // carries the entry's number, 2 for "3.0 kHz", and not its text.
    ASSERT_TRUE(waitFor([&] { return i1->isEnabled(); }));
    i1->setCurrentIndex(i1->findText(QStringLiteral("3.0 kHz")));
    EXPECT_TRUE(commandReceived("(param-set! 'zorf2:main:gain:i1 2)"));
}

TEST_F(ZorfGroupBoxTest, TheHoldLampShowsHoldThenTheHoldState)
{
    makeBoundBox(1);
    auto *led = qobject_cast<MelixTristateLED *>(widget<MelixLedToggleButton>("unlimHoldButton")->led());
    ASSERT_NE(led, nullptr);
    struct HoldCase
    {
        const char *hold;
        const char *state;
        MelixLED::LedStyles style;
    };
    // Hold decides first: while it is #t the lamp is green whatever the state says. With hold at
    // #f, a state of #t gives yellow, and the lamp is off just when both are #f.
    for (const HoldCase &c : {HoldCase{"#t", "#f", MelixLED::GreenOn}, HoldCase{"#t", "#t", MelixLED::GreenOn},
                              HoldCase{"#f", "#t", MelixLED::YellowOn}, HoldCase{"#f", "#f", MelixLED::GreenOff}}) {
        push("zorf1:unlim:hold", c.hold);
        push("zorf1:unlim:hold-state", c.state);
        // The two values are pushed one after the other, so the lamp may pass through another
        // colour before it settles; hence the wait.
        EXPECT_TRUE(waitFor([&] { return led->ledStyle() == c.style; }))
            << c.hold << " " << c.state << " shows " << MelixLED::styleName(led->ledStyle()).toStdString();
    }
}

TEST_F(ZorfGroupBoxTest, TheTitleCarriesTheBoardsSerialNumber)
{
    // Strings are given to the peer as quoted literals, and the title shows the text without the
    // quotes. The value is set before the connection, so no push follows.
    peer->setValue("zorf3:serial-number", "\"ZF-0042\"");
    makeBoundBox(3);
    EXPECT_TRUE(waitFor([&] { return box->title() == QStringLiteral("Zorf 3 (S/N: ZF-0042)"); }))
        << box->title().toStdString();
}

TEST(ReplaceLaserPrefix, ReplacesTheHeadOrPutsThePrefixInFront)
{
    struct NameCase
    {
        const char *name;
        const char *prefix;
        const char *expected;
    };
    // A leading laser head is replaced, even if it is the whole name. A name without one gets the
    // prefix put directly in front with no separator, and the match is case-sensitive:
    // "Laser1:scan:offset" becomes "laser2Laser1:scan:offset".
    for (const NameCase &c : {NameCase{"laser1:scan:offset", "laser3", "laser3:scan:offset"},
                              NameCase{"laser3:scan:offset", "laser3", "laser3:scan:offset"},
                              NameCase{":scan:offset", "laser2", "laser2:scan:offset"},
                              NameCase{"Laser1:scan:offset", "laser2", "laser2Laser1:scan:offset"},
                              NameCase{"laser4", "laser2", "laser2"}}) {
        MelixDoubleSpinBox spinBox;
        spinBox.setNexalObjectName(QString::fromLatin1(c.name));
        replaceLaserPrefix(&spinBox, QString::fromLatin1(c.prefix));
        EXPECT_EQ(spinBox.nexalObjectName(), QString::fromLatin1(c.expected)) << c.name;
    }
    MelixLedToggleButton button;
    // The button creates its lamp itself, so three names must agree after the change: the
    // button's, the one it keeps for the lamp, and the lamp's own.
    button.setAutoCreateLed(true);
    button.setNexalObjectName(QStringLiteral("laser1:scan:enabled"));
    replaceLaserPrefix(&button, QStringLiteral("laser4"));
    EXPECT_EQ(button.nexalObjectName(), QStringLiteral("laser4:scan:enabled"));
    EXPECT_EQ(button.autoLedParameterName(), QStringLiteral("laser4:scan:enabled"));
    ASSERT_NE(button.autoLed(), nullptr);
    EXPECT_EQ(button.autoLed()->nexalObjectName(), QStringLiteral("laser4:scan:enabled"));
}

} // namespace
