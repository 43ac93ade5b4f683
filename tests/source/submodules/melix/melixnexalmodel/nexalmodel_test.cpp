// The item model over device objects, against the scripted controller serving
// the test device: rows and columns, roles and colours, editability, writes,
// user-level filtering and the resets of rebuilds and destroyed roots.

#include "modeltestsupport.h"

#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalnode.h>
#include <MelixNexalModel/nexalmodel.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QColor>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using melix::NexalModel;
using modeltest::waitFor;
using testpeer::Line;

namespace {

// Builds models over the system, a subtree or several roots and compares what the index interface
// returns with the object tree, the emitted signals and the state of the scripted peer. Rows are
// looked up by name through indexOfPath(), which descends one level at a time with childNamed().
// Tests of structure and colour work on the unconnected tree, while those of editability, writes
// and user levels connect first. The reset tests count reset signals, because a begin and its end
// must pair exactly once per change.
class ModelTest : public modeltest::DeviceTest
{
protected:
    QModelIndex childNamed(const NexalModel &model, const QModelIndex &parent,
                           const QString &name) const
    {
        // Compares the display text of column 0 and returns the first match, or an invalid index
        // if there is none.
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            if (index.data().toString() == name)
                return index;
        }
        return QModelIndex();
    }

    // The index of a ':'-separated path below the model's first root (the system).
    QModelIndex indexOfPath(const NexalModel &model, const QString &path) const
    {
        // The path leaves out the root itself: "laser1:dl:cc" looks for laser1 below row 0, then
        // dl, then cc. It therefore suits models whose first top-level row is the system, not
        // those that list its children as roots.
        QModelIndex at = model.index(0, 0);
        for (const QString &part : path.split(QLatin1Char(':'))) {
            at = childNamed(model, at, part);
            // Stops at the first missing part. An invalid index stands for the top level, so going
            // on would search for the next part among the roots.
            if (!at.isValid())
                return QModelIndex();
        }
        return at;
    }
};

TEST_F(ModelTest, ShowsTheRowsAndColumnsOfASubtree)
{
    NexalModel model(find(QStringLiteral("laser1:dl:cc")), false, false);
    // The tester checks the rules of the item model now and again on later model signals. In this
    // mode a breach ends the run through qFatal() instead of being recorded as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Type"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Data"));
    // Titles exist only for the horizontal header and, of the roles tried here, only for display;
    // other requests give an invalid QVariant.
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    const QModelIndex cc = model.index(0, 0);
    EXPECT_EQ(cc.data().toString(), QStringLiteral("cc"));
    EXPECT_FALSE(cc.parent().isValid());

    struct Row
    {
        const char *name;
        const char *type;
        // The number that the Name cell returns under Qt::UserRole, here 3 for the Bool and 5 for
        // the Real parameters.
        int kind;
    };
    const std::vector<Row> expected = {
        {"enabled", "Bool Parameter", 3},      {"current-set", "Real Parameter", 5},
        {"current-act", "Real Parameter", 5},  {"current-clip", "Real Parameter", 5},
        {"voltage-clip", "Real Parameter", 5}, {"feedforward-factor", "Real Parameter", 5},
    };
    ASSERT_EQ(model.rowCount(cc), static_cast<int>(expected.size()));
    for (int row = 0; row < model.rowCount(cc); ++row) {
        const QModelIndex name = model.index(row, 0, cc);
        EXPECT_EQ(name.data().toString(), QString::fromLatin1(expected[row].name));
        EXPECT_EQ(model.index(row, 1, cc).data().toString(), QString::fromLatin1(expected[row].type));
        EXPECT_EQ(name.data(Qt::UserRole).toInt(), expected[row].kind);
        EXPECT_EQ(name.parent(), cc);
        // Cells of the Type and Data columns have no rows of their own.
        EXPECT_EQ(model.rowCount(model.index(row, 1, cc)), 0);
        EXPECT_EQ(model.rowCount(model.index(row, 2, cc)), 0);
        EXPECT_EQ(model.columnCount(name), 3);
    }
    // Six children occupy rows 0 to 5 and the columns run from 0 to 2, so both requests lie just
    // past the end.
    EXPECT_FALSE(model.index(6, 0, cc).isValid());
    EXPECT_FALSE(model.index(0, 3, cc).isValid());
}

TEST_F(ModelTest, ColoursTheRowsByClass)
{
    NexalModel model(system.get(), false, false);
    const QModelIndex parameter = indexOfPath(model, QStringLiteral("laser1:dl:cc:current-set"));
    const QModelIndex command = indexOfPath(model, QStringLiteral("laser1:dl:store"));
    const QModelIndex node = indexOfPath(model, QStringLiteral("laser1:dl"));
    ASSERT_TRUE(parameter.isValid());
    ASSERT_TRUE(command.isValid());
    ASSERT_TRUE(node.isValid());

    // The colour follows the class of the object and covers the whole row, so all three cells must
    // return the same brush.
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(parameter.sibling(parameter.row(), column).data(Qt::ForegroundRole).value<QBrush>(),
                  QBrush(Qt::darkBlue));
        EXPECT_EQ(command.sibling(command.row(), column).data(Qt::ForegroundRole).value<QBrush>(),
                  QBrush(QColor(180, 100, 0)));
        EXPECT_EQ(node.sibling(node.row(), column).data(Qt::ForegroundRole).value<QBrush>(),
                  QBrush(QColor(80, 80, 80)));
    }
    EXPECT_EQ(command.data(Qt::UserRole).toInt(), 2);
    EXPECT_FALSE(parameter.data(Qt::ToolTipRole).isValid());
    // Commands and nodes have no data.
    EXPECT_FALSE(command.sibling(command.row(), 2).data().isValid());
    EXPECT_FALSE(node.sibling(node.row(), 2).data().isValid());
}

TEST_F(ModelTest, ChildrenAsRootsListsTheSystemsChildrenAsTopLevelRows)
{
    NexalModel model(system.get(), true, false);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QList<melix::NexalObject *> children = system->nexalChildren(false);
    ASSERT_GT(children.size(), 2);
    ASSERT_EQ(model.rowCount(), children.size());
    for (int row = 0; row < children.size(); ++row) {
        const QModelIndex index = model.index(row, 0);
        // Compares the objects themselves and not their names, so the rows must also follow the
        // order of nexalChildren().
        EXPECT_EQ(NexalModel::objectOf(index), children.at(row));
        EXPECT_FALSE(index.parent().isValid());
    }
}

TEST_F(ModelTest, ARootWithAnObjectParentHasNoParentRow)
{
    // Both objects sit below laser1:dl in the device tree, which is not a row of this model.
    // parent() has to stop at the roots instead of following the object tree upwards.
    QList<QObject *> roots{find(QStringLiteral("laser1:dl:cc")), find(QStringLiteral("laser1:dl:tc"))};
    NexalModel model(roots, false);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("tc"));
    EXPECT_FALSE(model.index(1, 0).parent().isValid());
    // Taken below the second root on purpose: a parent() that answered row 0 for every root would
    // fail here.
    const QModelIndex child = model.index(0, 0, model.index(1, 0));
    EXPECT_EQ(child.parent(), model.index(1, 0));
}

TEST_F(ModelTest, TheWholeTreeIsAConsistentModel)
{
    NexalModel model(system.get(), false, false);
    // Walks every index and checks parent, row and column counts.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    int rows = 0;
    // A std::function, because a lambda cannot call itself by name. A failed ASSERT_EQ returns
    // only from the current level of the recursion; the callers continue with their next row.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            ASSERT_EQ(index.parent(), parent);
            ++rows;
            walk(index);
        }
    };
    walk(QModelIndex());
    // A lower bound and not an exact number, so the description can gain objects without breaking
    // the test.
    EXPECT_GT(rows, 80);
}

// ---- editability and writes -------------------------------------------------

struct EditableCase
{
    const char *path;
    // Whether the Data cell should carry Qt::ItemIsEditable. The other two cells are expected
    // never to have it.
    bool editable;
    // Becomes the suffix of the generated test name, so it must be unique within the suite and
    // contain only characters that GoogleTest accepts there, with no spaces or hyphens.
    const char *name;
};

class ModelEditable : public ModelTest, public ::testing::WithParamInterface<EditableCase>
{
};

TEST_P(ModelEditable, DataCellsOfWritableParametersAndAccessibleCommandsAreEditable)
{
    // Some of the cases depend on the user level, which is that of the connection, so the flags
    // are read only once the system is connected.
    ASSERT_TRUE(connectSystem());
    NexalModel model(system.get(), false, false);
    const QModelIndex row = indexOfPath(model, QString::fromLatin1(GetParam().path));
    ASSERT_TRUE(row.isValid());
    const Qt::ItemFlags always = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    EXPECT_EQ(model.flags(row), always);
    EXPECT_EQ(model.flags(row.sibling(row.row(), 1)), always);
    const Qt::ItemFlags data = model.flags(row.sibling(row.row(), 2));
    // Compares the complete set of flags, so an additional one, such as a checkable or draggable
    // cell, fails as well.
    EXPECT_EQ(data, GetParam().editable ? (always | Qt::ItemIsEditable) : always);
}

// The refused cases differ in their reason: the kind of value (Binary, Atomic), a parameter that
// is only readable, a user level that is too low, or a node without a value. A command is editable
// although its Data cell shows nothing, as long as the user level allows it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ModelEditable,
    ::testing::Values(EditableCase{"laser1:dl:cc:enabled", true, "Bool"},
                      EditableCase{"laser1:dl:motor:position-set", true, "Integer"},
                      EditableCase{"laser1:dl:cc:current-set", true, "Real"},
                      EditableCase{"laser1:label", true, "String"},
                      EditableCase{"laser1:dl:lock:background-trace", false, "Binary"},
                      EditableCase{"last-reading", false, "Atomic"},
                      EditableCase{"laser1:dl:cc:current-act", false, "ReadOnly"},
                      EditableCase{"laser1:dl:cc:current-clip", false, "AboveTheUserLevel"},
                      EditableCase{"laser1:dl:store", true, "Command"},
                      EditableCase{"net-conf:set-ip", false, "CommandAboveTheUserLevel"},
                      EditableCase{"laser1:dl", false, "Node"}),
    [](const ::testing::TestParamInfo<EditableCase> &info) { return std::string(info.param.name); });

TEST_F(ModelTest, SetDataWritesTheParameterAndRefusesEverythingElse)
{
    ASSERT_TRUE(connectSystem());
    NexalModel model(system.get(), false, false);
    const QModelIndex row = indexOfPath(model, QStringLiteral("laser1:dl:cc:current-set"));
    ASSERT_TRUE(row.isValid());
    const QModelIndex data = row.sibling(row.row(), 2);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(data, 90.5));
    // Counted directly after setData(), before any wait, so the notice must be emitted within the
    // call and name exactly the Data cell.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), data);
    // The write has to arrive at the controller as this expression. The value 90.5 is exact in
    // binary, so neither its text nor the comparison of doubles below suffers from rounding.
    ASSERT_TRUE(receivedOn(Line::Command, "(param-set! 'laser1:dl:cc:current-set 90.5)"));
    EXPECT_TRUE(waitFor([&] { return peer->value("laser1:dl:cc:current-set") == "90.5"; }));
    // The cell shows the SDK's cached value once the device answered.
    EXPECT_TRUE(waitFor([&] { return data.data().toDouble() == 90.5; }));

    // From here on only refused writes follow. The final count of 0 shows that none of them
    // announced a change. Where no role is passed, setData() uses Qt::EditRole.
    changed.clear();
    EXPECT_FALSE(model.setData(row, 1.0));                                 // the Name cell
    EXPECT_FALSE(model.setData(data, 1.0, Qt::DisplayRole));               // another role
    const QModelIndex node = indexOfPath(model, QStringLiteral("laser1:dl"));
    EXPECT_FALSE(model.setData(node.sibling(node.row(), 2), 1.0));         // not a parameter
    EXPECT_FALSE(model.setData(data, QStringLiteral("not a number")));     // cannot be converted
    EXPECT_EQ(changed.count(), 0);
}

// ---- user level ---------------------------------------------------------------

TEST_F(ModelTest, RespectingTheUserLevelHidesRestrictedRowsAndResetsOnChanges)
{
    ASSERT_TRUE(connectSystem());
    NexalModel respecting(system.get(), false, true);
    // The counterpart without filtering: it watches the same system, so a difference between the
    // two models can come only from the flag.
    NexalModel all(system.get(), false, false);
    QAbstractItemModelTester tester(&respecting,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy respectingResets(&respecting, &QAbstractItemModel::modelReset);
    QSignalSpy allResets(&all, &QAbstractItemModel::modelReset);

    // Read level "service" is above the connection's level 3.
    EXPECT_FALSE(indexOfPath(respecting, QStringLiteral("laser1:dl:cc:voltage-clip")).isValid());
    EXPECT_TRUE(indexOfPath(respecting, QStringLiteral("laser1:dl:cc:current-set")).isValid());
    EXPECT_TRUE(indexOfPath(all, QStringLiteral("laser1:dl:cc:voltage-clip")).isValid());

    // The lower number gives more access: at level 1 voltage-clip appears, while
    // feedforward-factor stays hidden. The reset is counted right after the call, so it has to be
    // finished when changeUserLevel() returns. Each check looks its row up again, because indexes
    // from before a reset are no longer valid.
    ASSERT_EQ(system->changeUserLevel(1, QString()).code(), 0);
    EXPECT_EQ(respectingResets.count(), 1);
    EXPECT_EQ(allResets.count(), 0);
    EXPECT_TRUE(indexOfPath(respecting, QStringLiteral("laser1:dl:cc:voltage-clip")).isValid());
    EXPECT_FALSE(indexOfPath(respecting, QStringLiteral("laser1:dl:cc:feedforward-factor")).isValid());

    ASSERT_EQ(system->changeUserLevel(3, QString()).code(), 0);
    EXPECT_EQ(respectingResets.count(), 2);
    EXPECT_FALSE(indexOfPath(respecting, QStringLiteral("laser1:dl:cc:voltage-clip")).isValid());
    EXPECT_TRUE(indexOfPath(all, QStringLiteral("laser1:dl:cc:voltage-clip")).isValid());

    // Switching the flag resets once; setting it again does nothing.
    respecting.setRespectUserlevel(false);
    // The third reset comes from the flag, after the two level changes. The level is still 3 here,
    // so voltage-clip is visible only because filtering is off.
    EXPECT_EQ(respectingResets.count(), 3);
    EXPECT_TRUE(indexOfPath(respecting, QStringLiteral("laser1:dl:cc:voltage-clip")).isValid());
    respecting.setRespectUserlevel(false);
    EXPECT_EQ(respectingResets.count(), 3);
    // Without the flag, user-level changes leave the model alone.
    ASSERT_EQ(system->changeUserLevel(1, QString()).code(), 0);
    EXPECT_EQ(respectingResets.count(), 3);
}

// ---- resets -------------------------------------------------------------------

TEST_F(ModelTest, ADestroyedRootLeavesInsideAResetAndTheOthersStay)
{
    auto *first = new melix::NexalNode(nullptr, nullptr, QStringLiteral("first"));
    first->setObjectName(QStringLiteral("first"));
    auto *second = new melix::NexalNode(nullptr, nullptr, QStringLiteral("second"));
    second->setObjectName(QStringLiteral("second"));
    // The cc parameter group belongs to the tree of the system, while the two nodes around it are
    // created and deleted by this test. The model thus holds roots with different owners and must
    // notice when one disappears.
    QList<QObject *> roots{first, find(QStringLiteral("laser1:dl:cc")), second};
    NexalModel model(roots, false);
    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    delete first;
    // One begin and one end for the removed root. The others move up and keep their order: cc goes
    // from row 1 to 0, second from row 2 to 1.
    EXPECT_EQ(aboutToReset.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("cc"));
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("second"));
    delete second;
    EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(ModelTest, ATreeRebuildEmptiesChildrenRootsAndRenewsTheSystemsRows)
{
    // Two views of one system: here the root is the system, which survives a rebuild, while the
    // roots of the next model are its children, which the rebuild replaces. That is why one model
    // ends up with new rows and the other with none.
    NexalModel overSystem(system.get(), false, false);
    NexalModel children(system.get(), true, false);
    QAbstractItemModelTester tester(&overSystem, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy systemResets(&overSystem, &QAbstractItemModel::modelReset);
    ASSERT_GT(children.rowCount(), 0);
    const QModelIndex laserBefore = childNamed(overSystem, overSystem.index(0, 0), QStringLiteral("laser1"));
    ASSERT_TRUE(laserBefore.isValid());

    ASSERT_TRUE(system->buildTreeFromXml(modeltest::testDeviceXml()));

    EXPECT_EQ(children.rowCount(), 0);
    // A single reset has to cover the whole rebuild, however many objects are replaced. The index
    // taken before it must not be used afterwards.
    EXPECT_EQ(systemResets.count(), 1);
    ASSERT_EQ(overSystem.rowCount(), 1);
    const QModelIndex laserAfter = childNamed(overSystem, overSystem.index(0, 0), QStringLiteral("laser1"));
    ASSERT_TRUE(laserAfter.isValid());
    // Compares with a fresh lookup in the system, so the row must lead to the new laser1 object
    // and not to the previous one.
    EXPECT_EQ(NexalModel::objectOf(laserAfter), find(QStringLiteral("laser1")));
}

TEST_F(ModelTest, ADestroyedSystemEndsItsResetAndLeavesNoRows)
{
    NexalModel overSystem(system.get(), false, false);
    QSignalSpy aboutToReset(&overSystem, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&overSystem, &QAbstractItemModel::modelReset);
    // The pool gives up its pointer first, so that it does not refer to the system when that is
    // deleted in the next step.
    pool->setSystem(nullptr, 0);
    system.reset();
    // The destruction both begins and ends the reset. With a begin alone, attached views would
    // stay in the middle of a reset.
    EXPECT_EQ(aboutToReset.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(overSystem.rowCount(), 0);
    // The model works on: a later reset pairs as usual.
    overSystem.resetModel(true);
    overSystem.resetModel(false);
    // The destruction gave the first modelReset and the pair above the second, so no begin was
    // left open in between.
    EXPECT_EQ(reset.count(), 2);
}

TEST_F(ModelTest, NestedResetsResetOnce)
{
    NexalModel model(system.get(), false, false);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.resetModel(true);
    model.resetModel(true);
    model.resetModel(false);
    EXPECT_EQ(reset.count(), 0);
    // The calls nest to depth 2. The first end brings that back to 1 and emits nothing; this one
    // closes the outer reset and emits the only modelReset.
    model.resetModel(false);
    EXPECT_EQ(reset.count(), 1);
    // An end without a begin does nothing.
    model.resetModel(false);
    EXPECT_EQ(reset.count(), 1);
}

} // namespace
