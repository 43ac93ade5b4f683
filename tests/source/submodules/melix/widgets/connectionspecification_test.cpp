// Connection specifications, their widget interfaces, ConSpecs() and the
// prefixing of names.

#include "testwidgets.h"
#include "widgettestsupport.h"

#include <MelixWidgets/commandconnectionspecification.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/genericcommandexecutionargumentssource.h>
#include <MelixWidgets/melixbistateled.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixeditorconnectionspecification.h>
#include <MelixWidgets/melixquadstateled.h>
#include <MelixWidgets/melixspinbox.h>
#include <MelixWidgets/melixtogglebutton.h>
#include <MelixWidgets/melixtristateled.h>
#include <MelixWidgets/parameterconnectionspecification.h>

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The three kinds are told apart by their type number: 0 for a parameter, 1 for a command, 2 for
// an editor. The object name "none" marks a specification bound to nothing, and prefixing leaves
// that name as it is. The interval and threshold of -1 are no usable settings; the effective
// getters turn them into 300 and 0.0.
TEST(ConnectionSpecification, NewSpecificationsHaveTheirDefaults)
{
    ParameterConnectionSpecification parameter;
    EXPECT_EQ(parameter.type, 0);
    EXPECT_TRUE(parameter.autoConnect);
    EXPECT_EQ(parameter.objectName, QStringLiteral("none"));
    EXPECT_TRUE(parameter.entries.isEmpty());
    EXPECT_TRUE(parameter.monitoringRequired);
    EXPECT_EQ(parameter.monitoringInterval, -1);
    EXPECT_DOUBLE_EQ(parameter.monitoringThreshold, -1.0);

    CommandConnectionSpecification command;
    EXPECT_EQ(command.type, 1);
    EXPECT_EQ(command.argumentsSource, GenericCommandExecutionArgumentsSource::NONE);
    EXPECT_FALSE(command.showSuccessResultValue);
    EXPECT_TRUE(command.askThisBeforeExec.isEmpty());
    EXPECT_TRUE(command.lockDialogText.isEmpty());
    EXPECT_TRUE(command.resultMessageError.isEmpty());
    EXPECT_TRUE(command.resultMessageWarning.isEmpty());
    EXPECT_TRUE(command.resultMessageSuccess.isEmpty());
    EXPECT_EQ(command.execSignal, nullptr);

    MelixEditorConnectionSpecification editor;
    EXPECT_EQ(editor.type, 2);
    EXPECT_FALSE(editor.canImportFile);
    EXPECT_FALSE(editor.canExportFile);
    EXPECT_EQ(editor.openSignal, nullptr);
    EXPECT_EQ(editor.readStateSlot, nullptr);
}

TEST(ConnectionSpecification, EntriesKnowTheirOwner)
{
    ParameterConnectionSpecification spec;
    // The leading digit is the code that Qt's SIGNAL() and SLOT() macros put before a signature: 1
    // for a slot, 2 for a signal. These strings are written without the macros, so they must carry
    // it themselves.
    spec.addEntry("1setValue(QVariant)");
    spec.addEntry("2valueChanged(QVariant)");
    ASSERT_EQ(spec.entries.size(), 2);
    EXPECT_STREQ(spec.entries.at(1)->signature, "2valueChanged(QVariant)");
    // The owner is the address of the specification itself, so the link holds only as long as that
    // object exists at the same place.
    EXPECT_EQ(spec.entries.at(0)->owner, &spec);
    EXPECT_FALSE(spec.entries.at(0)->connected);
}

TEST(ConnectionSpecification, AccessorsOfAMissingSpecificationReadEmptyAndIgnoreWrites)
{
    // The constructor argument is the number of specifications. With one, the accessors ending in
    // 2 and 3 have no target: writes are dropped and reads give an empty string, false, 0 or 0.0.
    // Those differ from the defaults of an existing specification, which are "none", true, -1 and
    // -1.0.
    ConnectionSpecificationParameterWidgetInterface one(1);
    one.setNexalObjectName(QStringLiteral("laser1:dl:cc:enabled"));
    one.setNexalObjectName2(QStringLiteral("laser1:dl:tc:enabled"));
    one.addConnectionSignature2("1setValue(bool)");
    one.setMonitoringInterval3(500);
    EXPECT_EQ(one.nexalObjectName(), QStringLiteral("laser1:dl:cc:enabled"));
    EXPECT_TRUE(one.nexalObjectName2().isEmpty());
    EXPECT_TRUE(one.nexalObjectName3().isEmpty());
    EXPECT_FALSE(one.monitoringRequired2());
    EXPECT_EQ(one.monitoringInterval3(), 0);
    EXPECT_DOUBLE_EQ(one.monitoringThreshold2(), 0.0);
    EXPECT_EQ(one.connectionSpecs().size(), 1);

    // With three specifications each suffix reaches its own one. The interval of 500 lands in the
    // third while the first still reads -1, and the flag cleared in the second stays set in the
    // first.
    ConnectionSpecificationParameterWidgetInterface three(3);
    three.setMonitoringInterval3(500);
    three.setMonitoringRequired2(false);
    three.setNexalObjectName3(QStringLiteral("x"));
    EXPECT_EQ(three.monitoringInterval3(), 500);
    EXPECT_EQ(three.monitoringInterval(), -1);
    EXPECT_FALSE(three.monitoringRequired2());
    EXPECT_TRUE(three.monitoringRequired());
    EXPECT_EQ(three.nexalObjectName3(), QStringLiteral("x"));
    EXPECT_EQ(three.nexalObjectName2(), QStringLiteral("none"));

    // A command interface has no parameter names to set beyond its one.
    ConnectionSpecificationCommandWidgetInterface command(1);
    EXPECT_EQ(command.argumentsSource(), GenericCommandExecutionArgumentsSource::NONE);
    command.setArgumentsSource(GenericCommandExecutionArgumentsSource::USER_DIALOG);
    command.setResultMessageSuccess(QStringLiteral("done"));
    EXPECT_EQ(command.argumentsSource(), GenericCommandExecutionArgumentsSource::USER_DIALOG);
    EXPECT_EQ(command.resultMessageSuccess(), QStringLiteral("done"));
    // With no specification at all, even the accessors without a suffix have nothing to write to.
    // The reads fall back to empty, false and NONE.
    ConnectionSpecificationCommandWidgetInterface none(0);
    none.setAskThisBeforeExec(QStringLiteral("sure?"));
    EXPECT_TRUE(none.askThisBeforeExec().isEmpty());
    EXPECT_FALSE(none.showSuccessResultValue());
    EXPECT_EQ(none.argumentsSource(), GenericCommandExecutionArgumentsSource::NONE);

    // Editor specifications name no device object.
    ConnectionSpecificationMelixEditorWidgetInterface editor(1);
    editor.setNexalObjectName(QStringLiteral("ignored"));
    EXPECT_TRUE(editor.nexalObjectName().isEmpty());
    editor.setReadCommand(QStringLiteral(":script:read"));
    EXPECT_EQ(editor.readCommand(), QStringLiteral(":script:read"));
}

TEST(ConnectionSpecification, DesignerPropertiesReachTheSpecification)
{
    MelixDoubleSpinBox box;
    // setProperty() returns true only for a property the class declares. An unknown name would
    // become a dynamic property and return false, so these checks also catch a renamed or mistyped
    // property.
    EXPECT_TRUE(box.setProperty("ParameterName", QStringLiteral(":dl:cc:current-set")));
    EXPECT_TRUE(box.setProperty("MonitoringRequired", false));
    EXPECT_TRUE(box.setProperty("MonitoringInterval", 1000));
    EXPECT_TRUE(box.setProperty("MonitoringThreshold", 0.5));
    const ConnectionSpecs specs = invokeConSpecs(&box);
    ASSERT_EQ(specs.size(), 1);
    // The list holds pointers to the base class; the cast proves that a parameter specification
    // was made, not a command or editor one.
    auto *spec = dynamic_cast<ParameterConnectionSpecification *>(specs.at(0));
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->objectName, QStringLiteral(":dl:cc:current-set"));
    EXPECT_FALSE(spec->monitoringRequired);
    EXPECT_EQ(spec->monitoringInterval, 1000);
    EXPECT_DOUBLE_EQ(spec->monitoringThreshold, 0.5);
    // The order is checked too: first the signal of a changed value, then the slot that takes a
    // value from the device, last the slot for the parameter state.
    ASSERT_EQ(spec->entries.size(), 3);
    EXPECT_STREQ(spec->entries.at(0)->signature, "2valueChanged(double)");
    EXPECT_STREQ(spec->entries.at(1)->signature,
                 "1nexalSetValue(double, QDateTime, melix::NexalRequestError)");
    EXPECT_STREQ(spec->entries.at(2)->signature,
                 "1parameterStateChanged(MelixObjectParameterStates::State)");

    MelixSpinBox integer;
    const ConnectionSpecs intSpecs = invokeConSpecs(&integer);
    ASSERT_EQ(intSpecs.size(), 1);
    auto *intSpec = dynamic_cast<ParameterConnectionSpecification *>(intSpecs.at(0));
    ASSERT_EQ(intSpec->entries.size(), 3);
    // The bindings of the integer box differ from those of the double box in the value type alone.
    // That type is part of the signature, so it has to match the member the widget really has.
    EXPECT_STREQ(intSpec->entries.at(0)->signature, "2valueChanged(int)");
    EXPECT_STREQ(intSpec->entries.at(1)->signature,
                 "1nexalSetValue(int, QDateTime, melix::NexalRequestError)");
}

// The integration reaches a widget's members by name only: a binding whose
// signal or slot its meta-object lacks, or a missing initial-state slot, is
// found at run time, not by the compiler.
TEST(ConnectionSpecification, EveryBindingNamesAMemberOfItsWidget)
{
    std::vector<std::unique_ptr<QWidget>> widgets;
    widgets.emplace_back(new MelixSpinBox);
    widgets.emplace_back(new MelixDoubleSpinBox);
    widgets.emplace_back(new MelixCheckBox);
    widgets.emplace_back(new MelixToggleButton);
    widgets.emplace_back(new MelixBistateLED);
    widgets.emplace_back(new MelixTristateLED);
    widgets.emplace_back(new MelixQuadStateLED);
    // Read in parallel with the widgets above: the tristate LED has two specifications, the
    // quad-state LED three, the others one. A widget added to one list needs its count at the same
    // position here.
    const std::vector<int> specCounts = {1, 1, 1, 1, 1, 2, 3};
    for (size_t i = 0; i < widgets.size(); ++i) {
        QWidget *widget = widgets[i].get();
        const QMetaObject *meta = widget->metaObject();
        // All widgets run through the same checks, so a failure needs the class name beside it to
        // show which widget it belongs to.
        SCOPED_TRACE(meta->className());
        const ConnectionSpecs specs = invokeConSpecs(widget);
        // A failed ASSERT leaves the whole test, not just this round of the loop. It also keeps a
        // wrong number of specifications from being checked any further.
        ASSERT_EQ(specs.size(), specCounts[i]);
        for (ConnectionSpecification *spec : specs) {
            auto *nexal = dynamic_cast<ConnectionSpecificationNexal *>(spec);
            ASSERT_NE(nexal, nullptr);
            // A value member and the state slot at least.
            EXPECT_GE(nexal->entries.size(), 2);
            for (const ConnectionSignatureEntry *entry : nexal->entries) {
                // The first character is the signal or slot digit and no part of the name.
                // Normalizing drops the spaces: "1nexalSetValue(double, QDateTime,
                // melix::NexalRequestError)" is looked up as
                // "nexalSetValue(double,QDateTime,melix::NexalRequestError)". The meta-object
                // compares exact text, so without this step an existing member would give -1.
                const QByteArray member = QMetaObject::normalizedSignature(entry->signature + 1);
                const int index = entry->signature[0] == '2' ? meta->indexOfSignal(member)
                                                             : meta->indexOfSlot(member);
                EXPECT_GE(index, 0) << entry->signature;
            }
        }
        // These members are in no specification, so the loop above does not cover them. The first
        // two must be slots; for the third any invokable method will do, since indexOfMethod()
        // finds signals, slots and invokables alike.
        EXPECT_GE(meta->indexOfSlot("setCurrentAsInitialState()"), 0);
        EXPECT_GE(meta->indexOfSlot("resetInitialState()"), 0);
        EXPECT_GE(meta->indexOfMethod("melixObjectActive()"), 0);
    }
}

// One row: the interval and threshold as set, then the values expected from the effective getters.
struct EffectiveMonitoringCase
{
    int interval;
    double threshold;
    int effectiveInterval;
    double effectiveThreshold;
};

TEST(MonitoringSpecification, BelowOneMeans300MillisecondsAndNegativeMeansZero)
{
    // The first row holds the defaults. 0 still counts as unset and 1 is the smallest interval
    // taken as it is, while a threshold of 0.0 is already valid. In the last row only the interval
    // is replaced, -20 by 300, and the threshold of 3.0 stays: the two are corrected
    // independently.
    const EffectiveMonitoringCase cases[] = {
        {-1, -1.0, 300, 0.0}, {0, -0.5, 300, 0.0}, {1, 0.0, 1, 0.0},
        {250, 0.25, 250, 0.25}, {-20, 3.0, 300, 3.0},
    };
    for (const EffectiveMonitoringCase &c : cases) {
        ParameterConnectionSpecification spec;
        spec.monitoringInterval = c.interval;
        spec.monitoringThreshold = c.threshold;
        EXPECT_EQ(spec.effectiveMonitoringInterval(), c.effectiveInterval) << c.interval;
        EXPECT_DOUBLE_EQ(spec.effectiveMonitoringThreshold(), c.effectiveThreshold) << c.threshold;
    }
}

TEST(ConSpecs, AFailedInvocationWarnsAndGivesNothing)
{
    // The capture has to exist before the invocation, or the warning would be missed.
    widgettest::LogCapture log;
    WrongConSpecsObject object;
    object.setObjectName(QStringLiteral("oddOne"));
    // Having a ConSpecs() member does not mean that it can be called: hasConSpecs() is true here
    // and the invocation still fails. Callers get an empty list then, and the warning names the
    // object, which is why it is given a name above.
    EXPECT_TRUE(hasConSpecs(&object));
    EXPECT_TRUE(invokeConSpecs(&object).isEmpty());
    const auto warnings =
        log.withText(QStringLiteral("invokeMethod 'ConSpecs' on 'oddOne' failed"), 2);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings.front().isInternal());
}

TEST(ArgumentsSourceKey, NamesTheEnumValues)
{
    EXPECT_EQ(argumentsSourceKey(0), QStringLiteral("NONE"));
    EXPECT_EQ(argumentsSourceKey(1), QStringLiteral("SENDER_PROPERTIES"));
    EXPECT_EQ(argumentsSourceKey(2), QStringLiteral("USER_DIALOG"));
    // A number outside 0 to 2 gives a null string, which is stricter than an empty one, so a
    // caller can tell it from a key.
    EXPECT_TRUE(argumentsSourceKey(3).isNull());
    EXPECT_TRUE(argumentsSourceKey(-1).isNull());
}

// ---- prefixing -----------------------------------------------------------------

struct PrefixForm
{
    // Builds one widget for each case of prefixing: bound names, both spellings of "none", an
    // empty name, command paths and a label without ConSpecs(). Each widget has the root or its
    // inner widget as parent, so Qt deletes them with the root and the raw pointers are valid as
    // long as the form is.
    PrefixForm()
    {
        root.setObjectName(QStringLiteral("form"));
        enabled = new ProbeParameterWidget(&root);
        enabled->setNexalObjectName(QStringLiteral(":dl:cc:enabled"));
        upper = new ProbeParameterWidget(&root);
        upper->setNexalObjectName(QStringLiteral("None"));
        lower = new ProbeParameterWidget(&root);
        lower->setNexalObjectName(QStringLiteral("none"));
        empty = new ProbeParameterWidget(&root);
        empty->setNexalObjectName(QString());
        // A plain widget in between puts the spin box and the command button one level deeper.
        // Prefixing has to pass through it to reach them.
        auto *inner = new QWidget(&root);
        nested = new MelixDoubleSpinBox(inner);
        nested->setNexalObjectName(QStringLiteral(":dl:cc:current-set"));
        command = new ProbeCommandButton(inner);
        command->setNexalObjectName(QStringLiteral(":dl:store"));
        editor = new ProbeEditorButton(&root);
        editor->setReadCommand(QStringLiteral(":config:list"));
        editor->setWriteCommand(QStringLiteral(":config:save"));
        // The start command is left unset on purpose of comparison: "none" gets the prefix, an
        // empty path does not.
        editor->setStopCommand(QStringLiteral("none"));
        plain = new QLabel(QStringLiteral("no ConSpecs"), &root);
    }

    QWidget root;
    ProbeParameterWidget *enabled;
    ProbeParameterWidget *upper;
    ProbeParameterWidget *lower;
    ProbeParameterWidget *empty;
    MelixDoubleSpinBox *nested;
    ProbeCommandButton *command;
    ProbeEditorButton *editor;
    QLabel *plain;
};

TEST(Prefixing, PrefixesBoundNamesOfTheWholeTree)
{
    widgettest::LogCapture log;
    PrefixForm form;
    // The prefix is put in front without a separator. The names bring their own colon, so "laser2"
    // and ":dl:cc:enabled" make "laser2:dl:cc:enabled".
    prefixConnectionSpecificationNames(&form.root, QStringLiteral("laser2"));

    EXPECT_EQ(form.enabled->nexalObjectName(), QStringLiteral("laser2:dl:cc:enabled"));
    EXPECT_EQ(form.nested->nexalObjectName(), QStringLiteral("laser2:dl:cc:current-set"));
    EXPECT_EQ(form.command->nexalObjectName(), QStringLiteral("laser2:dl:store"));
    EXPECT_EQ(form.upper->nexalObjectName(), QStringLiteral("None"));
    EXPECT_EQ(form.lower->nexalObjectName(), QStringLiteral("none"));
    EXPECT_TRUE(form.empty->nexalObjectName().isEmpty());
    // Editor paths: every path that is not empty, "none" included.
    EXPECT_EQ(form.editor->readCommand(), QStringLiteral("laser2:config:list"));
    EXPECT_EQ(form.editor->writeCommand(), QStringLiteral("laser2:config:save"));
    EXPECT_EQ(form.editor->stopCommand(), QStringLiteral("laser2none"));
    EXPECT_TRUE(form.editor->startCommand().isEmpty());
    EXPECT_TRUE(log.records().empty()) << "objects without ConSpecs() are passed over silently";

    // Prefixing is not idempotent.
    prefixConnectionSpecificationNames(&form.root, QStringLiteral("laser2"));
    // The second call finds a name like any other and puts the prefix in front again. A form must
    // therefore be prefixed once only.
    EXPECT_EQ(form.enabled->nexalObjectName(), QStringLiteral("laser2laser2:dl:cc:enabled"));
}

TEST(Prefixing, TheRootItselfIsPrefixed)
{
    // The box has no form around it: the object passed in is handled like its descendants, so a
    // single widget can be prefixed directly.
    MelixDoubleSpinBox box;
    box.setNexalObjectName(QStringLiteral(":dl:cc:current-set"));
    prefixConnectionSpecificationNames(&box, QStringLiteral("laser1"));
    EXPECT_EQ(box.nexalObjectName(), QStringLiteral("laser1:dl:cc:current-set"));
}

} // namespace
