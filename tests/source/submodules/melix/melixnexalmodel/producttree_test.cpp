// The whole object tree of the product's controller (four laser heads, PDH,
// PFD and Zorf boards) in the model and the browsing widget, against the
// scripted controller serving the product's generated description.

#include "modeltestsupport.h"

#include <DeviceDescription/devicedescription.h>
#include <MelixNexalModel/extendedtreeview.h>
#include <MelixNexalModel/nexalmodel.h>
#include <MelixNexalModel/nexalmodelindexupdater.h>
#include <MelixNexalModel/nexalmodelstyleditemdelegate.h>
#include <MelixNexalModel/nexalmodeltreeview.h>

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using melix::NexalModel;
using modeltest::waitFor;
using testpeer::Line;

namespace {

class ProductTree : public modeltest::DeviceTest
{
protected:
    void SetUp() override { setUpWith(DeviceDescription::xml()); }

    QModelIndex child(const NexalModel &model, const QModelIndex &parent, const QString &name) const
    {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            if (model.index(row, 0, parent).data().toString() == name)
                return model.index(row, 0, parent);
        }
        return QModelIndex();
    }
};

TEST_F(ProductTree, ALaserHeadShowsItsPartsInDescriptionOrderWithoutTheServiceOnes)
{
    NexalModel model(system.get(), true, true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QStringList heads;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString name = model.index(row, 0).data().toString();
        if (QRegularExpression(QStringLiteral("^laser\\d$")).match(name).hasMatch())
            heads << name;
    }
    EXPECT_EQ(heads, (QStringList{QStringLiteral("laser1"), QStringLiteral("laser2"),
                                  QStringLiteral("laser3"), QStringLiteral("laser4")}));

    const QModelIndex laser3 = child(model, QModelIndex(), QStringLiteral("laser3"));
    ASSERT_TRUE(laser3.isValid());
    QStringList names;
    QStringList types;
    for (int row = 0; row < model.rowCount(laser3); ++row) {
        names << model.index(row, 0, laser3).data().toString();
        types << model.index(row, 1, laser3).data().toString();
    }
    const QStringList expected{
        "label", "product-name", "enabled", "emission", "health", "busy", "daq-connected", "dl",
        "amp", "fiber-amp", "nlo", "uv", "wyn", "hf-cavity", "scan", "scan-aux", "scope",
        "wide-scan", "recorder", "power-stabilization", "pd-ext", "config"};
    // Without a connection the user level is unknown and counts as read-only:
    // "diagnosis" needs the service level, the command "save" the normal one.
    EXPECT_EQ(names, expected);
    EXPECT_EQ(types.at(0), QStringLiteral("String Parameter"));
    EXPECT_EQ(types.at(2), QStringLiteral("Bool Parameter"));
    EXPECT_EQ(types.at(4), QStringLiteral("Integer Parameter"));
    EXPECT_EQ(types.last(), QStringLiteral("Complex Parameter"));

    // Connected at the normal level, the command appears.
    ASSERT_TRUE(connectSystem());
    ASSERT_EQ(system->changeUserLevel(3, QString()).code(), 0);
    const QModelIndex connectedLaser3 = child(model, QModelIndex(), QStringLiteral("laser3"));
    ASSERT_TRUE(connectedLaser3.isValid());
    const QModelIndex save = model.index(model.rowCount(connectedLaser3) - 1, 0, connectedLaser3);
    EXPECT_EQ(save.data().toString(), QStringLiteral("save"));
    EXPECT_EQ(save.sibling(save.row(), 1).data().toString(), QStringLiteral("Command"));
}

TEST_F(ProductTree, TheExpandedWholeTreeIsSearchedAndOnlyItsRowsOnScreenAreMonitored)
{
    ASSERT_TRUE(connectSystem());
    NexalModel model(system.get(), false, false);
    melix::NexalModelStyledItemDelegate delegate;
    NexalModelTreeView widget;
    widget.setModel(&model);
    widget.setItemDelegate(&delegate);
    widget.resize(800, 600);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    widget.treeView()->expandAll();

    // Every visible row of a parameter is monitored, and only those.
    auto shownParameters = [&] {
        std::set<std::string> paths;
        for (const QPersistentModelIndex &index : model.indexUpdater()->shownParameters())
            paths.insert(static_cast<melix::NexalObject *>(NexalModel::objectOf(index))
                             ->fullName()
                             .toStdString());
        return paths;
    };
    ASSERT_TRUE(waitFor([&] { return !shownParameters().empty(); }));
    const int rowsOnScreen = widget.treeView()->shownRows().size();
    EXPECT_LE(static_cast<int>(shownParameters().size()), rowsOnScreen);
    for (const std::string &path : shownParameters())
        EXPECT_TRUE(waitFor([&] { return subscribed(path); })) << path;

    // Searching for a row of the last head makes it current and scrolls to it.
    widget.searchLineEdit()->setText(QStringLiteral("laser4"));
    const QModelIndex found = widget.treeView()->currentIndex();
    ASSERT_TRUE(found.isValid());
    EXPECT_EQ(found.data().toString(), QStringLiteral("laser4"));
    ASSERT_TRUE(waitFor([&] { return widget.treeView()->shownRows().contains(found); }));
    EXPECT_LE(static_cast<int>(shownParameters().size()), widget.treeView()->shownRows().size());

    // The rows that left the screen are no longer monitored by the controller.
    EXPECT_TRUE(waitFor([&] { return !subscribed("laser1:label"); }));
    const int subscriptions = static_cast<int>(peer->subscriptions().size());
    EXPECT_LE(subscriptions, widget.treeView()->shownRows().size());
}

} // namespace
