// The binding walk for forms that mix relative and absolute names: every
// relative name gets the prefix, the listed widgets keep theirs.

#include "bindablewidgets.h"
#include "melixtest/logcapture.h"

#include <DeviceControlBuilder/bindconnectionspecsexcept.h>

#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixdoublespinbox.h>

#include <QGroupBox>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using builderstest::BrokenConSpecs;
using builderstest::CommandProbe;
using builderstest::EditorProbe;
using builderstest::ParameterProbe;

namespace {

// The probe becomes a child of parent: that puts it in the walk's reach and leaves its deletion to
// parent.
ParameterProbe *parameterProbe(QWidget *parent, const QString &name)
{
    auto *probe = new ParameterProbe(parent);
    probe->setNexalObjectName(name);
    return probe;
}

// Every name of every specification below root (root included), in walk
// order of findChildren, for comparing two trees.
QStringList allNames(QObject *root)
{
    // findChildren searches all levels but leaves out the object it is called on, so root is put
    // in front by hand.
    QList<QObject *> objects = root->findChildren<QObject *>();
    objects.prepend(root);
    QStringList names;
    // A probe adds its names even when they are empty, so two trees built alike give lists that
    // match position by position. Objects of other types, such as the group box, add nothing.
    for (QObject *object : objects) {
        if (auto *parameter = dynamic_cast<ParameterProbe *>(object))
            names << parameter->nexalObjectName() << parameter->nexalObjectName2();
        else if (auto *command = dynamic_cast<CommandProbe *>(object))
            names << command->nexalObjectName();
        else if (auto *editor = dynamic_cast<EditorProbe *>(object))
            names << editor->readCommand() << editor->writeCommand() << editor->startCommand()
                  << editor->stopCommand();
        else if (auto *spinBox = dynamic_cast<MelixDoubleSpinBox *>(object))
            names << spinBox->nexalObjectName();
    }
    return names;
}

// A form of the optimisation panel's kind: relative names, "none" in several
// spellings, an LED on two absolute virtual names, a command and an editor.
struct MixedForm
{
    // Builds the whole tree below root: the widgets sit in box, except insideLed, which sits in
    // led. The names are set before a walk runs, because the walk rewrites the names it finds at
    // that moment.
    MixedForm()
    {
        root = std::make_unique<QWidget>();
        box = new QGroupBox(root.get());
        enabled = parameterProbe(box, QStringLiteral(":power-stabilization:enabled"));
        none = parameterProbe(box, QStringLiteral("None"));
        noneUpper = parameterProbe(box, QStringLiteral("NONE"));
        empty = parameterProbe(box, QString());
        spinBox = new MelixDoubleSpinBox(box);
        spinBox->setNexalObjectName(QStringLiteral(":power-stabilization:setpoint"));
        led = new ParameterProbe(box, 2);
        led->setNexalObjectName(
            QStringLiteral("VirtualBool.Laser1PowerStabilizationLockEnabledAndLocked"));
        led->setNexalObjectName2(
            QStringLiteral("VirtualBool.Laser1PowerStabilizationLockEnabledAndNotLocked"));
        // A child of led and not of box, so that a test can tell leaving out one widget from
        // leaving out its whole subtree.
        insideLed = parameterProbe(led, QStringLiteral(":power-stabilization:state"));
        start = new CommandProbe(box);
        start->setNexalObjectName(QStringLiteral(":nlo:power-optimization:start-optimization-shg"));
        noCommand = new CommandProbe(box);
        noCommand->setNexalObjectName(QStringLiteral("none"));
        // The start command stays unset, which gives the editor one empty name beside three filled
        // ones.
        editor = new EditorProbe(box);
        editor->setReadCommand(QStringLiteral(":recorder:read"));
        editor->setWriteCommand(QStringLiteral(":recorder:write"));
        editor->setStopCommand(QStringLiteral(":recorder:stop"));
    }

    // Deletes the whole tree with the form. The pointers below do not own their widgets and hold
    // only as long as the form lives.
    std::unique_ptr<QWidget> root;
    QGroupBox *box;
    ParameterProbe *enabled;
    ParameterProbe *none;
    ParameterProbe *noneUpper;
    ParameterProbe *empty;
    MelixDoubleSpinBox *spinBox;
    ParameterProbe *led;
    ParameterProbe *insideLed;
    CommandProbe *start;
    CommandProbe *noCommand;
    EditorProbe *editor;
};

// The prefix is put in front as it stands, with no separator added: "laser1" and
// ":power-stabilization:enabled" give "laser1:power-stabilization:enabled", the colon coming from
// the relative name. "None", "NONE" and "none" all stay as they were written, so case does not
// matter in that test, for commands as for parameters.
TEST(BindConnectionSpecsExcept, PrefixesRelativeNamesAndLeavesNoneAndEmptyNames)
{
    MixedForm form;
    bindConnectionSpecsExcept(form.root.get(), QStringLiteral("laser1"), {form.led});

    EXPECT_EQ(form.enabled->nexalObjectName(),
              QStringLiteral("laser1:power-stabilization:enabled"));
    EXPECT_EQ(form.spinBox->nexalObjectName(),
              QStringLiteral("laser1:power-stabilization:setpoint"));
    EXPECT_EQ(form.none->nexalObjectName(), QStringLiteral("None"));
    EXPECT_EQ(form.noneUpper->nexalObjectName(), QStringLiteral("NONE"));
    EXPECT_EQ(form.empty->nexalObjectName(), QString());
    EXPECT_EQ(form.start->nexalObjectName(),
              QStringLiteral("laser1:nlo:power-optimization:start-optimization-shg"));
    EXPECT_EQ(form.noCommand->nexalObjectName(), QStringLiteral("none"));
}

// Exclusion covers the one object in the list and not what lies below it. Both names of led stay
// absolute, while insideLed, its child, is prefixed like the rest of the form.
TEST(BindConnectionSpecsExcept, AnExcludedWidgetKeepsItsNamesButNotItsChildren)
{
    MixedForm form;
    bindConnectionSpecsExcept(form.root.get(), QStringLiteral("laser1"), {form.led});

    EXPECT_EQ(form.led->nexalObjectName(),
              QStringLiteral("VirtualBool.Laser1PowerStabilizationLockEnabledAndLocked"));
    EXPECT_EQ(form.led->nexalObjectName2(),
              QStringLiteral("VirtualBool.Laser1PowerStabilizationLockEnabledAndNotLocked"));
    EXPECT_EQ(form.insideLed->nexalObjectName(),
              QStringLiteral("laser1:power-stabilization:state"));
}

// For an editor just the empty name is special. "none" counts as an ordinary name here, so "zorf2"
// and "none" join to "zorf2none", whereas parameters and commands keep it. The start command,
// which the form never sets, stays empty.
TEST(BindConnectionSpecsExcept, EditorNamesArePrefixedWhenNotEmptyWithoutANoneTest)
{
    MixedForm form;
    form.editor->setWriteCommand(QStringLiteral("none"));
    bindConnectionSpecsExcept(form.root.get(), QStringLiteral("zorf2"), {});

    EXPECT_EQ(form.editor->readCommand(), QStringLiteral("zorf2:recorder:read"));
    EXPECT_EQ(form.editor->writeCommand(), QStringLiteral("zorf2none"));
    EXPECT_EQ(form.editor->startCommand(), QString());
    EXPECT_EQ(form.editor->stopCommand(), QStringLiteral("zorf2:recorder:stop"));
}

// Two forms are needed because a walk changes the names in place. The same constructor builds
// both, so their objects come in the same order and the name lists can be compared as a whole.
TEST(BindConnectionSpecsExcept, WithoutExclusionsItEqualsTheToolkitsWalk)
{
    MixedForm walked;
    MixedForm excepting;
    prefixConnectionSpecificationNames(walked.root.get(), QStringLiteral("laser3"));
    bindConnectionSpecsExcept(excepting.root.get(), QStringLiteral("laser3"), {});
    EXPECT_EQ(allNames(excepting.root.get()), allNames(walked.root.get()));
    // With nothing excluded the absolute name is prefixed too, which is what the exclusion list is
    // there to prevent.
    EXPECT_EQ(excepting.led->nexalObjectName(),
              QStringLiteral("laser3VirtualBool.Laser1PowerStabilizationLockEnabledAndLocked"));
}

// The object handed in is bound as well as its descendants. When it is excluded, its own name
// stays and its child still gets the prefix, as with an excluded widget further down.
TEST(BindConnectionSpecsExcept, TheRootTakesPartUnlessExcluded)
{
    ParameterProbe root;
    root.setNexalObjectName(QStringLiteral(":main:enabled"));
    auto *child = parameterProbe(&root, QStringLiteral(":main:gain"));
    bindConnectionSpecsExcept(&root, QStringLiteral("zorf1"), {});
    EXPECT_EQ(root.nexalObjectName(), QStringLiteral("zorf1:main:enabled"));
    EXPECT_EQ(child->nexalObjectName(), QStringLiteral("zorf1:main:gain"));

    ParameterProbe excludedRoot;
    excludedRoot.setNexalObjectName(QStringLiteral(":main:enabled"));
    auto *excludedRootChild = parameterProbe(&excludedRoot, QStringLiteral(":main:gain"));
    // An object outside the tree and a repeated entry may both stand in the exclusion list:
    // neither changes the result.
    QObject elsewhere;
    bindConnectionSpecsExcept(&excludedRoot, QStringLiteral("zorf1"),
                              {&elsewhere, &excludedRoot, &excludedRoot});
    EXPECT_EQ(excludedRoot.nexalObjectName(), QStringLiteral(":main:enabled"));
    EXPECT_EQ(excludedRootChild->nexalObjectName(), QStringLiteral("zorf1:main:gain"));
}

// The walk visits each child, then its descendants, and the root last: the
// failed invocations are reported in that order, and the walk goes on.
TEST(BindConnectionSpecsExcept, WalksPreOrderWithTheRootLastAndSkipsFailedInvocations)
{
    melixtest::LogCapture log;
    BrokenConSpecs root(QStringLiteral("root"));
    // The expected order rests on the order of creation here, since QObject keeps its children in
    // the order they were added.
    auto *first = new BrokenConSpecs(QStringLiteral("first"), &root);
    new BrokenConSpecs(QStringLiteral("first.child"), first);
    // A plain QObject brings no warning of its own, but the walk still goes down to its child.
    auto *plain = new QObject(&root);
    plain->setObjectName(QStringLiteral("plain"));
    new BrokenConSpecs(QStringLiteral("plain.child"), plain);
    new BrokenConSpecs(QStringLiteral("second"), &root);

    bindConnectionSpecsExcept(&root, QStringLiteral("laser1"), {});
    QStringList expected;
    for (const char *name : {"first", "first.child", "plain.child", "second", "root"})
        expected << QStringLiteral("invokeMethod 'ConSpecs' on '%1' failed")
                        .arg(QString::fromLatin1(name));
    // Comparing the complete list also shows that there is no message for "plain" and no second
    // one for an object already reported.
    EXPECT_EQ(log.texts(), expected);
    for (const melix::LogMessage &record : log.records())
        EXPECT_EQ(record.level(), melix::LogMessage::Warning);

    // A tree with a broken object still has its other names prefixed.
    QWidget form;
    // Created before the probe, so the walk meets the broken object first and must get past it to
    // reach the probe's name.
    new BrokenConSpecs(QStringLiteral("broken"), &form);
    auto *probe = parameterProbe(&form, QStringLiteral(":dl:cc:enabled"));
    bindConnectionSpecsExcept(&form, QStringLiteral("laser1"), {});
    EXPECT_EQ(probe->nexalObjectName(), QStringLiteral("laser1:dl:cc:enabled"));
}

// The walk does not recognise a name it has already bound: the second call turns
// "laser2:dl:cc:enabled" into "laser2laser2:dl:cc:enabled". A tree is therefore to be bound once.
TEST(BindConnectionSpecsExcept, ASecondCallPrefixesAgain)
{
    QWidget root;
    auto *probe = parameterProbe(&root, QStringLiteral(":dl:cc:enabled"));
    bindConnectionSpecsExcept(&root, QStringLiteral("laser2"), {});
    bindConnectionSpecsExcept(&root, QStringLiteral("laser2"), {});
    EXPECT_EQ(probe->nexalObjectName(), QStringLiteral("laser2laser2:dl:cc:enabled"));
}

} // namespace
