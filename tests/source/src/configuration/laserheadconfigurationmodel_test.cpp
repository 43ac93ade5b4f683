// The list model over a configurator: columns and headers, the cells of short
// entries, the shaded current row, caption edits that go to the controller,
// and the resets on every change and switch.

#include "configurationdevicetest.h"

#include <Configuration/laserheadconfigurationmodel.h>

#include <QAbstractItemModelTester>
#include <QBrush>

#include <stdexcept>

using configurationtest::ConfigurationDeviceTest;
using configurationtest::DialogAnswerer;
using configurationtest::waitFor;

namespace {

// Gives both heads three entries each. An entry is one line of fields split at semicolons:
// identifier, product, date, caption and a fifth field that the table leaves out.
class ModelTest : public ConfigurationDeviceTest
{
protected:
    void SetUp() override
    {
        ConfigurationDeviceTest::SetUp();
        peer->setValue("laser1:product-name", "\"P\"");
        peer->setValue("laser2:product-name", "\"Q\"");
        // The three lines have five, four and two fields. "old" and "new" share the product and
        // differ in date, so the later one must become the current row.
        peer->setCommandOutput("laser1:config:list", {"old;P;2020;First;hidden", "new;P;2021;Second", "short;P"});
        // Three lines as for laser1, so that a switch between the heads leaves the row count as it
        // was and cannot be noticed from the count alone.
        peer->setCommandOutput("laser2:config:list", {"a;Q;1;x", "b;Q;2;y", "c;Q;3;z"});
    }

    const SystemModel model = systemModel(QStringLiteral("1:DL* 2:DL*"));
};

} // namespace

TEST(LaserHeadConfigurationModel, WithoutConfiguratorItHasNoRowsButItsHeaders)
{
    LaserHeadConfigurationModel model;
    // In Fatal mode the tester aborts the run at the first breach of the item model rules, here
    // for the empty table and in later tests at every change it sees.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.configurator(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_FALSE(model.index(0, 0).isValid());
    const QStringList headers{"Caption", "Product & S/N", "Date", "Source"};
    for (int section = 0; section < 4; ++section)
        EXPECT_EQ(model.headerData(section, Qt::Horizontal).toString(), headers[section]);
    // Four is one past the last section. An invalid variant, not an empty string, is expected for
    // unknown sections, the vertical header and other roles.
    EXPECT_FALSE(model.headerData(4, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

// Checks the mapping from table columns to entry fields. For "old;P;2020;First;hidden", column 0
// reads field 3, "First", and column 3 reads field 0, "old".
TEST(LaserHeadConfigurationModel, ColumnsShowTheirFields)
{
    EXPECT_EQ(LaserHeadConfigurationModel::fieldOfColumn(0), 3);
    EXPECT_EQ(LaserHeadConfigurationModel::fieldOfColumn(1), 1);
    EXPECT_EQ(LaserHeadConfigurationModel::fieldOfColumn(2), 2);
    EXPECT_EQ(LaserHeadConfigurationModel::fieldOfColumn(3), 0);
    // Column 4 still maps to a field although columnCount() is 4, so the valid range here is 0 to
    // 4, one wider than the table.
    EXPECT_EQ(LaserHeadConfigurationModel::fieldOfColumn(4), 4);
    // The nearest values outside that range on either side. The exception is caught by hand
    // because its text is checked as well as its type.
    for (int column : {-1, 5}) {
        try {
            LaserHeadConfigurationModel::fieldOfColumn(column);
            ADD_FAILURE() << "no exception for column " << column;
        } catch (const std::invalid_argument &error) {
            EXPECT_STREQ(error.what(), "Unknown LaserHeadConfigurationModel ModelColumn");
        }
    }
}

TEST_F(ModelTest, RowsShowTheEntriesAndTheCurrentOneIsShaded)
{
    connectToPeer();
    auto head = configurator(model, 1);
    // The current row depends on the product name, and a name that arrives after the first listing
    // starts another refresh, which would clear the rows under the checks below.
    ASSERT_TRUE(waitFor([&] { return head->productName() == QStringLiteral("P"); }));
    LaserHeadConfigurationModel listModel;
    QAbstractItemModelTester tester(&listModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The model gets a plain pointer and head stays the owner. Being declared later, listModel is
    // destroyed before the configurator it shows.
    listModel.setConfigurator(head.get());
    refreshAndWait(*head, QStringLiteral("short"));

    ASSERT_EQ(listModel.rowCount(), 3);
    EXPECT_EQ(listModel.columnCount(), 4);
    const auto cell = [&](int row, int column) { return listModel.index(row, column).data().toString(); };
    EXPECT_EQ(cell(0, 0), QStringLiteral("First"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("P"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("2020"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("old"));
    // The fifth field is not shown.
    EXPECT_FALSE(listModel.index(0, 4).isValid());
    // The edit role returns the same text, so an editor opens with the present caption and not
    // with an empty field.
    EXPECT_EQ(listModel.index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("First"));
    // A short entry: the missing fields read empty.
    EXPECT_EQ(cell(2, 3), QStringLiteral("short"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("P"));
    // "short;P" ends after field 1. Columns 2 and 0 need fields 2 and 3, which must give an empty
    // text and not a read past the end.
    EXPECT_TRUE(cell(2, 2).isEmpty());
    EXPECT_TRUE(cell(2, 0).isEmpty());
    EXPECT_FALSE(listModel.index(3, 0).isValid());
    EXPECT_FALSE(listModel.parent(listModel.index(1, 1)).isValid());
    // The table is flat: a valid cell has no parent and no children, which the item model rules
    // ask of a table.
    EXPECT_EQ(listModel.rowCount(listModel.index(0, 0)), 0);

    // Only the current row ("new", the newest of the product) is shaded.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QVariant background = listModel.index(row, column).data(Qt::BackgroundRole);
            // Row 1 is "new": its year 2021 is later than the 2020 of "old", and "short" has no
            // date at all.
            if (row == 1) {
                // Asserted first, because value<QBrush>() on a variant of another kind would
                // quietly return a default brush.
                ASSERT_TRUE(background.canConvert<QBrush>());
                const QBrush brush = background.value<QBrush>();
                // Black with an alpha of 50 out of 255, so the shade darkens the row and its text
                // stays readable.
                EXPECT_EQ(brush.color(), QColor(0, 0, 0, 50));
                EXPECT_EQ(brush.style(), Qt::SolidPattern);
            } else {
                EXPECT_FALSE(background.isValid()) << row << " " << column;
            }
        }
    }
    EXPECT_FALSE(listModel.index(0, 0).data(Qt::ToolTipRole).isValid());

    // Only the caption is editable.
    EXPECT_EQ(listModel.flags(listModel.index(0, 0)),
              Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    for (int column = 1; column < 4; ++column)
        EXPECT_EQ(listModel.flags(listModel.index(0, column)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

TEST_F(ModelTest, ACaptionEditStartsTheCaptionProcedure)
{
    connectToPeer();
    auto head = configurator(model, 1);
    LaserHeadConfigurationModel listModel;
    listModel.setConfigurator(head.get());
    refreshAndWait(*head, QStringLiteral("old"));
    // Created before the first edit that can open a message box, so that the box is answered and
    // recorded.
    DialogAnswerer answerer;
    // Marks the requests made so far; requests(before) then returns just those that the edits
    // cause.
    const std::size_t before = requests().size();

    // Other columns and roles: refused, nothing happens.
    EXPECT_FALSE(listModel.setData(listModel.index(0, 1), QStringLiteral("x")));
    EXPECT_FALSE(listModel.setData(listModel.index(0, 3), QStringLiteral("x")));
    // The column is right here but the role is not: setData() uses Qt::EditRole by default, and
    // the caption is taken under that role alone.
    EXPECT_FALSE(listModel.setData(listModel.index(0, 0), QStringLiteral("x"), Qt::DisplayRole));
    EXPECT_FALSE(listModel.setData(QModelIndex(), QStringLiteral("x")));

    // A full stop: the "Error" box, refused, nothing sent.
    EXPECT_FALSE(listModel.setData(listModel.index(0, 0), QStringLiteral("v1.2")));
    // Exactly one title, which also shows that the four refused calls above opened no box.
    EXPECT_EQ(answerer.titles(), QStringList{"Error"});
    EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("Invalid characters in caption"));
    // Gives a request sent by mistake the time to reach the controller. Without the round trip the
    // empty list below could just mean that it was read too early.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_TRUE(requests(before).empty());
    // The shown caption is untouched.
    EXPECT_EQ(listModel.index(0, 0).data().toString(), QStringLiteral("First"));

    // A good caption goes to the controller; the list shows it once refreshed.
    peer->setCommandOutput("laser1:config:list", {"old;P;2020;Renamed", "new;P;2021;Second", "short;P"});
    // True means that the procedure has started, not that the caption is stored. The scripted
    // listing was changed beforehand because the peer answers with fixed lines.
    EXPECT_TRUE(listModel.setData(listModel.index(0, 0), QStringLiteral("Renamed")));
    ASSERT_TRUE(waitUntilIdle(*head));
    // The order counts: the entry is loaded, its caption is changed and then it is saved. Saving
    // before the change would store the old caption.
    EXPECT_EQ(requests(before), (std::vector<std::string>{"laser1:config:load", "set laser1:config:caption \"Renamed\"",
                                                          "laser1:config:save"}));
    // The list is asked for again after the save (it may still be on its way).
    EXPECT_TRUE(waitFor([&] { return peer->executions().back().path == "laser1:config:list"; }));
    // The refresh empties the table until the reply comes. Meanwhile index(0, 0) is invalid and
    // reads as empty, so polling it is harmless.
    ASSERT_TRUE(waitFor([&] { return listModel.index(0, 0).data().toString() == QStringLiteral("Renamed"); }));
    EXPECT_EQ(listModel.rowCount(), 3);
}

TEST_F(ModelTest, EveryChangeAndEverySwitchResetsTheModel)
{
    connectToPeer();
    auto first = configurator(model, 1);
    auto second = configurator(model, 2);
    // Both lists are filled before the model exists, so the resets counted below come from
    // switches and later changes alone.
    refreshAndWait(*first, QStringLiteral("short"));
    refreshAndWait(*second, QStringLiteral("c"));
    LaserHeadConfigurationModel listModel;
    QAbstractItemModelTester tester(&listModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&listModel, &QAbstractItemModel::modelReset);
    QSignalSpy aboutToReset(&listModel, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy inserted(&listModel, &QAbstractItemModel::rowsInserted);

    listModel.setConfigurator(first.get());
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(listModel.rowCount(), 3);
    // Both heads list three entries: switching still resets.
    listModel.setConfigurator(second.get());
    EXPECT_EQ(resets.count(), 2);
    // Column 3 shows the identifier, and "a" is the first entry of the second head, so the rows
    // really come from the new configurator.
    EXPECT_EQ(listModel.index(0, 3).data().toString(), QStringLiteral("a"));

    // The list of the shown configurator changes: resets, around each change.
    second->refresh();
    // No directory is set, so refresh() itself makes one change, the clearing, and makes it before
    // it returns. The reply brings the second, hence 3 and then 4.
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(listModel.rowCount(), 0);
    ASSERT_TRUE(waitFor([&] { return listModel.rowCount() == 3; }));
    EXPECT_EQ(resets.count(), 4);
    EXPECT_EQ(aboutToReset.count(), resets.count());
    // Rows are never announced one by one in this test: views get whole resets, each with its
    // modelAboutToBeReset before it.
    EXPECT_EQ(inserted.count(), 0);

    // The previous configurator is no longer heard.
    first->refresh();
    // The clearing in refresh() is immediate, so a connection left over from the first head would
    // already have raised the count.
    EXPECT_EQ(resets.count(), 4);

    // A configurator deleted while shown leaves an empty table.
    second.reset();
    // The model notices the deletion by itself, resets once more and drops its pointer, so it is
    // not left pointing at a destroyed object.
    EXPECT_EQ(resets.count(), 5);
    EXPECT_EQ(listModel.rowCount(), 0);
    EXPECT_EQ(listModel.configurator(), nullptr);
}
