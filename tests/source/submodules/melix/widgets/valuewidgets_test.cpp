// The value widgets: the echo delay of switches and choices as a timed
// sequence, the combo box's index and user-data modes, the label, box label,
// text edit and group box texts, the push label, and a form of them bound to
// the scripted controller, showing values, following states and writing.

#include "boundformtest.h"

#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixgroupbox.h>
#include <MelixWidgets/melixlabel.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/melixtextedit.h>
#include <MelixWidgets/melixtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

#include <MelixNexal/nexalrequesterror.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QGraphicsDropShadowEffect>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

using namespace std::chrono_literals;
using testpeer::Line;
using widgettest::waitFor;

namespace {

// Passed along with values that arrived without a problem; kFailed takes its place where a test
// needs an error.
const melix::NexalRequestError kOk;
const melix::NexalRequestError kFailed(-11, QStringLiteral("parameter not writable"));

// Runs the steps at their times (milliseconds after the start) while the event
// loop runs, and returns when the last has run.
void runTimedSequence(const std::vector<std::pair<int, std::function<void()>>> &steps)
{
    // The timers are all started together, so step times count from the start and not from the
    // previous step: {100, ...} and {300, ...} run 200 ms apart.
    int done = 0;
    for (const auto &step : steps) {
        // Precise timers keep the steps near their millisecond marks; Qt's default coarse timers
        // may be off by five percent. The action is copied into the closure, so it does not depend
        // on the loop variable.
        QTimer::singleShot(step.first, Qt::PreciseTimer, [&done, action = step.second] {
            action();
            ++done;
        });
    }
    // The count covers empty steps as well, so a final {900, [] {}} serves to keep the event loop
    // running until 900 ms.
    ASSERT_TRUE(waitFor([&] { return done == int(steps.size()); }));
}

// ---- the echo delay ----------------------------------------------------------------------

TEST(EchoDelay, AnOldEchoIsHeldAndTheNewestValueShownWhenTheDelayEnds)
{
    // No delay is running yet, so this first value takes effect directly and gives the box a known
    // device value of false.
    MelixCheckBox box;
    box.setValue(false, QDateTime(), kOk);
    QSignalSpy writes(&box, &MelixCheckBox::valueChanged);
    QSignalSpy shown(&box, &MelixCheckBox::valueShownChanged);
    EXPECT_EQ(box.delayTimer()->interval(), 500);

    QElapsedTimer clock;
    bool checkedAfterEcho = false;
    // Starts at -1 so that the lower bound checked at the end also fails if false is not shown at
    // all.
    qint64 shownFalseAt = -1;
    QObject::connect(&box, &MelixCheckBox::valueShownChanged, [&](bool value) {
        if (!value)
            shownFalseAt = clock.elapsed();
    });
    // Started before the click, so the measured time includes the whole delay that the click
    // begins.
    clock.start();
    box.click();
    // The write goes out at once.
    ASSERT_EQ(writes.count(), 1);
    EXPECT_TRUE(writes.at(0).at(0).toBool());
    EXPECT_TRUE(box.isChecked());

    runTimedSequence({
        // The device still reports the old value: it is held.
        {100, [&] {
             box.setValue(false, QDateTime(), kOk);
             checkedAfterEcho = box.isChecked();
         }},
        // After the delay the newest received value (the device refused the
        // change) is shown.
        {600, [] {}},
    });
    // The state was captured inside the step, because by now the delay has ended and the box shows
    // something else.
    EXPECT_TRUE(checkedAfterEcho);
    EXPECT_FALSE(box.isChecked());
    // This leaves 50 ms of slack under the 500 ms delay for timer inaccuracy, yet still rejects an
    // echo shown on arrival at about 100 ms.
    EXPECT_GE(shownFalseAt, 450);
    // Unchecking the box from the held value must not be taken for a user change and sent back to
    // the device.
    EXPECT_EQ(writes.count(), 1);
}

TEST(EchoDelay, ASecondChangeRestartsTheDelayAndForgetsEarlierValues)
{
    MelixCheckBox box;
    QSignalSpy writes(&box, &MelixCheckBox::valueChanged);
    box.click(); // on
    // The first click's delay would end at 500 ms. The click at 300 ms moves the end to 800 ms, so
    // the timer is still active at 700 ms and stopped at 900 ms.
    runTimedSequence({
        {100, [&] { box.setValue(false, QDateTime(), kOk); }},
        {300, [&] { box.click(); }}, // off again: restarts the delay
        {700, [&] { EXPECT_TRUE(box.delayTimer()->isActive()); }},
        {900, [] {}},
    });
    EXPECT_FALSE(box.delayTimer()->isActive());
    // Nothing was received after the second change: the display stays.
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(writes.count(), 2);
    // After the delay values are shown at once, without a write.
    box.setValue(true, QDateTime(), kOk);
    // With no delay running, the value is visible right after the call, without going through the
    // event loop.
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(writes.count(), 2);
}

TEST(EchoDelay, AnErrorKeepsTheCheckBoxUntilTheDelayEndsThenShowsTheLastDeviceValue)
{
    MelixCheckBox box;
    box.setValue(false, QDateTime(), kOk);
    box.click();
    bool checkedAfterError = false;
    // The error arrives at 100 ms, inside the 500 ms delay, and the last step at 650 ms lies well
    // after its end. The check mark therefore has to survive the first step and be gone after the
    // second.
    runTimedSequence({
        {100, [&] {
             box.setValue(false, QDateTime(), kFailed);
             checkedAfterError = box.isChecked();
         }},
        {650, [] {}},
    });
    EXPECT_TRUE(checkedAfterError);
    EXPECT_FALSE(box.isChecked());
}

TEST(EchoDelay, AnErrorShowsTheToggleButtonOffAtOnce)
{
    MelixToggleButton button;
    EXPECT_TRUE(button.isCheckable());
    EXPECT_EQ(button.text(), QStringLiteral("label"));
    // This true is the device value that the button has to return to at the end of the test.
    button.setValue(true, QDateTime(), kOk);
    // Two clicks leave the button on with a delay running. After a single click it would already
    // be off, and the error's effect could not be seen.
    button.click(); // off
    button.click(); // on again
    // Both spies are created after the clicks, so the counts below cover just what the error and
    // the end of the delay cause.
    QSignalSpy shown(&button, &MelixToggleButton::valueShownChanged);
    QSignalSpy writes(&button, &MelixToggleButton::valueChanged);
    // Starts as true so that the check below fails if the step did not run.
    bool checkedAfterError = true;
    runTimedSequence({
        {100, [&] {
             button.setValue(false, QDateTime(), kFailed);
             checkedAfterError = button.isChecked();
         }},
        {650, [] {}},
    });
    EXPECT_FALSE(checkedAfterError);
    // At least two changes are needed: off when the error arrives at 100 ms and on again when the
    // delay ends. The false passed with the error is not kept as a device value, or the button
    // would stay off.
    ASSERT_GE(shown.count(), 2);
    EXPECT_FALSE(shown.at(0).at(0).toBool());
    // At the end of the delay the last device value is back.
    EXPECT_TRUE(button.isChecked());
    EXPECT_TRUE(shown.last().at(0).toBool());
    EXPECT_EQ(writes.count(), 0);
}

TEST(EchoDelay, ValuesShownAndResetsAreNeverWritten)
{
    MelixToggleButton button;
    QSignalSpy writes(&button, &MelixToggleButton::valueChanged);
    // Records the unchecked state, which makes the reset below a real change from on to off.
    button.setCurrentAsInitialState();
    button.setValueShown(true);
    EXPECT_TRUE(button.isChecked());
    button.resetInitialState();
    EXPECT_FALSE(button.isChecked());
    EXPECT_EQ(writes.count(), 0);
    // Read-only switches are greyed out.
    EXPECT_EQ(button.readOnlyActions(), 8);
    // The state triggers the configured read-only actions, which disable the button here.
    button.parameterStateChanged(MelixObjectParameterStates::ReadOnly);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(MelixCheckBox().readOnlyActions(), 8);
    EXPECT_EQ(MelixComboBox().readOnlyActions(), 8);
}

// ---- combo box ------------------------------------------------------------------------------

MelixComboBox *comboWithItems(QWidget *parent = nullptr)
{
    // With a null parent the caller owns the box, which is why tests wrap it in a unique_ptr; with
    // a parent, Qt deletes it. The third item has no user data on purpose, to cover the case where
    // there is nothing to send in user-data mode.
    auto *box = new MelixComboBox(parent);
    box->addItem(QStringLiteral("Sine"), 10);
    box->addItem(QStringLiteral("Triangle"), 20);
    box->addItem(QStringLiteral("Off"));
    return box;
}

TEST(ComboBox, SendsAndReceivesIndexOrUserData)
{
    std::unique_ptr<MelixComboBox> box(comboWithItems());
    QSignalSpy writes(box.get(), &MelixComboBox::valueChanged);
    QSignalSpy shown(box.get(), &MelixComboBox::valueShownChanged);

    // Sending the index is the default, so Triangle goes out as 1 and not as its user data 20.
    box->setCurrentIndex(1);
    ASSERT_EQ(writes.count(), 1);
    EXPECT_EQ(writes.last().at(0), QVariant(1));

    // From here on the item's user data is sent, so selecting Sine writes 10 instead of 0.
    box->setSendIndexNotUserData(false);
    box->setCurrentIndex(0);
    EXPECT_EQ(writes.last().at(0), QVariant(10));
    // An item without user data writes nothing (the delay starts anyway).
    const int before = writes.count();
    box->setCurrentIndex(2);
    EXPECT_EQ(writes.count(), before);
    EXPECT_TRUE(box->delayTimer()->isActive());

    // Receiving after the delay.
    ASSERT_TRUE(waitFor([&] { return !box->delayTimer()->isActive(); }));
    // The receive mode is a separate setting and still uses indexes, although sending was switched
    // to user data. The value 1 therefore selects Triangle.
    box->setValue(QVariant(1), QDateTime(), kOk);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(shown.last().at(0), QVariant(1));
    // Text that does not convert to an index clears the selection instead of leaving the previous
    // item in place.
    box->setValue(QVariant(QStringLiteral("no number")), QDateTime(), kOk);
    EXPECT_EQ(box->currentIndex(), -1);

    box->setReceiveIndexNotUserData(false);
    // In user-data mode 20 is looked up among the items and found at index 1. The announced value
    // is the user data, not the index.
    box->setValue(QVariant(20), QDateTime(), kOk);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(shown.last().at(0), QVariant(20));
    // A value no item has selects none.
    box->setValue(QVariant(30), QDateTime(), kOk);
    EXPECT_EQ(box->currentIndex(), -1);
    // With no item selected there is no user data to report, so an invalid QVariant is announced.
    EXPECT_FALSE(shown.last().at(0).isValid());
    // Values shown are never written.
    EXPECT_EQ(writes.count(), before);
}

TEST(ComboBox, ClearingTheItemsWritesNothing)
{
    std::unique_ptr<MelixComboBox> box(comboWithItems());
    QSignalSpy writes(box.get(), &MelixComboBox::valueChanged);
    // Clearing moves the current index from 0 to -1. This index change comes from the program and
    // must not reach the device.
    box->clear();
    EXPECT_EQ(writes.count(), 0);
}

TEST(ComboBox, InitialStateAndDocumentation)
{
    std::unique_ptr<MelixComboBox> box(comboWithItems());
    box->setNexalObjectName(QStringLiteral("laser1:scan:signal-type"));
    box->setCurrentIndex(1);
    box->setCurrentAsInitialState();
    // The initial value is stored in the form the receive mode uses, here the index.
    EXPECT_EQ(box->initialValue(), QVariant(1));
    {
        // With the box's signals blocked, the index moves without announcing a change, so the
        // reset starts from an item other than the recorded one.
        const QSignalBlocker blocker(box.get());
        box->setCurrentIndex(0);
    }
    // The reset takes effect at once, even though the earlier index change started the echo delay.
    box->resetInitialState();
    EXPECT_EQ(box->currentIndex(), 1);

    // Just the sending side is switched, so the text must report UserData for sending and still
    // Index for receiving. Items follow as index, quoted text and bracketed user data; the
    // brackets stay empty for the item without any.
    box->setSendIndexNotUserData(false);
    EXPECT_EQ(box->property("DocumentationInfoText").toString(),
              QStringLiteral("Parameter: laser1:scan:signal-type\n\n"
                             "Sending: UserData\n"
                             "Receive: Index\n\n"
                             "---------------------------------------\n"
                             "    Index \"ItemText\" [UserData]\n"
                             "---------------------------------------"
                             "\n0 \"Sine\" [10]\n1 \"Triangle\" [20]\n2 \"Off\" []"));
}

// ---- texts ----------------------------------------------------------------------------------------

TEST(Label, ShowsTheValueBetweenItsTextsAsPlainText)
{
    MelixLabel label;
    QSignalSpy shown(&label, &MelixLabel::valueShownChanged);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    label.setTextBeforeValue(QStringLiteral("I = "));
    label.setTextAfterValue(QStringLiteral(" mA"));
    // With the default precision a floating-point value gets six decimals, so 1.5 becomes
    // 1.500000.
    label.setValue(1.5);
    EXPECT_EQ(label.text(), QStringLiteral("I = 1.500000 mA"));
    // value() returns the formatted value alone, while the signal carries the complete text with
    // prefix and suffix.
    EXPECT_EQ(label.value(), QStringLiteral("1.500000"));
    EXPECT_EQ(shown.last().at(0).toString(), QStringLiteral("I = 1.500000 mA"));

    // A new precision applies from the next value on.
    label.setFloatPrecision(2);
    EXPECT_EQ(label.text(), QStringLiteral("I = 1.500000 mA"));
    label.setValue(2.25);
    EXPECT_EQ(label.text(), QStringLiteral("I = 2.25 mA"));

    // Records 2.25 as the value to return to. The markup that follows must appear literally, which
    // the plain text format ensures.
    label.setCurrentAsInitialState();
    label.setValue(QStringLiteral("<b>hot</b>"));
    EXPECT_EQ(label.text(), QStringLiteral("I = <b>hot</b> mA"));
    label.resetInitialState();
    EXPECT_EQ(label.text(), QStringLiteral("I = 2.25 mA"));

    label.setDropShadow(true);
    // The label owns an installed effect, so this pointer must not be used after the shadow is
    // switched off below.
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(label.graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->blurRadius(), 0);
    EXPECT_EQ(shadow->color(), QColor(0, 0, 0));
    EXPECT_EQ(shadow->offset(), QPointF(-1, -1));
    label.setDropShadow(false);
    EXPECT_EQ(label.graphicsEffect(), nullptr);
    // A read-only label stays enabled.
    label.parameterStateChanged(MelixObjectParameterStates::ReadOnly);
    EXPECT_TRUE(label.isEnabled());
}

TEST(BoxLabel, ReformatsTheStoredValueAndWritesItsWholeText)
{
    QWidget window;
    auto *box = new MelixBoxLabel(&window);
    auto *other = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->alignment(), Qt::AlignCenter);
    EXPECT_EQ(box->text(), QString());

    box->setValue(0.5);
    EXPECT_EQ(box->text(), QStringLiteral("0.500000"));
    // Unlike the label, the box label keeps the value itself and formats it anew on each setting:
    // 0.5 with one decimal in 'e' format turns into 5.0e-01 without another setValue().
    box->setFloatPrecision(1);
    box->setFloatFormat('e');
    EXPECT_EQ(box->text(), QStringLiteral("5.0e-01"));
    box->setTextAfterValue(QStringLiteral(" V"));
    EXPECT_EQ(box->text(), QStringLiteral("5.0e-01 V"));

    window.show();
    // Keyboard focus can be given only to a widget in a shown window, so the focus steps have to
    // wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->setReadOnly(false);
    box->setFocus();
    ASSERT_TRUE(waitFor([&] { return box->hasFocus(); }));
    // While the user edits, values do not overwrite the text.
    box->setText(QStringLiteral("typed"));
    box->setValue(QStringLiteral("device"));
    EXPECT_EQ(box->text(), QStringLiteral("typed"));

    QSignalSpy writes(box, &MelixBoxLabel::valueChanged);
    // Return both writes the text as it stands and gives up the focus, which lets later device
    // values through again.
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(writes.count(), 1);
    EXPECT_EQ(writes.at(0).at(0), QVariant(QStringLiteral("typed")));
    EXPECT_FALSE(box->hasFocus());
    // The written text stays until the device's value arrives.
    EXPECT_EQ(box->text(), QStringLiteral("typed"));
    // The value that arrived during editing was not displayed afterwards. It takes this new one to
    // replace the typed text, and the suffix returns with it.
    box->setValue(QStringLiteral("device"));
    EXPECT_EQ(box->text(), QStringLiteral("device V"));
}

TEST(TextEdit, AFocusedEditableTextIsNotOverwrittenAndIsWrittenOnFocusOut)
{
    QWidget window;
    auto *edit = new MelixTextEdit(&window);
    // A second focusable widget is needed, because the text edit writes when the focus moves
    // elsewhere.
    auto *other = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    EXPECT_TRUE(edit->isReadOnly());
    edit->setTextBeforeValue(QStringLiteral("Note: "));
    edit->setValue(QStringLiteral("<i>cold</i>"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Note: <i>cold</i>"));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The text edit starts read-only, and the ReadWrite state opens it for typing.
    edit->parameterStateChanged(MelixObjectParameterStates::ReadWrite);
    EXPECT_FALSE(edit->isReadOnly());
    edit->setFocus();
    ASSERT_TRUE(waitFor([&] { return edit->hasFocus(); }));
    // Real key events are used so that the content counts as edited by the user, which is the
    // condition for a write on focus out.
    QTest::keyClicks(edit, QStringLiteral("!"));
    edit->setValue(QStringLiteral("from the device"));
    EXPECT_NE(edit->toPlainText(), QStringLiteral("Note: from the device"));

    QSignalSpy writes(edit, &MelixTextEdit::valueChanged);
    other->setFocus();
    ASSERT_TRUE(waitFor([&] { return !edit->hasFocus(); }));
    ASSERT_EQ(writes.count(), 1);
    // Only the presence of the typed character is checked, so the test does not depend on where
    // the cursor stood.
    EXPECT_TRUE(writes.at(0).at(0).toString().contains(QLatin1Char('!')));
    // A second focus change without editing writes nothing.
    edit->setFocus();
    ASSERT_TRUE(waitFor([&] { return edit->hasFocus(); }));
    other->setFocus();
    ASSERT_TRUE(waitFor([&] { return !edit->hasFocus(); }));
    EXPECT_EQ(writes.count(), 1);

    // The edit has lost the focus, so the same value that was held off before now replaces the
    // text.
    edit->setValue(QStringLiteral("from the device"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Note: from the device"));
    edit->parameterStateChanged(MelixObjectParameterStates::ReadOnly);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->isEnabled());
}

TEST(GroupBox, TheTitleShowsTheValueAndAnnouncesOnlyChanges)
{
    MelixGroupBox box;
    QSignalSpy shown(&box, &MelixGroupBox::valueShownChanged);
    box.setTitelBeforeValue(QStringLiteral("Laser "));
    box.setValue(QStringLiteral("DL pro"));
    EXPECT_EQ(box.title(), QStringLiteral("Laser DL pro"));
    EXPECT_EQ(box.stringValue(), QStringLiteral("DL pro"));
    // The count so far is the baseline: repeating the same value must add nothing, and the later
    // change to 2.0 must add exactly one.
    const int announced = shown.count();
    box.setValue(QStringLiteral("DL pro"));
    EXPECT_EQ(shown.count(), announced);
    box.setFloatPrecision(1);
    box.setValue(2.0);
    EXPECT_EQ(box.title(), QStringLiteral("Laser 2.0"));
    EXPECT_EQ(shown.count(), announced + 1);

    // With RepolishOnNewValue a style sheet selecting on the title applies.
    box.setRepolishOnNewValue(true);
    // Qt evaluates property selectors when a widget is polished, so a title set afterwards would
    // not pick up the color without a repolish.
    box.setStyleSheet(QStringLiteral("QGroupBox[title=\"Laser on\"] { color: #ff0000; }"));
    // The selector compares the entire title, so the earlier prefix has to go for the title to be
    // exactly "Laser on".
    box.setTitelBeforeValue(QString());
    box.setValue(QStringLiteral("Laser on"));
    // The box is not shown in this test, so it has to be polished explicitly before its palette
    // can reflect the style sheet.
    box.ensurePolished();
    EXPECT_EQ(box.palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST(PushLabel, TogglesWithEachPressAndShowsItsArrow)
{
    PushLabel label(nullptr, true);
    // The arrow pictures differ by one pixel in height, 17 collapsed and 18 expanded, which is how
    // the test tells them apart.
    const QSize down = label.pixmap(Qt::ReturnByValue).size();
    EXPECT_EQ(down, QSize(28, 17));
    EXPECT_FALSE(label.expanded());
    EXPECT_EQ(label.alignment(), Qt::AlignRight | Qt::AlignVCenter);

    // Both signals append to one list, so it shows their order: a press reports clicked before
    // toggled.
    QList<QString> order;
    QObject::connect(&label, &PushLabel::clicked, [&] { order.append(QStringLiteral("clicked")); });
    QObject::connect(&label, &PushLabel::toggled,
            [&](bool on) { order.append(on ? QStringLiteral("on") : QStringLiteral("off")); });
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_TRUE(label.expanded());
    EXPECT_EQ(label.pixmap(Qt::ReturnByValue).size(), QSize(28, 18));
    EXPECT_EQ(order, (QList<QString>{QStringLiteral("clicked"), QStringLiteral("on")}));

    // The label is already expanded, so this call must not emit anything and the list keeps its
    // two entries.
    label.setExpanded(true);
    EXPECT_EQ(order.size(), 2);
    label.setExpanded(false);
    EXPECT_EQ(order.last(), QStringLiteral("off"));
    EXPECT_EQ(label.pixmap(Qt::ReturnByValue).size(), QSize(28, 17));

    PushLabel plain(nullptr, false);
    EXPECT_TRUE(plain.pixmap(Qt::ReturnByValue).isNull());
    MelixTransparentWidget transparent;
    // The class reports its own name only if it has its own meta-object; otherwise the name of its
    // base would be returned.
    EXPECT_STREQ(transparent.metaObject()->className(), "MelixTransparentWidget");
}

// ---- a bound form ---------------------------------------------------------------------------------

class ValueWidgetForm : public widgettest::BoundFormTest
{
};

TEST_F(ValueWidgetForm, ShowsValuesFollowsStatesAndWrites)
{
    // The peer holds values as text in the device's notation: #t and #f for booleans, and strings
    // with their own quotes.
    peer->setValue("laser1:dl:cc:enabled", "#f");
    peer->setValue("laser1:emission", "#t");
    peer->setValue("laser1:scan:signal-type", "1");
    peer->setValue("laser1:dl:cc:current-act", "84.75");
    peer->setValue("laser1:label", "\"front\"");
    peer->setValue("laser1:product-name", "\"DL pro\"");

    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *enabled = new MelixCheckBox(&form);
    // The names start with a colon and are incomplete. The later prefix step turns this one into
    // laser1:dl:cc:enabled, the name the peer knows.
    enabled->setProperty("ParameterName", QStringLiteral(":dl:cc:enabled"));
    auto *emission = new MelixToggleButton(&form);
    emission->setProperty("ParameterName", QStringLiteral(":emission"));
    auto *signalType = comboWithItems(&form);
    signalType->setProperty("ParameterName", QStringLiteral(":scan:signal-type"));
    auto *current = new MelixLabel(&form);
    current->setProperty("ParameterName", QStringLiteral(":dl:cc:current-act"));
    current->setProperty("FloatPrecision", 2);
    current->setProperty("textAfterValue", QStringLiteral(" mA"));
    auto *label = new MelixBoxLabel(&form);
    label->setProperty("ParameterName", QStringLiteral(":label"));
    auto *note = new MelixTextEdit(&form);
    // This is deliberately the same parameter as the box label's, so a write through one widget
    // can be seen arriving in the other.
    note->setProperty("ParameterName", QStringLiteral(":label"));
    auto *group = new MelixGroupBox(&form);
    group->setProperty("ParameterName", QStringLiteral(":product-name"));
    group->setProperty("titelBeforeValue", QStringLiteral("Head: "));
    // The list type is spelled out because the widgets have different classes and no common
    // element type could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{enabled, emission, signalType, current,
                                                      label, note, group})
        layout->addWidget(w);
    // The names have to be complete before the integration binds the widgets by them.
    prefixConnectionSpecificationNames(&form, QStringLiteral("laser1"));
    melix::integrateMelixObjects(&form, pool.get());

    // Disconnected: disabled and at their initial state.
    EXPECT_FALSE(enabled->isEnabled());
    EXPECT_FALSE(current->isEnabled());

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(waitFor([&] { return enabled->isEnabled(); }));
    // A read-only switch is greyed out, a read-only label is not.
    EXPECT_FALSE(emission->isEnabled());
    EXPECT_TRUE(current->isEnabled());
    EXPECT_TRUE(note->isEnabled());
    EXPECT_FALSE(note->isReadOnly());

    // Values arrive through the event loop after the connection is made, so each one is waited for
    // instead of being checked at once.
    ASSERT_TRUE(waitFor([&] { return emission->isChecked(); }));
    ASSERT_TRUE(waitFor([&] { return signalType->currentIndex() == 1; }));
    ASSERT_TRUE(waitFor([&] { return current->text() == QStringLiteral("84.75 mA"); }));
    ASSERT_TRUE(waitFor([&] { return label->text() == QStringLiteral("front"); }));
    ASSERT_TRUE(waitFor([&] { return note->toPlainText() == QStringLiteral("front"); }));
    ASSERT_TRUE(waitFor([&] { return group->title() == QStringLiteral("Head: DL pro"); }));
    EXPECT_FALSE(enabled->isChecked());

    // Writes.
    enabled->click();
    ASSERT_TRUE(receivedOn(Line::Command, "(param-set! 'laser1:dl:cc:enabled #t)"));
    // The combo box is in its default index mode, so the third item writes 2 even though it has no
    // user data.
    signalType->setCurrentIndex(2);
    ASSERT_TRUE(receivedOn(Line::Command, "(param-set! 'laser1:scan:signal-type 2)"));
    // The device's read-back is shown after the delay.
    ASSERT_TRUE(waitFor([&] { return peer->value("laser1:dl:cc:enabled") == "#t"; }));
    // The wait matters because the box shows its own click until the delay ends; only then does
    // the check mark reflect what the device reported.
    ASSERT_TRUE(waitFor([&] { return !enabled->delayTimer()->isActive(); }));
    EXPECT_TRUE(enabled->isChecked());

    label->setReadOnly(false);
    label->setFocus();
    ASSERT_TRUE(waitFor([&] { return label->hasFocus(); }));
    // Selecting everything makes the typed text replace "front" instead of being inserted into it.
    label->selectAll();
    QTest::keyClicks(label, QStringLiteral("rear"));
    QTest::keyClick(label, Qt::Key_Return);
    ASSERT_TRUE(receivedOn(Line::Command, "(param-set! 'laser1:label \"rear\")"));
    // The text edit does not have the focus, so it may follow the new value of the shared
    // parameter.
    ASSERT_TRUE(waitFor([&] { return note->toPlainText() == QStringLiteral("rear"); }));

    // Disconnecting returns them to their initial state and disables them.
    ASSERT_TRUE(disconnectSystem());
    ASSERT_TRUE(waitFor([&] { return !enabled->isEnabled(); }));
    EXPECT_FALSE(enabled->isChecked());
    // The initial value is empty, so only the suffix is left between and after the label's texts.
    EXPECT_EQ(current->text(), QStringLiteral(" mA"));
}

} // namespace
