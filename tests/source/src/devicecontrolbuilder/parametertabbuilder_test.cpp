// The parameter tab: which subtrees of the object tree are its roots, by
// system model and user level, and the model it installs in its tree.

#include "controllertabdevice.h"

#include <DeviceControlBuilder/parametertabbuilder.h>
#include <MelixNexal/nexalobject.h>
#include <MelixNexalModel/nexalmodel.h>
#include <MelixNexalModel/extendedtreeview.h>
#include <MelixNexalModel/nexalmodeltreeview.h>
#include <MelixNexalModel/nexalmodelstyleditemdelegate.h>
#include <MelixWidgets/genericcommandargumentswidget.h>
#include <MelixNexal/nexalcommand.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTreeView>
#include <QTest>

#include <QPointer>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The map's key 0 stands for the controller's own system, so the flag switches the fitting of the
// whole controller and not of one head. The level given here is the one the model text is
// interpreted with.
SystemModel model(const char *text, bool orvalinFitting = false, int level = 3)
{
    QMap<int, bool> fittings;
    fittings.insert(0, orvalinFitting);
    return SystemModel(QString::fromLatin1(text), fittings, level);
}

// Skipping empty parts turns "" into an empty list. Without it the list would hold one empty
// string and the whole-tree rows would never match.
QStringList split(const char *names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// One row of the root selection: a model text with its fitting and level, and the outcome expected
// for it.
struct RootCase {
    const char *name;
    const char *model;
    bool orvalin;
    int level;
    // Rows that set this expect an empty path list. The flag is what tells "show everything" apart
    // from "nothing selected".
    bool wholeTree;
    const char *roots; // blank-separated, in order
};

class ParameterRoots : public ::testing::TestWithParam<RootCase>
{
};

// The selection is computed from the model and the level alone, so these rows need no device and
// no tree. The row's level goes to rootPaths only; the model itself is interpreted at level 3 in
// every row, even in those that ask for level 0.
TEST_P(ParameterRoots, ChosenByModelAndLevel)
{
    const RootCase c = GetParam();
    bool wholeTree = false;
    const QStringList roots =
        ParameterTabBuilder::rootPaths(model(c.model, c.orvalin), c.level, &wholeTree);
    EXPECT_EQ(wholeTree, c.wholeTree);
    EXPECT_EQ(roots, split(c.roots)) << roots.join(QLatin1Char(' ')).toStdString();
}

// Shared by the rows for levels 3 and 4, which expect the same roots. Level 2 differs from it by
// the buzzer, which comes between display and time.
const char *const standardLevel3 =
    "laser1 pdh1 pfd2 laser-common io power-supply standby display time uptime-txt";

// Order matters in each row. For "0:ZORF2-PFD1 2:DL 1:DL" at level 3 the heads come first by
// number (laser1 laser2), then pfd1 before zorf2 although the text names them the other way round,
// then the common roots. Level 1 lists roots only if a head has SHG or the system is a lone DPSS;
// the other level 1 rows show the whole tree. The row names become test names, which must be
// unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Table, ParameterRoots,
    ::testing::Values(
        RootCase{"DpssOnlyLevel1", "1:DPSS", false, 1, false, "uv time uptime-txt"},
        RootCase{"DpssOnlyLevel3", "1:DPSS", false, 3, false, "uv time uptime-txt"},
        RootCase{"DpssOnlyLevel4", "1:DPSS", false, 4, false, "uv time uptime-txt"},
        RootCase{"DpssOnlyInternal", "1:DPSS", false, 0, true, ""},
        RootCase{"DpssWithSecondHeadIsStandard", "1:DPSS 2:DL", false, 3, false,
                 "laser1 laser2 laser-common io power-supply standby display time uptime-txt"},
        RootCase{"StandardLevel3", "0:PDH1-PFD2 1:DL-TA", false, 3, false, standardLevel3},
        RootCase{"StandardLevel2HasBuzzer", "0:PDH1-PFD2 1:DL-TA", false, 2, false,
                 "laser1 pdh1 pfd2 laser-common io power-supply standby display buzzer time "
                 "uptime-txt"},
        RootCase{"StandardLevel4", "0:PDH1-PFD2 1:DL-TA", false, 4, false, standardLevel3},
        RootCase{"ZorfUnitsAfterPfd", "0:ZORF2-PFD1 2:DL 1:DL", false, 3, false,
                 "laser1 laser2 pfd1 zorf2 laser-common io power-supply standby display time "
                 "uptime-txt"},
        RootCase{"ServiceWithShg", "1:DL-SHG", false, 1, false,
                 "laser1 laser-common io power-supply standby display buzzer time uptime-txt "
                 "change-password change-password-service"},
        RootCase{"ServiceWithShgAndCbc", "1:DL-SHG 2:DL-CBC", false, 1, false,
                 "laser1 laser2 laser-common cbc io power-supply standby display buzzer time "
                 "uptime-txt change-password change-password-service"},
        RootCase{"UserWithCbcHasNoCbc", "1:DL-SHG 2:DL-CBC", false, 3, false,
                 "laser1 laser2 laser-common io power-supply standby display time uptime-txt"},
        RootCase{"ServiceWithoutShg", "1:DL", false, 1, true, ""},
        RootCase{"ServiceWithoutLasers", "", false, 1, true, ""},
        RootCase{"Internal", "1:DL-SHG", false, 0, true, ""},
        RootCase{"OrvalinUser", "1:DL-SHG 2:DL", true, 3, false, "orvalin time uptime-txt"},
        RootCase{"OrvalinUserWithCbc", "1:DL-SHG 2:DL-CBC", true, 3, false,
                 "orvalin time uptime-txt"},
        RootCase{"OrvalinServiceWithCbc", "1:DL-SHG 2:DL-CBC", true, 1, false,
                 "orvalin cbc time uptime-txt"},
        RootCase{"OrvalinServiceWithoutShg", "1:DL", true, 1, true, ""}),
    [](const ::testing::TestParamInfo<RootCase> &info) { return std::string(info.param.name); });

// The option counts on any head, not just the first: in the second text it sits on head 3. A
// default model has no heads and so answers false.
TEST(ParameterTabCbc, AnyHeadWithTheOption)
{
    EXPECT_FALSE(ParameterTabBuilder::anyLaserHasCbc(model("1:DL-SHG 2:DL")));
    EXPECT_TRUE(ParameterTabBuilder::anyLaserHasCbc(model("1:DL 3:DL-CBC")));
    EXPECT_FALSE(ParameterTabBuilder::anyLaserHasCbc(SystemModel()));
}

// Adds to the device fixture a way to read back what a tab has really installed. rootPaths tells
// only which roots are wanted, so comparing the two shows what the tree left out.
class ParameterTab : public tabstest::ControllerTabDevice
{
protected:
    // The installed model's roots by their paths.
    static QStringList installedRoots(const ParameterTabBuilder &tab)
    {
        QStringList paths;
        // A tab without a model yields an empty list instead of a null access.
        const melix::NexalModel *installed = tab.treeView()->model();
        if (!installed)
            return paths;
        for (QObject *root : installed->roots()) {
            // A root of a foreign type is listed under a placeholder, so the comparison fails with
            // a readable text rather than crashing on the null cast.
            auto *object = qobject_cast<melix::NexalObject *>(root);
            paths << (object ? object->fullName() : QStringLiteral("<not a device object>"));
        }
        return paths;
    }
};

TEST_F(ParameterTab, InstallsTheRootsThatExistInTheTree)
{
    connectToPeer();
    ParameterTabBuilder tab(model("0:PDH1-PFD2 1:DL-TA"));
    EXPECT_EQ(tab.userLevel(), 3);
    EXPECT_EQ(installedRoots(tab), split(standardLevel3));
    // The delegate and the model are both children of the tree view and are deleted with it.
    EXPECT_EQ(tab.treeView()->itemDelegate()->parent(), tab.treeView());
    // A model class that declares parent(const QModelIndex &) hides QObject::parent(). The cast
    // selects the QObject one, which names the owner.
    EXPECT_EQ(static_cast<QObject *>(tab.treeView()->model())->parent(), tab.treeView());
}

TEST_F(ParameterTab, SettingTheLevelReplacesTheModelEvenWhenUnchanged)
{
    connectToPeer();
    ParameterTabBuilder tab(model("1:DL-SHG"));
    // A QPointer turns null when its object is deleted, so it can be asked about the old model
    // after the replacement without touching freed memory.
    QPointer<melix::NexalModel> first = tab.treeView()->model();
    ASSERT_FALSE(first.isNull());

    // Level 3 is already in force. The call must still build a new model, and the old one must be
    // gone when it returns, because no event loop runs before the check.
    tab.setUserLevel(3);
    QPointer<melix::NexalModel> second = tab.treeView()->model();
    EXPECT_TRUE(first.isNull()) << "the model shown before is deleted";
    ASSERT_FALSE(second.isNull());

    // Level 0 selects the whole tree, which gives the tab a different kind of root list from the
    // one shown before.
    tab.setUserLevel(0);
    EXPECT_TRUE(second.isNull());
    const melix::NexalModel *whole = tab.treeView()->model();
    ASSERT_NE(whole, nullptr);
    // The whole tree: the system's children are the roots.
    const QStringList roots = installedRoots(tab);
    // None of these three is among the roots selected for "1:DL-SHG", so finding them shows that
    // the tree is no longer filtered.
    EXPECT_TRUE(roots.contains(QStringLiteral("system-model")));
    EXPECT_TRUE(roots.contains(QStringLiteral("laser4")));
    EXPECT_TRUE(roots.contains(QStringLiteral("VirtualBool.OrvalinDebugView")));
}

TEST_F(ParameterTab, RootsMissingFromTheTreeAreLeftOutSilently)
{
    // The description has pdh1, pdh2 and zorf1 to zorf4 only.
    const SystemModel units = model("0:PDH3-ZORF5-PFD1 1:DL");
    bool wholeTree = true;
    // The wanted list is made from the unit numbers in the text without a look at the tree.
    // Asserting pdh3 and zorf5 here proves that their absence below comes from the tree and not
    // from the selection.
    const QStringList wanted = ParameterTabBuilder::rootPaths(units, 3, &wholeTree);
    ASSERT_TRUE(wanted.contains(QStringLiteral("pdh3")));
    ASSERT_TRUE(wanted.contains(QStringLiteral("zorf5")));

    ParameterTabBuilder tab(units);
    EXPECT_EQ(installedRoots(tab),
              split("laser1 pfd1 laser-common io power-supply standby display time uptime-txt"));
    EXPECT_TRUE(log.atLeast(2).isEmpty()) << log.atLeast(2).join(QLatin1Char('\n')).toStdString();
}

// The tab declares shown and closed signals of its own beside those of its base class. Listeners
// have to connect to the tab's own pair, since the base pair stays silent.
TEST_F(ParameterTab, OwnSignalsReportShowAndClose)
{
    ParameterTabBuilder tab(model("1:DL"));
    QSignalSpy shown(&tab, &ParameterTabBuilder::shown);
    QSignalSpy closed(&tab, &ParameterTabBuilder::closed);
    QSignalSpy baseShown(&tab, &TabBuilderBase::shown);
    QSignalSpy baseClosed(&tab, &TabBuilderBase::closed);
    tab.show();
    // Showing is reported with a delay and needs the wait. Closing must have been reported by the
    // time close() returns.
    ASSERT_TRUE(waitFor([&] { return shown.count() == 1; }));
    tab.close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(baseShown.count(), 0);
    EXPECT_EQ(baseClosed.count(), 0);
}

} // namespace

namespace {

// The tree offers both password commands at the service level; their
// argument is typed hidden and never offered again.
class PasswordCommands : public tabstest::ControllerTabDevice,
                         public ::testing::WithParamInterface<const char *>
{
};

// The first widget is destroyed at the end of its block, so an argument remembered with the
// command, and not merely in the widget, would turn up in the second one.
TEST_P(PasswordCommands, ArgumentIsHiddenAndNotPrefilled)
{
    auto *command = find<melix::NexalCommand>(QString::fromLatin1(GetParam()));
    ASSERT_NE(command, nullptr);
    {
        melix::GenericCommandArgumentsWidget first(command);
        auto *field = first.findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        field->setText(QStringLiteral("s3cret"));
        // The typed text is still handed over in clear as argument 0; only its display is hidden.
        EXPECT_EQ(first.arguments().value(0).toString(), QStringLiteral("s3cret"));
    }
    melix::GenericCommandArgumentsWidget again(command);
    auto *field = again.findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(field->text().isEmpty());
}

// Both commands take one argument, and findChild picks up its line edit.
INSTANTIATE_TEST_SUITE_P(Commands, PasswordCommands,
                         ::testing::Values("change-password", "change-password-service"));

} // namespace

// Opened as a window with no saved size, the tab shows its columns' titles
// and a good many rows instead of a tree view's small default.
TEST_F(ParameterTab, AWindowWithoutASavedSizeOpensWithRoomForColumnsAndRows)
{
    connectToPeer();
    ParameterTabBuilder tab(model("1:DL-SHG"));
    tab.show();
    // The window's final geometry is known only once it is exposed. Sizes read before that could
    // be those of the unshown widget.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    const QTreeView *tree = tab.treeView()->treeView();
    const QHeaderView *header = tree->header();
    // The sum of the section size hints is the width at which no column title is cut off.
    int columns = 0;
    for (int section = 0; section < header->count(); ++section)
        columns += header->sectionSizeHint(section);
    EXPECT_GE(tree->viewport()->width(), columns);
    // Qt opens a window at most two thirds of the screen high.
    EXPECT_GE(tab.height(), tab.screen()->availableGeometry().height() / 2);
}
