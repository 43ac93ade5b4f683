// The dashboard's columns: which a model makes available, which are shown,
// the context menu and the stored choice.

#include <Dashboard/dashboardcolumns.h>
#include <Dashboard/dashboardheader.h>
#include <Dashboard/dashboardheaderitem.h>

#include <DeviceControlBuilder/systemmodel.h>

#include "testpeer/modaldialoghelper.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testpeer::ModalDialogHelper;

// Turns a text such as "1:DL-smc 2:DL" into a model: each blank-separated part is a laser number,
// a colon and the head's options.
SystemModel model(const char *text)
{
    return SystemModel(QString::fromLatin1(text), {}, 3);
}

// The codes come in the header's layout order, not sorted, so 16 can stand between 5 and 6.
// isHidden() is also meaningful for a header that was never shown, because its items are children.
std::vector<int> visibleCodes(const DashboardHeader &header)
{
    std::vector<int> codes;
    for (const DashboardHeaderItem *item : header.headerItems()) {
        if (!item->isHidden())
            codes.push_back(item->code());
    }
    return codes;
}

struct AvailabilityCase
{
    const char *model;
    // Must be listed in ascending order, since it is compared with the contents of a sorted set.
    std::vector<int> available;
};

class DashboardAvailability : public ::testing::TestWithParam<AvailabilityCase>
{
};

TEST_P(DashboardAvailability, ColumnsOfTheModel)
{
    const std::set<int> available = availableDashboardColumns(model(GetParam().model));
    EXPECT_EQ(std::vector<int>(available.begin(), available.end()), GetParam().available) << GetParam().model;
}

// Code 12 needs a third laser: "1:DL 2:DL 3:DL" has it, while "1:TA 3:TA" has only two lasers in
// spite of the number 3. Codes 7, 8 and 13 are available in none of these models.
INSTANTIATE_TEST_SUITE_P(
    Models, DashboardAvailability,
    ::testing::Values(
        // Plain heads: no SMC, harmonic or scope columns.
        AvailabilityCase{"1:DL 2:DL", {1, 2, 3, 4, 5, 6, 9, 10, 11}},
        AvailabilityCase{"1:DL-smc", {1, 2, 3, 4, 5, 6, 9, 10, 11, 16, 17}},
        AvailabilityCase{"1:DL-TA-SHG", {1, 2, 3, 4, 5, 6, 9, 10, 11, 14}},
        // A fourth-harmonic stage brings the second-harmonic one along.
        AvailabilityCase{"1:DL-TA-FHG", {1, 2, 3, 4, 5, 6, 9, 10, 11, 14, 15}},
        AvailabilityCase{"1:DL 2:DL 3:DL", {1, 2, 3, 4, 5, 6, 9, 10, 11, 12}},
        // Amplifier-only heads lose the lock column: laser 1 alone, or 1 and 2 both.
        AvailabilityCase{"1:TA", {1, 2, 3, 4, 5, 6, 9, 11}},
        AvailabilityCase{"1:TA 2:TA", {1, 2, 3, 4, 5, 6, 9, 11}},
        AvailabilityCase{"1:DL 2:TA", {1, 2, 3, 4, 5, 6, 9, 10, 11}},
        AvailabilityCase{"1:TA 2:DL", {1, 2, 3, 4, 5, 6, 9, 10, 11}},
        // Only laser numbers 1 and 2 are judged; a missing one counts as neither.
        AvailabilityCase{"1:TA 3:TA", {1, 2, 3, 4, 5, 6, 9, 10, 11}},
        AvailabilityCase{"2:TA", {1, 2, 3, 4, 5, 6, 9, 10, 11}},
        AvailabilityCase{"1:DL-TA", {1, 2, 3, 4, 5, 6, 9, 10, 11}}));

TEST(DashboardHeaderItem, CellsOfTheCatalogueAndTheBlankPlaceholder)
{
    DashboardHeaderItem product(3);
    EXPECT_EQ(product.text(), QStringLiteral("Product Name"));
    EXPECT_EQ(product.minimumWidth(), 240);
    EXPECT_EQ(product.maximumWidth(), 240);
    EXPECT_EQ(product.minimumHeight(), 50);
    EXPECT_TRUE(product.wordWrap());

    // Code 8 is not in the catalogue. Such an item still works as a cell, with no text and a width
    // of 60.
    DashboardHeaderItem blank(8);
    EXPECT_TRUE(blank.text().isEmpty());
    EXPECT_EQ(blank.minimumWidth(), 60);

    // The spy is attached right before the toggle, so the one signal it counts belongs to that
    // call. Its argument is the new visibility, here false.
    QSignalSpy changed(&product, &DashboardHeaderItem::visibilityChanged);
    product.toggle(false);
    EXPECT_TRUE(product.isHidden());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(changed.at(0).at(0).toBool());
}

// Every title of the catalogue fits its cell at the header's font: wrapped
// at word boundaries within the header's height, no word wider than the
// cell. A cell is the column's width or, where its title needs more, wider.
TEST(DashboardHeaderItem, EveryTitleFitsItsCell)
{
    const int height = DashboardHeaderItem::Height;
    for (const DashboardColumn &column : dashboardColumns()) {
        DashboardHeaderItem item(column.code);
        const std::string title = column.title.toStdString();
        // Minimum and maximum are equal, which fixes the cell's width. It may exceed the
        // catalogue's width but not fall below it.
        const int width = item.minimumWidth();
        EXPECT_EQ(item.maximumWidth(), width) << title;
        EXPECT_GE(width, column.width) << title;
        // contentsRect() follows the current size, and an item that was never laid out still has a
        // default one. Without the resize the room for a word would be measured on the wrong
        // width.
        item.resize(width, height);
        const int room = item.contentsRect().width();
        // Wrapping happens at blanks only, so each word has to fit on a line by itself. "Power
        // Lock Enabled" is measured as three words.
        for (const QString &word : column.title.split(QLatin1Char(' ')))
            EXPECT_LE(item.fontMetrics().horizontalAdvance(word), room) << title;
        // This covers the other direction: the title wrapped at this width must not need more
        // lines than the header is high.
        EXPECT_LE(item.heightForWidth(width), height) << title;
    }
}

class DashboardHeaderStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A store of each test's own: CTest may run the tests side by side.
        QCoreApplication::setApplicationName(
            QStringLiteral("dashboard-test-")
            + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An aborted run may have left its file behind, so it is removed before the test as well
        // as after it.
        QFile::remove(storePath());
    }
    void TearDown() override { QFile::remove(storePath()); }

    // Lets QSettings work out the path, which depends on the platform. The organisation, scope and
    // name have to match those the header uses, or the tests would look at a different file. The
    // probe writes nothing, so it creates no file.
    static QString storePath()
    {
        QSettings probe(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kelvane"),
                        QCoreApplication::applicationName() + QStringLiteral("/dashboard"));
        return probe.fileName();
    }

    // The stored characters as codes, read from the file as plain INI.
    static std::vector<int> storedCodes()
    {
        QSettings file(storePath(), QSettings::IniFormat);
        std::vector<int> codes;
        // Each character stands for one column by its code, so the character with code 4 means
        // column 4. Despite the key's name these are the columns that are shown. A missing key
        // gives an empty list.
        for (const QChar character : file.value(QStringLiteral("Dashboard/HiddenColumns")).toString())
            codes.push_back(character.unicode());
        return codes;
    }

    // Opens the context menu and hands it to the chooser.
    static void withContextMenu(DashboardHeader &header, const std::function<void(QMenu *)> &chooser)
    {
        // The answer is set up before the event is sent, because the menu has to be handled while
        // sendEvent() is still running: done() is checked as soon as it returns. The filter admits
        // only a QMenu, which makes the cast valid. The chooser has to close the menu itself.
        ModalDialogHelper answer([&](QWidget *w) { chooser(static_cast<QMenu *>(w)); },
                                 ModalDialogHelper::ofType<QMenu>(), 10000, ModalDialogHelper::activePopup());
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), header.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&header, &event);
        EXPECT_TRUE(answer.done());
    }
};

TEST_F(DashboardHeaderStore, WithoutAStoredChoiceEveryAvailableColumnShowsInLayoutOrder)
{
    DashboardHeader header;
    header.buildColumns(model("1:DL 2:DL"));
    EXPECT_EQ(visibleCodes(header), (std::vector<int>{1, 2, 3, 4, 5, 6, 9, 10, 11}));
    // Building again on the same header replaces the earlier columns. The new codes take their
    // layout places: 16 between 5 and 6, 17 after 10, 12 at the end.
    header.buildColumns(model("1:DL-smc 2:DL 3:DL"));
    EXPECT_EQ(visibleCodes(header), (std::vector<int>{1, 2, 3, 4, 5, 16, 6, 9, 10, 17, 11, 12}));
}

TEST_F(DashboardHeaderStore, TheVisibleCodesAreStoredAndANewColumnStaysHidden)
{
    {
        // The inner scope ends the header's life before the file is read, so that pending settings
        // have reached the disk.
        DashboardHeader header;
        header.buildColumns(model("1:DL 2:DL"));
        header.headerItems().at(2)->toggle(false); // "Product Name"
    }
    EXPECT_EQ(storedCodes(), (std::vector<int>{1, 2, 4, 5, 6, 9, 10, 11}));

    DashboardHeader next;
    // A second header starts from the stored text alone. Code 3 stays hidden because it was
    // switched off, the new columns because the text lacks them.
    next.buildColumns(model("1:DL-smc 2:DL 3:DL"));
    // The SMC columns and "Scopes" came later: the stored choice does not name them.
    EXPECT_EQ(visibleCodes(next), (std::vector<int>{1, 2, 4, 5, 6, 9, 10, 11}));
}

TEST_F(DashboardHeaderStore, ScopeTwoNeverShows)
{
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kelvane"),
                        QCoreApplication::applicationName() + QStringLiteral("/dashboard"));
        // Stores a choice that names every code from 1 to 17, including 13, so the choice cannot
        // be the reason for the column's absence. The store is closed with its scope, which writes
        // the file before the header reads it.
        QString every;
        for (int code = 1; code <= 17; ++code)
            every.append(QChar(code));
        store.setValue(QStringLiteral("Dashboard/HiddenColumns"), every);
    }
    DashboardHeader header;
    header.buildColumns(model("1:DL 2:DL 3:DL 4:DL"));
    const std::vector<int> shown = visibleCodes(header);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 13), 0);
    // Code 12 still shows once, so the exclusion concerns 13 alone.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 12), 1);
}

TEST_F(DashboardHeaderStore, ContextMenuListsColumnsByCodeWithoutIdAndEmission)
{
    DashboardHeader header;
    header.buildColumns(model("1:DL-smc 2:DL 3:DL"));
    header.show();
    QSignalSpy changed(&header, &DashboardHeader::headerChanged);
    QSignalSpy productToggled(header.headerItems().at(2), &DashboardHeaderItem::visibilityChanged);

    QStringList titles;
    std::vector<bool> checked;
    withContextMenu(header, [&](QMenu *menu) {
        // Titles and check marks are collected in a pass of their own before anything is
        // triggered, so they show the state at opening. They are copied out because the menu is
        // not used after the chooser returns.
        for (QAction *action : menu->actions()) {
            titles << action->text();
            checked.push_back(action->isChecked());
        }
        for (QAction *action : menu->actions()) {
            if (action->text() == QStringLiteral("Product Name"))
                action->trigger();
        }
        menu->close();
    });
    // Ascending codes put the SMC entries, 16 and 17, at the end, although the header shows them
    // further to the left. Codes 1 and 5 have no entry.
    EXPECT_EQ(titles, (QStringList{"Laser Label", "Product Name", "Health", "Laser Enabled", "Scan Enabled",
                                   "Lock Enabled", "Power Lock Enabled", "Scopes", "SMC Status", "SMC Enabled"}));
    EXPECT_EQ(std::count(checked.begin(), checked.end(), false), 0);
    // One toggle must be announced once by the header and once by the item.
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(productToggled.count(), 1);
    EXPECT_TRUE(header.headerItems().at(2)->isHidden());
}

} // namespace
