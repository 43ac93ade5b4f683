// The spin boxes' digit-cursor stepping and value-entry state machine, driven
// by key, wheel and mouse events as a user produces them.

#include "testpeer/deadline.h"
#include "widgettestsupport.h"

#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixspinbox.h>
#include <MelixWidgets/melixspinboxpopup.h>
#include <MelixWidgets/spinboxdigitcursor.h>
#include <MelixWidgets/spinboxstatemachine.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QLocale>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using widgettest::waitFor;

namespace {

// QAbstractSpinBox keeps its line edit behind a protected accessor, so it is looked up as a child
// widget. The tests need it for the cursor position and the selection.
QLineEdit *lineEditOf(QAbstractSpinBox *box)
{
    return box->findChild<QLineEdit *>();
}

// A window with the box (and a second widget to move the focus to), shown
// and active, as a form shows it.
template <typename Box>
struct BoxWindow
{
    // The constructor returns with the window exposed and the state machine in Idle, so that every
    // test starts from the same state. It uses EXPECT_TRUE because googletest's ASSERT macros
    // return from the function, which a constructor does not allow.
    explicit BoxWindow(bool popup = false)
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        box = new Box(window.get(), popup);
        other = new QLineEdit(window.get());
        layout->addWidget(box);
        layout->addWidget(other);
        window->show();
        // Keyboard focus goes to widgets of the active window, and the tests depend on it for keys
        // and wheel.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitFor([&] { return machineState() == QLatin1String("Idle"); }));
    }

    // Asks the box for its machine on each call, since the box can replace it when the popup is
    // switched. Without a machine the result is an empty string, which matches no state, so a wait
    // simply goes on.
    QString machineState() const
    {
        return box->stateMachine() ? box->stateMachine()->activeStateName() : QString();
    }

    // Waits instead of comparing once, because the machine can change its state after the call
    // that caused it has returned.
    bool waitForState(const char *state, int timeoutMs = testpeer::kDeadlineMs) const
    {
        return waitFor([&] { return machineState() == QLatin1String(state); }, timeoutMs);
    }

    // Gives the box the focus from the other widget, so that it gets a
    // FocusIn even when the window's activation focused it already.
    void focusBox()
    {
        other->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(waitFor([&] { return other->hasFocus(); }));
        box->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(waitFor([&] { return box->hasFocus(); }));
    }

    // The window owns both widgets as their parent, so the two raw pointers below are valid as
    // long as this member lives.
    std::unique_ptr<QWidget> window;
    Box *box = nullptr;
    QLineEdit *other = nullptr;
};

// ---- the digit at the cursor, as text positions ---------------------------

struct DigitCase
{
    const char *text;
    const char *prefix;
    const char *cleanText;
    // The cursor counts characters from the start of the whole text, prefix and sign included. In
    // "I = 7.5 mA" position 5 is right behind the 7.
    int cursor;
    bool found;
    int power;
    // 0: the cursor is right behind the digit. 1: it is in front of the first digit, and that
    // digit is meant. 2: it is right behind the separator, and the first decimal is meant.
    int mode;
};

class DigitAtCursor : public ::testing::TestWithParam<DigitCase>
{
};

TEST_P(DigitAtCursor, GivesThePowerOfTheDigitLeftOfTheCursor)
{
    const DigitCase c = GetParam();
    // 99 occurs neither as a power nor as a mode in the table, so an output that was not written
    // fails the comparison.
    int power = 99;
    int mode = 99;
    const bool found =
        SpinBoxDigitCursor::digitAt(QString::fromUtf8(c.text), QString::fromUtf8(c.prefix),
                                    QString::fromUtf8(c.cleanText), c.cursor, &power, &mode);
    ASSERT_EQ(found, c.found);
    // Without a digit to step there is no power to convert back, so the rest applies to found
    // digits alone.
    if (!c.found)
        return;
    EXPECT_EQ(power, c.power);
    EXPECT_EQ(mode, c.mode);
    // The way back gives the cursor position of the same digit.
    int position = -1;
    ASSERT_TRUE(SpinBoxDigitCursor::cursorPositionFor(QString::fromUtf8(c.text),
                                                      QString::fromUtf8(c.prefix),
                                                      QString::fromUtf8(c.cleanText), power,
                                                      mode, &position));
    // In this mode the way back is not exact. For "-12.345" with the cursor at 0, digitAt() gives
    // power 1, and the returned position is 1, between the sign and the first digit. In the other
    // modes the original cursor has to come back.
    if (mode == SpinBoxDigitCursor::LeadingDigitMode)
        EXPECT_EQ(position, QString::fromUtf8(c.text).indexOf(QRegularExpression("[0-9]")));
    else
        EXPECT_EQ(position, c.cursor);
}

// In "12.345" the positions 3 and 4 both mean the tenths, power -1, and differ in the mode alone.
// Without the mode the cursor could not be put back where it was. The cases that find nothing are
// an empty text, a lone sign and a cursor inside the unit behind the number.
INSTANTIATE_TEST_SUITE_P(
    Texts, DigitAtCursor,
    ::testing::Values(
        // cursor after the units digit, in the decimals, right after the
        // separator, before the first digit
        DigitCase{"12.345", "", "12.345", 2, true, 0, 0},
        DigitCase{"12.345", "", "12.345", 1, true, 1, 0},
        DigitCase{"12.345", "", "12.345", 3, true, -1, 2},
        DigitCase{"12.345", "", "12.345", 4, true, -1, 0},
        DigitCase{"12.345", "", "12.345", 6, true, -3, 0},
        DigitCase{"12.345", "", "12.345", 0, true, 1, 1},
        // a sign and a prefix in front of the number
        DigitCase{"-12.345", "", "-12.345", 3, true, 0, 0},
        DigitCase{"-12.345", "", "-12.345", 0, true, 1, 1},
        DigitCase{"I = 7.5 mA", "I = ", "7.5", 5, true, 0, 0},
        // the comma as separator
        DigitCase{"12,345", "", "12,345", 2, true, 0, 0},
        // integers
        DigitCase{"12345", "", "12345", 5, true, 0, 0},
        DigitCase{"12345", "", "12345", 1, true, 4, 0},
        DigitCase{"12345", "", "12345", 0, true, 4, 1},
        // nothing to step
        DigitCase{"", "", "", 0, false, 0, 0},
        DigitCase{"-", "", "-", 1, false, 0, 0},
        DigitCase{"12.345 mA", "", "12.345", 8, false, 0, 0}));

TEST(DigitCursor, CursorPositionNeedsASeparatorForDecimals)
{
    int position = -1;
    // Power -1 would need a decimal, and "123" has none, so both ways of naming the tenths fail.
    // The hundreds exist: position 1 is right behind the 1, and position 0 is in front of it in
    // leading-digit mode.
    EXPECT_FALSE(SpinBoxDigitCursor::cursorPositionFor("123", "", "123", -1, 0, &position));
    EXPECT_FALSE(SpinBoxDigitCursor::cursorPositionFor("123", "", "123", -1, 2, &position));
    ASSERT_TRUE(SpinBoxDigitCursor::cursorPositionFor("123", "", "123", 2, 0, &position));
    EXPECT_EQ(position, 1);
    ASSERT_TRUE(SpinBoxDigitCursor::cursorPositionFor("123", "", "123", 2, 1, &position));
    EXPECT_EQ(position, 0);
}

// ---- stepping with keys -------------------------------------------------------

struct StepCase
{
    // Becomes the last part of the test's name, so it has to be unique within the table and made
    // of letters, digits and underscores.
    const char *name;
    int decimals;
    double minimum;
    double maximum;
    double value;
    // Position in the text that the value, the decimals and the language produce, before the key
    // is pressed.
    int cursor;
    Qt::Key key;
    double expected; // the value written and shown; NaN: nothing written
    int expectedCursor;
    QLocale::Language language;
};

class DoubleSpinBoxStepping : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(DoubleSpinBoxStepping, StepsTheDigitLeftOfTheCursorAndWritesAtOnce)
{
    const StepCase c = GetParam();
    BoxWindow<MelixDoubleSpinBox> w;
    // The order matters: the decimals determine how QDoubleSpinBox rounds the limits and the
    // value, and the range clamps the value. The value therefore comes last.
    w.box->setLocale(QLocale(c.language));
    w.box->setDecimals(c.decimals);
    w.box->setRange(c.minimum, c.maximum);
    w.box->setValue(c.value);
    // Focus that arrives with the Tab reason selects the text and moves the cursor, so the cursor
    // is placed after it.
    w.focusBox();
    lineEditOf(w.box)->setCursorPosition(c.cursor);

    // Created after the set-up, because setValue() above emits valueChanged too.
    QSignalSpy writes(w.box, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    QTest::keyClick(w.box, c.key);

    // NaN compares unequal even to itself, so the marker has to be recognised with std::isnan().
    if (std::isnan(c.expected)) {
        EXPECT_EQ(writes.count(), 0);
        EXPECT_DOUBLE_EQ(w.box->value(), c.value);
        return;
    }
    // One key press has to give one write. A second one, for instance from reformatting the text,
    // would send the value to the device twice.
    ASSERT_EQ(writes.count(), 1);
    EXPECT_DOUBLE_EQ(writes.at(0).at(0).toDouble(), c.expected);
    EXPECT_DOUBLE_EQ(w.box->value(), c.expected);
    EXPECT_EQ(lineEditOf(w.box)->cursorPosition(), c.expectedCursor)
        << lineEditOf(w.box)->text().toStdString();
    // The state machine holds device values while the user steps.
    EXPECT_TRUE(w.waitForState("Stepping"));
}

const double kNothing = std::numeric_limits<double>::quiet_NaN();
const double kMax = std::numeric_limits<double>::max();

// A carry moves the cursor with its digit: 99.5 becomes 100.5, and position 2 becomes 3, still
// behind the units. A step that leaves the range is tried with the next smaller digit: 0.99 + 1
// and 0.99 + 0.1 exceed 1.0, so 0.01 is added. At the maximum no digit fits and nothing is
// written. When 12.345 loses its tens, no such digit is left and the cursor goes to 0. PageUp
// moves one unit of the digit, where Qt's default is ten steps.
INSTANTIATE_TEST_SUITE_P(
    Keys, DoubleSpinBoxStepping,
    ::testing::Values(
        StepCase{"UnitsUp", 3, -kMax, kMax, 12.345, 2, Qt::Key_Up, 13.345, 2, QLocale::English},
        StepCase{"LeadingDigitUp", 3, -kMax, kMax, 12.345, 0, Qt::Key_Up, 22.345, 0,
                 QLocale::English},
        StepCase{"CarryKeepsTheUnitsDigit", 1, -kMax, kMax, 99.5, 2, Qt::Key_Up, 100.5, 3,
                 QLocale::English},
        StepCase{"FirstDecimalDown", 3, -kMax, kMax, 12.345, 3, Qt::Key_Down, 12.245, 3,
                 QLocale::English},
        StepCase{"LastDecimalUp", 3, -kMax, kMax, 12.345, 6, Qt::Key_Up, 12.346, 6,
                 QLocale::English},
        StepCase{"PageUpStepsOneUnit", 3, -kMax, kMax, 12.345, 2, Qt::Key_PageUp, 13.345, 2,
                 QLocale::English},
        StepCase{"PageDownStepsOneUnit", 3, -kMax, kMax, 12.345, 1, Qt::Key_PageDown, 2.345, 0,
                 QLocale::English},
        StepCase{"NegativeValue", 3, -kMax, kMax, -12.345, 3, Qt::Key_Up, -11.345, 3,
                 QLocale::English},
        StepCase{"OutOfRangeFallsBackToSmallerDigits", 2, 0.0, 1.0, 0.5, 1, Qt::Key_Up, 0.6, 1,
                 QLocale::English},
        StepCase{"FallsBackToTheLastDecimal", 2, 0.0, 1.0, 0.99, 1, Qt::Key_Up, 1.0, 1,
                 QLocale::English},
        StepCase{"CommaSeparator", 3, -kMax, kMax, 12.345, 2, Qt::Key_Up, 13.345, 2,
                 QLocale::German},
        StepCase{"AtTheMaximum", 2, 0.0, 1.0, 1.0, 1, Qt::Key_Up, kNothing, 1,
                 QLocale::English}),
    [](const ::testing::TestParamInfo<StepCase> &info) { return std::string(info.param.name); });

struct IntStepCase
{
    const char *name;
    int minimum;
    int maximum;
    int value;
    int cursor;
    Qt::Key key;
    // An int has no NaN to stand for "nothing written", so a flag says it. Where it is false, the
    // two expected fields are not looked at.
    bool writes;
    int expected;
    int expectedCursor;
};

class SpinBoxStepping : public ::testing::TestWithParam<IntStepCase>
{
};

TEST_P(SpinBoxStepping, StepsTheDigitLeftOfTheCursor)
{
    const IntStepCase c = GetParam();
    BoxWindow<MelixSpinBox> w;
    w.box->setRange(c.minimum, c.maximum);
    w.box->setValue(c.value);
    w.focusBox();
    lineEditOf(w.box)->setCursorPosition(c.cursor);

    // As with the double box, the spy starts after the range and the value are set, so it counts
    // the key press alone.
    QSignalSpy writes(w.box, QOverload<int>::of(&QSpinBox::valueChanged));
    QTest::keyClick(w.box, c.key);

    if (!c.writes) {
        EXPECT_EQ(writes.count(), 0);
        EXPECT_EQ(w.box->value(), c.value);
        return;
    }
    ASSERT_EQ(writes.count(), 1);
    EXPECT_EQ(writes.at(0).at(0).toInt(), c.expected);
    EXPECT_EQ(lineEditOf(w.box)->cursorPosition(), c.expectedCursor);
}

// The limits themselves can be reached: 10 + 10 = 20 is accepted with a maximum of 20, while 15 +
// 10 = 25 is not and 16 is written instead. In "-10" position 2 is behind the 1, so the tens are
// stepped. From the smallest int + 1, the steps of 10^9 down to 10 would leave the int range, and
// the units step reaches the minimum exactly.
INSTANTIATE_TEST_SUITE_P(
    Keys, SpinBoxStepping,
    ::testing::Values(
        IntStepCase{"TensDigitBeyondMaximumStepsUnits", -100, 20, 15, 1, Qt::Key_Up, true, 16, 1},
        IntStepCase{"TensDigitUpToExactlyTheMaximum", -100, 20, 10, 1, Qt::Key_Up, true, 20, 1},
        IntStepCase{"TensDigitDownToExactlyTheMinimum", -20, 100, -10, 2, Qt::Key_Down, true, -20, 2},
        IntStepCase{"Carry", -1000, 1000, 99, 2, Qt::Key_Up, true, 100, 3},
        IntStepCase{"LeadingDigit", -1000, 1000, 5, 0, Qt::Key_Up, true, 6, 0},
        IntStepCase{"Negative", -1000, 1000, -5, 2, Qt::Key_Up, true, -4, 2},
        IntStepCase{"HundredsDown", -1000, 1000, 345, 1, Qt::Key_Down, true, 245, 1},
        IntStepCase{"IntMaximumUnitsUp", std::numeric_limits<int>::min(),
                    std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 10,
                    Qt::Key_Up, false, 0, 0},
        IntStepCase{"IntMinimumLeadingDown", std::numeric_limits<int>::min(),
                    std::numeric_limits<int>::max(), std::numeric_limits<int>::min() + 1, 1,
                    Qt::Key_Down, true, std::numeric_limits<int>::min(), 1}),
    [](const ::testing::TestParamInfo<IntStepCase> &info) { return std::string(info.param.name); });

TEST(SpinBoxStepping, AStepBeyondTheIntRangeFallsBackToTheUnits)
{
    BoxWindow<MelixSpinBox> w;
    // The range is left at its default, the full int range. From 2147483642 even a step of 10
    // would pass 2147483647, so the units digit alone is left. The sum has to be checked without
    // overflowing an int.
    w.box->setValue(std::numeric_limits<int>::max() - 5);
    w.focusBox();
    lineEditOf(w.box)->setCursorPosition(1); // the 10^9 digit
    QSignalSpy writes(w.box, QOverload<int>::of(&QSpinBox::valueChanged));
    QTest::keyClick(w.box, Qt::Key_Up);
    ASSERT_EQ(writes.count(), 1);
    EXPECT_EQ(writes.at(0).at(0).toInt(), std::numeric_limits<int>::max() - 4);
}

// ---- wheel and mouse ----------------------------------------------------------

void sendWheel(QWidget *target, int notches)
{
    const QPoint at = target->rect().center();
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
}

TEST(SpinBoxWheel, AnUnfocusedBoxLeavesTheWheelToItsParents)
{
    BoxWindow<MelixDoubleSpinBox> w;
    w.box->setDecimals(2);
    w.box->setValue(5.0);
    w.other->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.other->hasFocus(); }));

    QSignalSpy writes(w.box, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    const QPoint at = w.box->rect().center();
    QWheelEvent wheel(at, w.box->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent here directly because the result matters: an event that is neither handled nor accepted
    // can go on to a parent, such as a scroll area around the form.
    const bool handled = QCoreApplication::sendEvent(w.box, &wheel);
    EXPECT_FALSE(handled);
    EXPECT_FALSE(wheel.isAccepted());
    // Lets queued events run first. Otherwise a step that had been posted to the state machine
    // could still be waiting while the checks below pass.
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    EXPECT_EQ(writes.count(), 0);
    EXPECT_DOUBLE_EQ(w.box->value(), 5.0);
    EXPECT_EQ(w.machineState(), QStringLiteral("Idle"));
}

TEST(SpinBoxWheel, AFocusedBoxStepsOneUnitOfTheDigitPerEvent)
{
    BoxWindow<MelixDoubleSpinBox> w;
    w.box->setDecimals(2);
    w.box->setValue(5.0);
    w.focusBox();
    // Behind the 5 of "5.00", so the units are stepped.
    lineEditOf(w.box)->setCursorPosition(1);

    QSignalSpy writes(w.box, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    sendWheel(w.box, 3); // three notches at once: still one unit
    ASSERT_EQ(writes.count(), 1);
    // 6 and not 8: the direction of the event counts, not its number of notches.
    EXPECT_DOUBLE_EQ(w.box->value(), 6.0);
    EXPECT_TRUE(w.waitForState("Stepping"));
}

// Gives the tests the position of the up arrow.
class ArrowSpinBox : public MelixDoubleSpinBox
{
public:
    // Has the constructor that BoxWindow calls, parent first and then the popup flag. The subclass
    // is needed because initStyleOption() is protected in the spin box.
    ArrowSpinBox(QWidget *parent, bool popup)
        : MelixDoubleSpinBox(parent, popup)
    {
    }
    // Asks the widget style for the arrow's rectangle instead of assuming a position, as it
    // differs between platforms. The point is in the box's coordinates.
    QPoint upArrowCenter()
    {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        return style()
            ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this)
            .center();
    }
    QPoint textCenter()
    {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        return style()
            ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this)
            .center();
    }
};

TEST(SpinBoxMouse, AClickOnTheArrowOfAnUnfocusedBoxStepsTheDefaultDigit)
{
    BoxWindow<ArrowSpinBox> w;
    w.box->setDecimals(2);
    w.box->setValue(5.0);
    // 2 means the hundreds, although "5.00" has no such digit: the click has to give 5 + 100 =
    // 105.
    w.box->setDefaultCursorPosition(2);
    w.other->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.other->hasFocus(); }));

    QSignalSpy writes(w.box, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    QTest::mouseClick(w.box, Qt::LeftButton, Qt::NoModifier, w.box->upArrowCenter());
    // Qt repeats the step while an arrow is held down, so on a slow machine a click may write more
    // than once. The first write is the one that is checked.
    ASSERT_GE(writes.count(), 1);
    EXPECT_DOUBLE_EQ(writes.at(0).at(0).toDouble(), 105.0);

    // The next click on the focused box steps the digit at the cursor, which
    // the first step put on the hundreds.
    writes.clear();
    QTest::mouseClick(w.box, Qt::LeftButton, Qt::NoModifier, w.box->upArrowCenter());
    ASSERT_GE(writes.count(), 1);
    EXPECT_DOUBLE_EQ(writes.at(0).at(0).toDouble(), 205.0);
}

TEST(SpinBoxMouse, AClickInTheTextOfAnUnfocusedBoxLetsTheCursorDecide)
{
    BoxWindow<ArrowSpinBox> w;
    w.box->setDecimals(2);
    w.box->setValue(5.0);
    w.box->setDefaultCursorPosition(2);
    w.other->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.other->hasFocus(); }));

    QLineEdit *edit = lineEditOf(w.box);
    // The click goes to the line edit, which covers this part of the box, so the point is
    // converted to its coordinates. The box gets the focus, as the focus proxy of its line edit.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier,
                      edit->mapFrom(w.box, w.box->textCenter()));
    ASSERT_TRUE(waitFor([&] { return w.box->hasFocus(); }));
    edit->setCursorPosition(1);
    QSignalSpy writes(w.box, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    QTest::keyClick(w.box, Qt::Key_Up);
    ASSERT_EQ(writes.count(), 1);
    // 6 shows that the cursor chose the units. Had the default position still been in force, as
    // after a click on the arrow, the result would be 105.
    EXPECT_DOUBLE_EQ(writes.at(0).at(0).toDouble(), 6.0);
}

// ---- device values while the user works in the box ---------------------------

TEST(SpinBoxStateMachine, LeftAndRightPostNothing)
{
    BoxWindow<MelixDoubleSpinBox> w;
    w.focusBox();
    // These keys only move the cursor. If they were passed to the state machine as steps, device
    // values would be held back while the user just moves through the text.
    QTest::keyClick(w.box, Qt::Key_Left);
    QTest::keyClick(w.box, Qt::Key_Right);
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    EXPECT_EQ(w.machineState(), QStringLiteral("Idle"));
}

TEST(SpinBoxStateMachine, ADeviceValueIsShownAtOnceWhileIdle)
{
    BoxWindow<MelixDoubleSpinBox> w;
    w.box->setDecimals(2);
    QSignalSpy writes(w.box, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    // A default-constructed error means success. The text is waited for because the value reaches
    // the display through the state machine and not inside this call.
    w.box->nexalSetValue(3.25, QDateTime::currentDateTime(), melix::NexalRequestError());
    ASSERT_TRUE(waitFor([&] { return w.box->text() == QStringLiteral("3.25"); }));
    EXPECT_EQ(writes.count(), 0) << "a device value is never written back";
    EXPECT_TRUE(w.box->deviceValueValid());
}

TEST(SpinBoxStateMachine, AValueArrivingWhileTypingIsHeldUntilEscape)
{
    BoxWindow<MelixDoubleSpinBox> w;
    w.box->setDecimals(2);
    w.box->nexalSetOnlyValue(1.0);
    ASSERT_TRUE(waitFor([&] { return w.box->text() == QStringLiteral("1.00"); }));
    w.focusBox();
    // With the old text selected, the first typed character replaces it. Otherwise the digits
    // would be inserted into "1.00".
    lineEditOf(w.box)->selectAll();

    QSignalSpy writes(w.box, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    QTest::keyClicks(w.box, "7.5");
    ASSERT_TRUE(w.waitForState("Editing"));
    w.box->nexalSetOnlyValue(2.0);
    // The new value has been processed by now, so the unchanged text shows that it is held back
    // and not merely late.
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    EXPECT_EQ(w.box->text(), QStringLiteral("7.5")) << "the typed text stays";
    EXPECT_EQ(w.machineState(), QStringLiteral("Editing"));

    QTest::keyClick(w.box, Qt::Key_Escape);
    // Escape drops the typed 7.5 and shows the newest device value, 2.00, not the 1.00 that was
    // visible before typing.
    ASSERT_TRUE(waitFor([&] { return w.box->text() == QStringLiteral("2.00"); }));
    EXPECT_EQ(w.machineState(), QStringLiteral("Idle"));
    // Typing alone writes nothing, as keyboard tracking is off, and neither does going back to the
    // device value.
    EXPECT_EQ(writes.count(), 0);
}

TEST(SpinBoxStateMachine, ReturnWritesTheTypedValueAndTheNextDeviceValueIsShown)
{
    BoxWindow<MelixDoubleSpinBox> w;
    w.box->setDecimals(2);
    w.box->nexalSetOnlyValue(1.0);
    ASSERT_TRUE(waitFor([&] { return w.box->text() == QStringLiteral("1.00"); }));
    w.focusBox();
    lineEditOf(w.box)->selectAll();

    QSignalSpy writes(w.box, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    QTest::keyClicks(w.box, "7.5");
    QTest::keyClick(w.box, Qt::Key_Return);
    // The write happens while Return is handled. The machine then stays in Committed, with the
    // typed value on display, until the device's answer arrives.
    ASSERT_EQ(writes.count(), 1);
    EXPECT_DOUBLE_EQ(writes.at(0).at(0).toDouble(), 7.5);
    ASSERT_TRUE(w.waitForState("Committed"));

    // The device answers with the value it took.
    w.box->nexalSetOnlyValue(7.25);
    ASSERT_TRUE(w.waitForState("Idle"));
    EXPECT_EQ(w.box->text(), QStringLiteral("7.25"));
    // The answer changed the text from 7.50 to 7.25. Had that counted as a user's change, the box
    // would write the device's own value back to it.
    EXPECT_EQ(writes.count(), 1);
}

TEST(SpinBoxStateMachine, AfterReturnWithAnUnchangedValueTheCommitTimerEndsInIdle)
{
    BoxWindow<MelixDoubleSpinBox> w;
    w.box->setDecimals(2);
    w.box->nexalSetOnlyValue(1.0);
    ASSERT_TRUE(waitFor([&] { return w.box->text() == QStringLiteral("1.00"); }));
    w.focusBox();

    QSignalSpy writes(w.box, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    // Return on an unchanged value leads to Committed as well but emits no valueChanged, so no
    // write goes out that a device could answer. The commit timer is then the way back to Idle.
    QTest::keyClick(w.box, Qt::Key_Return);
    ASSERT_TRUE(w.waitForState("Committed"));
    QElapsedTimer committed;
    committed.start();
    ASSERT_TRUE(w.waitForState("Idle"));
    // The measurement starts after the test has noticed Committed, a little later than the
    // machine's timer did, so up to 100 ms may be missing.
    EXPECT_GE(committed.elapsed(), SpinBoxStateMachine::kCommitTimeoutMs - 100);
    EXPECT_EQ(writes.count(), 0);
}

TEST(SpinBoxStateMachine, WhileSteppingDeviceValuesWaitForTheStepTimer)
{
    BoxWindow<MelixDoubleSpinBox> w;
    w.box->setDecimals(2);
    w.box->nexalSetOnlyValue(1.0);
    ASSERT_TRUE(waitFor([&] { return w.box->text() == QStringLiteral("1.00"); }));
    w.focusBox();
    lineEditOf(w.box)->setCursorPosition(1);

    QSignalSpy writes(w.box, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    QTest::keyClick(w.box, Qt::Key_Up);
    QTest::keyClick(w.box, Qt::Key_Up);
    ASSERT_EQ(writes.count(), 2);
    // Each press writes at once: 1 + 1 = 2, then 3. The second press works on the value on display
    // and does not wait for the device.
    EXPECT_DOUBLE_EQ(writes.at(1).at(0).toDouble(), 3.0);
    ASSERT_TRUE(w.waitForState("Stepping"));

    // The device still reports the first write's value.
    w.box->nexalSetOnlyValue(2.0);
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    // Showing the late 2.00 now would make the number jump back under the user's hand, and the
    // next step would start from the wrong value.
    EXPECT_EQ(w.box->text(), QStringLiteral("3.00"));

    QElapsedTimer stepped;
    stepped.start();
    ASSERT_TRUE(w.waitForState("Idle"));
    // The clock starts some time after the last step, behind the wait for Stepping and the event
    // delivery, which is why 200 ms are allowed for.
    EXPECT_GE(stepped.elapsed(), SpinBoxStateMachine::kStepTimeoutMs - 200);
    // When the timer ends, the held device value is shown even though 3.0 was written last: the
    // device decides what is displayed, and no new write follows from it.
    EXPECT_EQ(w.box->text(), QStringLiteral("2.00"));
    EXPECT_EQ(lineEditOf(w.box)->cursorPosition(), 1) << "the cursor stays on its digit";
    EXPECT_EQ(writes.count(), 2);
}

TEST(SpinBoxStateMachine, FocusLossWhileSteppingShowsTheDeviceValue)
{
    BoxWindow<MelixDoubleSpinBox> w;
    w.box->setDecimals(2);
    w.box->nexalSetOnlyValue(1.0);
    ASSERT_TRUE(waitFor([&] { return w.box->text() == QStringLiteral("1.00"); }));
    w.focusBox();
    lineEditOf(w.box)->setCursorPosition(1);
    QTest::keyClick(w.box, Qt::Key_Up);
    ASSERT_TRUE(w.waitForState("Stepping"));
    w.box->nexalSetOnlyValue(4.0);
    // The step timer would also bring the device value back, a second after
    // the step: it must not be what did it.
    int stepTimeouts = 0;
    int stepTimers = 0;
    // The timer is recognised by its interval. Exactly one has to match, or the count of zero at
    // the end would prove nothing.
    for (QTimer *timer : w.box->stateMachine()->findChildren<QTimer *>()) {
        if (timer->interval() == SpinBoxStateMachine::kStepTimeoutMs) {
            ++stepTimers;
            QObject::connect(timer, &QTimer::timeout, [&] { ++stepTimeouts; });
        }
    }
    ASSERT_EQ(stepTimers, 1);

    // Leaving the box ends the stepping at once, so the 4.0 held since the step appears without
    // the timer having fired.
    w.other->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.box->text() == QStringLiteral("4.00"); }));
    EXPECT_EQ(stepTimeouts, 0);
}

TEST(SpinBoxStateMachine, AnErrorLeavesTheDisplayUntilTheMachineReturnsToIdle)
{
    BoxWindow<MelixDoubleSpinBox> w;
    w.box->setDecimals(2);
    w.box->nexalSetOnlyValue(1.0);
    ASSERT_TRUE(waitFor([&] { return w.box->text() == QStringLiteral("1.00"); }));
    w.focusBox();
    lineEditOf(w.box)->selectAll();

    QTest::keyClicks(w.box, "9");
    QTest::keyClick(w.box, Qt::Key_Return);
    ASSERT_TRUE(w.waitForState("Committed"));
    // The write failed: its error arrives, and no value.
    w.box->nexalSetValue(0.0, QDateTime(), melix::NexalRequestError(-11, "parameter not writable"));
    // By now the error has been processed. It neither ends Committed nor touches the text, so the
    // user still sees the rejected 9.00.
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    EXPECT_EQ(w.box->text(), QStringLiteral("9.00"));
    // The 0.0 that came with the error is ignored. Were it stored, the return to Idle would show
    // 0.00 as if the device had reported it.
    EXPECT_DOUBLE_EQ(w.box->deviceValue(), 1.0) << "an error value is not stored";

    // The commit timer shows the last good device value again.
    ASSERT_TRUE(w.waitForState("Idle"));
    EXPECT_EQ(w.box->text(), QStringLiteral("1.00"));
}

TEST(SpinBoxStateMachine, AWarningValueIsShown)
{
    BoxWindow<MelixSpinBox> w;
    // A positive code is a warning and its value counts, while the negative code in the test
    // before is an error whose value is dropped.
    w.box->nexalSetValue(42, QDateTime(), melix::NexalRequestError(3, "clipped"));
    ASSERT_TRUE(waitFor([&] { return w.box->text() == QStringLiteral("42"); }));
}

TEST(SpinBoxStateMachine, ResetShowsTheInitialValueWithoutWriting)
{
    BoxWindow<MelixSpinBox> w;
    w.box->setValue(17);
    // Records 17 as the state to return to. The device value 5 that follows changes the display
    // but not this record.
    w.box->setCurrentAsInitialState();
    w.box->nexalSetOnlyValue(5);
    ASSERT_TRUE(waitFor([&] { return w.box->text() == QStringLiteral("5"); }));

    QSignalSpy writes(w.box, QOverload<int>::of(&QSpinBox::valueChanged));
    w.box->resetInitialState();
    ASSERT_TRUE(waitFor([&] { return w.box->text() == QStringLiteral("17"); }));
    EXPECT_EQ(writes.count(), 0);
    // The reset replaces the device value too. Idle shows the device value, so with 5 still stored
    // the next return to Idle would undo the reset.
    EXPECT_EQ(w.box->deviceValue(), 17);
}

// ---- the value popup --------------------------------------------------------------

TEST(SpinBoxPopup, ShowsDeviceValuesWhileTheUserTypes)
{
    BoxWindow<MelixDoubleSpinBox> w(true);
    w.box->setDecimals(2);
    w.box->nexalSetOnlyValue(1.0);
    ASSERT_TRUE(waitFor([&] { return w.box->text() == QStringLiteral("1.00"); }));
    w.focusBox();
    // Focus in opens the popup already (Stepping); typing moves to Editing.
    ASSERT_TRUE(waitFor([&] { return w.box->valuePopup()->isOpen(); }));
    // Focus has opened the popup, but the box still shows 1.00, which the typed 5 has to replace.
    lineEditOf(w.box)->selectAll();
    QTest::keyClicks(w.box, "5");
    ASSERT_TRUE(w.waitForState("Editing"));
    EXPECT_TRUE(w.box->valuePopup()->isVisible());
    // The popup shows the device value in the box's own format, here with two decimals, while the
    // box shows the raw typed text.
    EXPECT_EQ(w.box->valuePopup()->text(), QStringLiteral("1.00"));

    w.box->nexalSetOnlyValue(2.5);
    ASSERT_TRUE(waitFor([&] { return w.box->valuePopup()->text() == QStringLiteral("2.50"); }));
    // The same device value goes to the popup at once and is held back from the box.
    EXPECT_EQ(w.box->text(), QStringLiteral("5"));

    // The popup sits above the box, its right edge 20 pixels left of the box's.
    const QRect popup = w.box->valuePopup()->geometry();
    // QRect::bottomRight() names the last pixel inside the rectangle, so the box's corner is taken
    // at width - 1 to match. The popup's last row lies one pixel below the box's top row, and it
    // is one pixel higher than the box.
    const QPoint boxTopRight = w.box->mapToGlobal(QPoint(w.box->width() - 1, 0));
    EXPECT_EQ(popup.bottomRight(), boxTopRight + QPoint(-20, 1));
    EXPECT_EQ(popup.height(), w.box->height() + 1);

    QTest::keyClick(w.box, Qt::Key_Escape);
    // Escape does both things in one transition: it closes the popup and puts the held value,
    // 2.50, into the box.
    ASSERT_TRUE(w.waitForState("Idle"));
    EXPECT_FALSE(w.box->valuePopup()->isOpen());
    EXPECT_FALSE(w.box->valuePopup()->isVisible());
    EXPECT_EQ(w.box->text(), QStringLiteral("2.50"));
}

TEST(SpinBoxPopup, SwitchingThePopupWhileSteppingTakesEffectAfterTheStepTimer)
{
    BoxWindow<MelixDoubleSpinBox> w;
    w.box->setDecimals(2);
    w.box->nexalSetOnlyValue(1.0);
    ASSERT_TRUE(waitFor([&] { return w.box->text() == QStringLiteral("1.00"); }));
    w.focusBox();
    lineEditOf(w.box)->setCursorPosition(1);
    QTest::keyClick(w.box, Qt::Key_Up);
    ASSERT_TRUE(w.waitForState("Stepping"));
    // Kept to recognise the machine by its address. Once the box has replaced it, the pointer is
    // compared and no longer dereferenced.
    SpinBoxStateMachine *plain = w.box->stateMachine();
    ASSERT_FALSE(plain->overlay());

    w.box->setProperty("ValuePopupEnabled", true);
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    // Replacing the machine now would lose the Stepping state and with it the hold on device
    // values, so the switch is put off until the step timer has run out.
    EXPECT_EQ(w.box->stateMachine(), plain) << "not while the user steps";
    EXPECT_EQ(w.machineState(), QStringLiteral("Stepping"));

    ASSERT_TRUE(waitFor([&] { return w.box->stateMachine() != plain; }, testpeer::kDeadlineMs));
    // The wait above would also end with no machine at all, so this is checked before the new one
    // is used.
    ASSERT_TRUE(w.box->stateMachine());
    EXPECT_TRUE(w.box->stateMachine()->overlay());
    ASSERT_TRUE(w.waitForState("Idle"));
    // The step had put 2.00 on display without an answer from the device. The new machine starts
    // in Idle, which shows the stored 1.00.
    EXPECT_EQ(w.box->text(), QStringLiteral("1.00")) << "the new Idle shows the device value";
}

TEST(SpinBoxPopup, SwitchingThePopupWhileIdleRebuildsAtOnce)
{
    BoxWindow<MelixSpinBox> w(true);
    SpinBoxStateMachine *overlay = w.box->stateMachine();
    ASSERT_TRUE(overlay->overlay());
    w.box->setValuePopupEnabled(false);
    // In Idle there is no user action to protect, so the rebuild needs no timer. The pointer to
    // the old machine serves for the comparison alone.
    ASSERT_TRUE(waitFor([&] { return w.box->stateMachine() != overlay; }, testpeer::kDeadlineMs));
    EXPECT_FALSE(w.box->stateMachine()->overlay());
    EXPECT_TRUE(w.waitForState("Idle"));
}

// ---- construction and read-only behaviour -----------------------------------------

TEST(SpinBoxConstruction, DefaultsAndRegisteredMembers)
{
    MelixDoubleSpinBox real;
    // The box does not keep Qt's defaults of two decimals and 0 to 99.99, which would round or
    // clamp device values before a form sets its own limits.
    EXPECT_EQ(real.decimals(), 5);
    EXPECT_EQ(real.minimum(), -std::numeric_limits<double>::max());
    EXPECT_EQ(real.maximum(), std::numeric_limits<double>::max());
    // With tracking on, each typed character would emit valueChanged and so write an unfinished
    // number to the device.
    EXPECT_FALSE(real.keyboardTracking());
    EXPECT_EQ(real.focusPolicy(), Qt::WheelFocus);
    EXPECT_TRUE(real.alignment() & Qt::AlignRight);
    EXPECT_FALSE(real.valuePopupEnabled());
    EXPECT_EQ(real.property("DocumentationInfoText").toString(), QStringLiteral("Parameter: none"));
    real.setProperty("ParameterName", QStringLiteral("laser1:dl:cc:current-set"));
    EXPECT_EQ(real.property("DocumentationInfoText").toString(),
              QStringLiteral("Parameter: laser1:dl:cc:current-set"));

    MelixSpinBox integer(nullptr, true);
    EXPECT_EQ(integer.minimum(), std::numeric_limits<int>::min());
    EXPECT_EQ(integer.maximum(), std::numeric_limits<int>::max());
    EXPECT_TRUE(integer.valuePopupEnabled());
    // The property has different types in the two classes, unsigned here and signed in the double
    // box, whose digits can also lie behind the separator.
    EXPECT_EQ(integer.property("DefaultCursorPosition").userType(), int(QMetaType::UInt));
    EXPECT_EQ(real.property("DefaultCursorPosition").userType(), int(QMetaType::Int));
}

TEST(SpinBoxReadOnly, PaddingFollowsTheClassWideFlag)
{
    MelixDoubleSpinBox box;
    // With the flag off, as it is by default, read-only changes neither the style sheet nor the
    // arrows.
    box.setReadOnlyBehaviour(true);
    EXPECT_TRUE(box.isReadOnly());
    EXPECT_TRUE(box.styleSheet().isEmpty());
    EXPECT_EQ(box.buttonSymbols(), QAbstractSpinBox::UpDownArrows);

    MelixDoubleSpinBox::setAdjustPaddingOnReadOnly(true);
    // The box is read-only already. Changing the flag does not reach existing boxes by itself, so
    // the call is repeated to apply the padding.
    box.setReadOnlyBehaviour(true);
    EXPECT_EQ(box.styleSheet(), QStringLiteral("padding-right: 20px"));
    EXPECT_EQ(box.buttonSymbols(), QAbstractSpinBox::NoButtons);
    box.setReadOnlyBehaviour(false);
    EXPECT_FALSE(box.isReadOnly());
    // Going back sets the padding to 0 explicitly and does not remove the style sheet.
    EXPECT_EQ(box.styleSheet(), QStringLiteral("padding-right: 0px"));
    EXPECT_EQ(box.buttonSymbols(), QAbstractSpinBox::UpDownArrows);
    // The flag is static and would otherwise stay on for later tests in the same process. The
    // checks above are EXPECTs, which do not leave the test, so this line is reached even after a
    // failure.
    MelixDoubleSpinBox::setAdjustPaddingOnReadOnly(false);

    // The flag is per class.
    MelixSpinBox::setAdjustPaddingOnReadOnly(true);
    // Created after the other class's flag was set. A flag shared through a common base would give
    // this box the padding as well.
    MelixDoubleSpinBox other;
    other.setReadOnlyBehaviour(true);
    EXPECT_TRUE(other.styleSheet().isEmpty());
    MelixSpinBox integer;
    integer.setReadOnlyBehaviour(true);
    EXPECT_EQ(integer.styleSheet(), QStringLiteral("padding-right: 20px"));
    MelixSpinBox::setAdjustPaddingOnReadOnly(false);
}

} // namespace
