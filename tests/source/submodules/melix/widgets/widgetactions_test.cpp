// What widgets do with the states of their device objects: one action word
// per state, applied in a fixed order.

#include "testwidgets.h"
#include "widgettestsupport.h"

#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixspinbox.h>
#include <MelixWidgets/widgetadvancedactions.h>

#include <QMetaProperty>

#include <gtest/gtest.h>

#include <vector>

using widgettest::waitFor;

namespace {

constexpr int kNoWord = -1; // keep the default word

// The order is start state, words, states sent, then what must hold after the last state.
struct ActionCase
{
    const char *name;
    // Words for the states 0..4 (kNoWord: default).
    int words[5];
    bool startHidden;
    bool startEnabled;
    // Sent one after another to the same widget, so effects add up: {1, 4} resets and disables,
    // then enables, which leaves an enabled widget and one reset.
    std::vector<int> states;
    bool hidden;
    bool enabled;
    int resets;
};

class BasicParameterActions : public ::testing::TestWithParam<ActionCase>
{
};

// Words that are not overridden are never set, so those cases check the defaults the widget was
// built with.
TEST_P(BasicParameterActions, ApplyTheWordOfEachState)
{
    const ActionCase c = GetParam();
    ProbeParameterWidget widget;
    // Calling setHidden(false) shows the widget explicitly. Both start values are set before any
    // state arrives, so a state that does nothing must leave them as they are.
    widget.setHidden(c.startHidden);
    widget.setEnabled(c.startEnabled);
    // The test is against kNoWord and not 0, because 0 is itself a word, meaning no action, and
    // has to reach the widget.
    if (c.words[0] != kNoWord)
        widget.setIntegrationFailedActions(c.words[0]);
    if (c.words[1] != kNoWord)
        widget.setDisconnectedActions(c.words[1]);
    if (c.words[2] != kNoWord)
        widget.setNoAccessActions(c.words[2]);
    if (c.words[3] != kNoWord)
        widget.setReadOnlyActions(c.words[3]);
    if (c.words[4] != kNoWord)
        widget.setReadWriteActions(c.words[4]);
    // The cast lets numbers outside 0..4, such as 7 and -1, through to the widget, which must
    // ignore them.
    for (int state : c.states)
        widget.parameterStateChanged(MelixObjectParameterStates::State(state));
    EXPECT_EQ(widget.isHidden(), c.hidden);
    EXPECT_EQ(widget.isEnabled(), c.enabled);
    EXPECT_EQ(widget.resets, c.resets);
}

using S = std::vector<int>;
constexpr int D = kNoWord;

// Words are sums of bits: 1 resets, 2 hides, 4 shows, 8 disables, 16 enables. Where a word holds
// opposites, showing and enabling win, so 6 ends shown and 24 ends enabled. A bit that is absent
// changes nothing: after word 2 hides the widget, word 16 enables it but leaves it hidden.
INSTANTIATE_TEST_SUITE_P(
    States, BasicParameterActions,
    ::testing::Values(
        // defaults: RESET|DISABLE for 0..2, ENABLE for 3 and 4
        ActionCase{"IntegrationFailedResetsAndDisables", {D, D, D, D, D}, false, true, S{0},
                   false, false, 1},
        ActionCase{"DisconnectedResetsAndDisables", {D, D, D, D, D}, false, true, S{1}, false,
                   false, 1},
        ActionCase{"NoAccessResetsAndDisables", {D, D, D, D, D}, false, true, S{2}, false, false,
                   1},
        ActionCase{"ReadOnlyEnables", {D, D, D, D, D}, false, false, S{3}, false, true, 0},
        ActionCase{"ReadWriteEnables", {D, D, D, D, D}, false, false, S{1, 4}, false, true, 1},
        ActionCase{"NoActionLeavesTheWidget", {D, D, D, 0, D}, true, false, S{3}, true, false, 0},
        ActionCase{"UnknownStateDoesNothing", {D, D, D, D, D}, false, false, S{7}, false, false,
                   0},
        ActionCase{"NegativeStateDoesNothing", {D, D, D, D, D}, false, true, S{-1}, false, true,
                   0},
        ActionCase{"AWordWithoutShowDoesNotUndoHide", {D, D, D, 2, 16}, false, true, S{3, 4},
                   true, true, 0},
        ActionCase{"HideAndShowEndsShown", {D, D, D, 6, D}, true, true, S{3}, false, true, 0},
        ActionCase{"DisableAndEnableEndsEnabled", {D, D, D, 24, D}, false, false, S{3}, false,
                   true, 0},
        ActionCase{"ShowOnReadWrite", {D, D, D, D, 4 | 16}, true, false, S{4}, false, true, 0}),
    [](const ::testing::TestParamInfo<ActionCase> &info) { return std::string(info.param.name); });

TEST(BasicParameterActions, ActionWordsAreDesignerProperties)
{
    ProbeParameterWidget widget;
    const QMetaObject *meta = widget.metaObject();
    // An unknown name gives index -1 and with it an invalid property, which the assertion below
    // catches before the property is used.
    const QMetaProperty property = meta->property(meta->indexOfProperty("ReadOnlyActions"));
    ASSERT_TRUE(property.isValid());
    EXPECT_TRUE(property.isFlagType());
    // setProperty returns false for a name that is not a declared property, so the result is
    // checked as well as the value. HIDE is 2 and DISABLE is 8, giving 10.
    EXPECT_TRUE(widget.setProperty("ReadOnlyActions",
                                   int(WidgetBasicActions::HIDE | WidgetBasicActions::DISABLE)));
    EXPECT_EQ(widget.readOnlyActions(), 10);
    // As a form's description writes it.
    EXPECT_TRUE(widget.setProperty("ReadOnlyActions",
                                   QStringLiteral("WidgetBasicActions::RESET|WidgetBasicActions::SHOW")));
    // RESET is 1 and SHOW is 4. The new word replaces the earlier 10 instead of being merged with
    // it.
    EXPECT_EQ(widget.readOnlyActions(), 5);
}

struct AdvancedCase
{
    const char *name;
    int readOnlyWord; // kNoWord: default
    std::vector<int> states;
    bool enabled;
    bool readOnly;
    // True if the box must return to 1.5, false if it must keep 7.5.
    bool initialValueShown;
};

class AdvancedParameterActions : public ::testing::TestWithParam<AdvancedCase>
{
};

TEST_P(AdvancedParameterActions, SpinBoxesFollowReadOnlyAndReadWrite)
{
    const AdvancedCase c = GetParam();
    MelixDoubleSpinBox box;
    // Set before the values, since a double spin box rounds a value to its decimals.
    box.setDecimals(1);
    box.setValue(1.5);
    // Records 1.5 as the value to return to; the different 7.5 set next makes a return visible.
    box.setCurrentAsInitialState();
    box.setValue(7.5);
    if (c.readOnlyWord != kNoWord)
        box.setReadOnlyActions(c.readOnlyWord);
    // No state is sent until the state machine runs; if it is not running by the deadline, the
    // test ends here.
    ASSERT_TRUE(waitFor([&] { return box.stateMachine() && box.stateMachine()->isRunning(); }));
    for (int state : c.states)
        box.parameterStateChanged(MelixObjectParameterStates::State(state));
    EXPECT_EQ(box.isEnabled(), c.enabled);
    EXPECT_EQ(box.isReadOnly(), c.readOnly);
    // The return to 1.5 may need the event loop, so it is waited for, while an unchanged value is
    // compared directly.
    if (c.initialValueShown)
        EXPECT_TRUE(waitFor([&] { return box.value() == 1.5; }));
    else
        EXPECT_DOUBLE_EQ(box.value(), 7.5);
}

// Here 16 makes the box read-only and 32 makes it writable, so 48 asks for both and must end
// writable.
INSTANTIATE_TEST_SUITE_P(
    States, AdvancedParameterActions,
    ::testing::Values(
        AdvancedCase{"ReadOnly", kNoWord, S{3}, true, true, false},
        AdvancedCase{"ReadWriteAfterReadOnly", kNoWord, S{3, 4}, true, false, false},
        AdvancedCase{"DisconnectedShowsTheInitialValue", kNoWord, S{1}, false, false, true},
        AdvancedCase{"ReadOnlyAndReadWriteEndsWritable", 48, S{3}, true, false, false},
        AdvancedCase{"UnknownState", kNoWord, S{5}, true, false, false}),
    [](const ::testing::TestParamInfo<AdvancedCase> &info) {
        return std::string(info.param.name);
    });

// The value 9 is reset plus disable, as for basic widgets, but 16 means read-only here and not
// enable.
TEST(AdvancedParameterActions, DefaultWordsAndPropertyType)
{
    MelixSpinBox box;
    EXPECT_EQ(box.integrationFailedActions(), 9);
    EXPECT_EQ(box.disconnectedActions(), 9);
    EXPECT_EQ(box.noAccessActions(), 9);
    EXPECT_EQ(box.readOnlyActions(), 16);
    EXPECT_EQ(box.readWriteActions(), 32);
    const QMetaObject *meta = box.metaObject();
    const QMetaProperty property = meta->property(meta->indexOfProperty("ReadWriteActions"));
    ASSERT_TRUE(property.isFlagType());
    // The scope tells the advanced flags from the basic ones, whose numbers overlap.
    EXPECT_STREQ(property.enumerator().scope(), "WidgetAdvancedActions");
    EXPECT_TRUE(box.setProperty("ReadWriteActions", int(WidgetAdvancedActions::HIDE)));
    EXPECT_EQ(box.readWriteActions(), 2);
}

struct CommandCase
{
    const char *name;
    std::vector<int> states;
    bool enabled;
    int resets;
};

class CommandActions : public ::testing::TestWithParam<CommandCase>
{
};

// Sets no words, so the cases rest on the button's defaults.
TEST_P(CommandActions, ButtonsFollowTheCommandState)
{
    const CommandCase c = GetParam();
    ProbeCommandButton button;
    EXPECT_EQ(button.executableActions(), 16);
    for (int state : c.states)
        button.commandStateChanged(MelixObjectCommandStates::State(state));
    EXPECT_EQ(button.isEnabled(), c.enabled);
    EXPECT_EQ(button.resets, c.resets);
}

// Commands have one state fewer than parameters: 3 is executable and 4 is unknown. In {0, 4},
// state 0 resets and disables, and 4 must not enable the button again.
INSTANTIATE_TEST_SUITE_P(
    States, CommandActions,
    ::testing::Values(CommandCase{"Executable", S{0, 3}, true, 1},
                      CommandCase{"Disconnected", S{3, 1}, false, 1},
                      CommandCase{"NoAccess", S{2}, false, 1},
                      CommandCase{"StateFourIsUnknown", S{0, 4}, false, 1}),
    [](const ::testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.name); });

} // namespace
