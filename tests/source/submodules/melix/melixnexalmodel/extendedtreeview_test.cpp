// The tree view that reports the rows on screen: one report when a row
// appears, one when it leaves (scrolled out, collapsed, view hidden, model
// reset), none for a repaint that changes nothing.

#include "modeltestsupport.h"

#include <MelixNexalModel/extendedtreeview.h>
#include <MelixNexalModel/nexalmodel.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using melix::NexalModel;
using modeltest::waitFor;

namespace {

// Drives an ExtendedTreeView over a NexalModel of the whole device system and records every
// rowShownChanged signal in a spy. A test brings the view up with showAndPaint(), changes
// something, repaints where the report depends on painting, and then drains the spy through
// takeReports() or listens to the signal itself. Draining clears the spy, so the next check sees
// only what was reported since. The model reads objects that belong to the base fixture, so it has
// to be gone before the base teardown runs.
class ExtendedTreeViewTest : public modeltest::DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        model = std::make_unique<NexalModel>(system.get(), false, false);
        view = std::make_unique<ExtendedTreeView>();
        view->setModel(model.get());
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        view->setUniformRowHeights(true);
        view->expandAll();
        view->resize(400, 200);
        // Attached after the view is configured, so the tests count only signals emitted from here
        // on.
        spy = std::make_unique<QSignalSpy>(view.get(), &ExtendedTreeView::rowShownChanged);
    }

    void TearDown() override
    {
        // Against the order of construction: the spy watches the view, the view shows the model,
        // and the model refers to the system that the base class destroys afterwards.
        spy.reset();
        view.reset();
        model.reset();
        DeviceTest::TearDown();
    }

    void showAndPaint()
    {
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // An exposed window has not necessarily painted its rows yet, so the first report is
        // awaited as well.
        ASSERT_TRUE(waitFor([&] { return !spy->isEmpty(); }));
        // The rest of the first paints.
        ASSERT_TRUE(melixtest::queuedEventsDelivered());
    }

    // The reports since the last call: rows shown and rows hidden.
    void takeReports(QList<QModelIndex> *shown, QList<QModelIndex> *hidden)
    {
        // Appends without clearing the lists, so a caller that reuses one must empty it first.
        // Within each list the order of emission is kept.
        for (const QList<QVariant> &arguments : *spy) {
            const QModelIndex index = arguments.at(0).toModelIndex();
            (arguments.at(1).toBool() ? shown : hidden)->append(index);
        }
        spy->clear();
    }

    // Repaints the viewport now.
    void repaint()
    {
        view->viewport()->repaint();
        ASSERT_TRUE(melixtest::queuedEventsDelivered());
    }

    std::unique_ptr<NexalModel> model;
    std::unique_ptr<ExtendedTreeView> view;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(ExtendedTreeViewTest, ReportsTheRowsOnScreenOnceAndScrollingMovesOneRow)
{
    showAndPaint();
    QList<QModelIndex> shown, hidden;
    takeReports(&shown, &hidden);
    EXPECT_TRUE(hidden.isEmpty());
    ASSERT_GT(shown.size(), 3);
    EXPECT_EQ(shown.first(), model->index(0, 0));
    const QModelIndex bottomBefore = shown.last();
    EXPECT_EQ(view->shownRows().size(), shown.size());
    // Column-0 indexes only.
    for (const QModelIndex &index : shown)
        EXPECT_EQ(index.column(), 0);

    // A repaint without scrolling reports nothing.
    repaint();
    EXPECT_TRUE(spy->isEmpty());

    // With ScrollPerItem one step of the bar is one row: the top row leaves and one row enters at
    // the bottom. The hidden list can be reused because it was checked to be empty above.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 1);
    repaint();
    shown.clear();
    takeReports(&shown, &hidden);
    ASSERT_EQ(hidden.size(), 1);
    EXPECT_EQ(hidden.first(), model->index(0, 0));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), view->indexBelow(bottomBefore));
}

TEST_F(ExtendedTreeViewTest, HidingReportsEveryRowHiddenAndShowingReportsThemAgain)
{
    showAndPaint();
    QList<QModelIndex> shown, hidden;
    takeReports(&shown, &hidden);
    const int visible = shown.size();

    // No repaint or wait follows, so the reports must already be in the spy when hide() returns.
    view->hide();
    QList<QModelIndex> shownAfterHide, hiddenAfterHide;
    takeReports(&shownAfterHide, &hiddenAfterHide);
    EXPECT_TRUE(shownAfterHide.isEmpty());
    EXPECT_EQ(hiddenAfterHide.size(), visible);
    EXPECT_TRUE(view->shownRows().isEmpty());

    view->show();
    ASSERT_TRUE(waitFor([&] { return spy->size() == visible; }));
    QList<QModelIndex> shownAgain, hiddenAgain;
    takeReports(&shownAgain, &hiddenAgain);
    EXPECT_EQ(shownAgain, shown);
    EXPECT_TRUE(hiddenAgain.isEmpty());
}

TEST_F(ExtendedTreeViewTest, CollapsingReportsTheRowsThatWentAway)
{
    view->collapseAll();
    view->expand(model->index(0, 0));
    // Tall enough that the children of laser1 fit below the existing rows. In a short view,
    // expanding would push other rows off the bottom and the hidden list would not stay empty.
    view->resize(400, 2000);
    showAndPaint();
    QList<QModelIndex> shown, hidden;
    takeReports(&shown, &hidden);
    const QModelIndex system = model->index(0, 0);
    QModelIndex laser;
    for (int row = 0; row < model->rowCount(system); ++row) {
        if (model->index(row, 0, system).data().toString() == QStringLiteral("laser1"))
            laser = model->index(row, 0, system);
    }
    ASSERT_TRUE(laser.isValid());
    view->expand(laser);
    repaint();
    shown.clear();
    takeReports(&shown, &hidden);
    // Only direct children appear, because collapseAll() left everything below laser1 collapsed.
    EXPECT_EQ(shown.size(), model->rowCount(laser));
    EXPECT_TRUE(hidden.isEmpty());

    view->collapse(laser);
    repaint();
    QList<QModelIndex> shownAfter, hiddenAfter;
    takeReports(&shownAfter, &hiddenAfter);
    EXPECT_TRUE(shownAfter.isEmpty());
    EXPECT_EQ(hiddenAfter.size(), model->rowCount(laser));
    for (const QModelIndex &index : hiddenAfter)
        EXPECT_EQ(index.parent(), laser);
}

TEST_F(ExtendedTreeViewTest, AModelResetReportsTheRowsHiddenWhileTheyStillExist)
{
    showAndPaint();
    spy->clear();
    QList<QObject *> objectsAtReport;
    QObject::connect(view.get(), &ExtendedTreeView::rowShownChanged,
                     [&](QModelIndex index, bool shown) {
                         // The object is read while the signal is being emitted. After the reset
                         // the index must not be used any more.
                         if (!shown)
                             objectsAtReport.append(NexalModel::objectOf(index));
                     });
    const int tracked = view->shownRows().size();
    // Only begins the reset. The count is checked before the matching end below, so all tracked
    // rows have to be reported at the begin.
    model->resetModel(true);
    EXPECT_EQ(objectsAtReport.size(), tracked);
    for (QObject *object : objectsAtReport)
        EXPECT_NE(object, nullptr);
    model->resetModel(false);
}

TEST_F(ExtendedTreeViewTest, ScrollingToARowKeepsTheHorizontalPosition)
{
    view->header()->setStretchLastSection(false);
    view->header()->resizeSection(0, 1500);
    showAndPaint();
    QScrollBar *bar = view->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(100);
    QModelIndex last = model->index(0, 0);
    while (view->indexBelow(last).isValid())
        last = view->indexBelow(last);
    // Column 2 starts beyond the 1500 pixels of column 0, outside the 400 pixel wide view. A plain
    // QTreeView would move the horizontal bar to reach it; here only the vertical one may move.
    view->scrollTo(last.sibling(last.row(), 2));
    EXPECT_EQ(bar->value(), 100);
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
}

} // namespace
