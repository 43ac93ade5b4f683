// The steps by which a tab binds its form: form, style roles, model, prefix,
// auxiliary objects; then its host integrates the tree.

#include "bindablewidgets.h"
#include "melixtest/productdevice.h"
#include "testpeer/deadline.h"

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <DeviceControlBuilder/tabbuilderbase.h>
#include <DeviceControlBuilder/tabformbinding.h>

#include <MelixGui/guicomponent.h>
#include <MelixMain/stylesheet.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

#include <QComboBox>
#include <QGroupBox>
#include <QStringList>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using builderstest::ParameterProbe;

namespace {

// A designer form of a laser head's tab: a relative parameter, an LED on an
// absolute virtual name, an unbound widget and a list box the tab fills.
class ProbeForm
{
public:
    // Qt parents own the widgets, the tab owning the box and the box the rest, so the pointers
    // below are valid only while the tab lives. Names go in through the ParameterName property and
    // are read back by the tests through nexalObjectName().
    void setupUi(QWidget *tab)
    {
        auto *layout = new QVBoxLayout(tab);
        box = new QGroupBox(tab);
        box->setObjectName(QStringLiteral("currentBox"));
        layout->addWidget(box);
        current = new MelixDoubleSpinBox(box);
        current->setObjectName(QStringLiteral("current"));
        // The leading colon leaves the name to be completed: with the prefix laser2 it becomes
        // laser2:dl:cc:current-set.
        current->setProperty("ParameterName", QStringLiteral(":dl:cc:current-set"));
        lockLed = new ParameterProbe(box);
        lockLed->setObjectName(QStringLiteral("lockLed"));
        lockLed->setProperty("ParameterName",
                             QStringLiteral("VirtualBool.Laser2DlLockEnabledAndLocked"));
        unbound = new ParameterProbe(box);
        unbound->setObjectName(QStringLiteral("unbound"));
        // Lower case here but "None" in adaptToModel, so the final name shows which of the two
        // assignments lasted.
        unbound->setProperty("ParameterName", QStringLiteral("none"));
        channels = new QComboBox(box);
        channels->setObjectName(QStringLiteral("channels"));
    }

    QGroupBox *box = nullptr;
    MelixDoubleSpinBox *current = nullptr;
    ParameterProbe *lockLed = nullptr;
    ParameterProbe *unbound = nullptr;
    QComboBox *channels = nullptr;
};

class ProbeTab : public TabBuilderBase
{
public:
    // absoluteLed: the form mixes both kinds of names.
    ProbeTab(const QString &prefix, bool absoluteLed, QStringList *steps = nullptr)
    {
        // The form has to exist before the binding is filled, since the binding takes its widget
        // pointers from it.
        form.setupUi(this);

        TabFormBinding binding;
        binding.styleSheetRoles = {{form.box, melix::StyleSheetRole::GroupBoxNoTopPadding}};
        // The logged text dates this step: the role is already on the box, while the name still
        // lacks its prefix.
        binding.adaptToModel = [this, steps] {
            if (steps)
                *steps << QStringLiteral("model: role %1, name %2")
                              .arg(form.box->property("StyleSheetRole").toString(),
                                   form.current->nexalObjectName());
            form.channels->addItem(QStringLiteral("Out A"), 20);
            form.channels->addItem(QStringLiteral("Out B"), 21);
            // A name the tab sets in code before the walk.
            form.unbound->setNexalObjectName(QStringLiteral("None"));
        };
        binding.prefix = prefix;
        // A listed widget keeps its name during the prefix walk; without this entry the LED is
        // walked like the others.
        if (absoluteLed)
            binding.absolutelyNamed = {form.lockLed};
        // The name logged here already carries the prefix, so objects created in this step can be
        // built on final names.
        binding.createAuxiliaryObjects = [this, steps] {
            if (steps)
                *steps << QStringLiteral("auxiliary: name %1").arg(form.current->nexalObjectName());
        };
        // The steps run within this call, so once the constructor returns the recorded steps can
        // be compared at once.
        bindTabForm(this, binding);
    }

    ProbeForm form;
};

TEST(TabFormBinding, TakesTheStepsInOrderAndPrefixesOnlyRelativeNames)
{
    QStringList steps;
    ProbeTab tab(QStringLiteral("laser2"), true, &steps);

    EXPECT_EQ(
        steps,
        QStringList({QStringLiteral("model: role GroupBoxNoTopPadding, name :dl:cc:current-set"),
                     QStringLiteral("auxiliary: name laser2:dl:cc:current-set")}));
    EXPECT_EQ(tab.form.box->property("StyleSheetRole").toString(),
              QStringLiteral("GroupBoxNoTopPadding"));
    EXPECT_EQ(tab.form.current->nexalObjectName(), QStringLiteral("laser2:dl:cc:current-set"));
    EXPECT_EQ(tab.form.lockLed->nexalObjectName(),
              QStringLiteral("VirtualBool.Laser2DlLockEnabledAndLocked"));
    EXPECT_EQ(tab.form.unbound->nexalObjectName(), QStringLiteral("None"));
    EXPECT_EQ(tab.form.channels->count(), 2);
}

TEST(TabFormBinding, AFormOfRelativeNamesIsWalkedWhole)
{
    ProbeTab tab(QStringLiteral("laser4"), false);
    EXPECT_EQ(tab.form.current->nexalObjectName(), QStringLiteral("laser4:dl:cc:current-set"));
    // The prefix is joined without a separator and whatever the form of the name, so an absolute
    // name is spoilt unless it is listed in absolutelyNamed.
    EXPECT_EQ(tab.form.lockLed->nexalObjectName(),
              QStringLiteral("laser4VirtualBool.Laser2DlLockEnabledAndLocked"));
}

TEST(TabFormBinding, AFormOfAbsoluteNamesIsNotWalked)
{
    // An empty prefix leaves out the walk, so even the relative name keeps its bare leading colon.
    ProbeTab tab(QString(), false);
    EXPECT_EQ(tab.form.current->nexalObjectName(), QStringLiteral(":dl:cc:current-set"));
    EXPECT_EQ(tab.form.lockLed->nexalObjectName(),
              QStringLiteral("VirtualBool.Laser2DlLockEnabledAndLocked"));
}

// After the steps, the host binds the tree: relative names reach the head's
// parameters, absolute names the virtual objects.
class BoundTab : public melixtest::ProductDevice
{
};

TEST_F(BoundTab, TheHostBindsTheFinishedTreeToTheDevice)
{
    KYRProVirtualNexalObjectsComponent virtualObjects(pool.get(), nullptr);
    // The virtual objects are set up before the tree is integrated, so that the LED's absolute
    // name can be found.
    ASSERT_TRUE(virtualObjects.execute(melix::jobSetup));
    peer->setValue("laser2:dl:cc:current-set", "85.5");
    peer->setValue("laser2:dl:lock:state", "5");
    connectToPeer();

    ProbeTab tab(QStringLiteral("laser2"), true);
    // Messages from the setup and the connection are dropped, so the loop at the end judges only
    // what follows from here.
    log.clear();
    melix::integrateMelixObjects(&tab, pool.get());
    tab.show();

    EXPECT_TRUE(QTest::qWaitFor([&] { return tab.form.current->value() == 85.5; }, testpeer::kDeadlineMs));
    // The LED may first report false, so the test looks for true among all values received instead
    // of checking the first or the last.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return tab.form.lockLed->values.contains(QVariant(true)); }, testpeer::kDeadlineMs));
    // Checked after both waits, when device values have had time to arrive; an empty list earlier
    // would prove little.
    EXPECT_TRUE(tab.form.unbound->values.isEmpty());
    for (const QString &text : log.texts())
        EXPECT_FALSE(text.startsWith(QStringLiteral("Could not find"))) << text.toStdString();
}

} // namespace
