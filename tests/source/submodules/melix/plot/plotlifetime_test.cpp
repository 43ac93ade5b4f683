// How a plot, its tools and its items go: the tools that watch the canvas
// leave before the canvas does, and every plot item is deleted exactly once,
// whether the plot deletes its items or leaves them to their owner.

#include "plottestsupport.h"

#include <MelixPlot/linkedaxisadapter.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/melixqwtplotgridadapter.h>
#include <MelixPlot/melixqwtplotmagnifier.h>
#include <MelixPlot/melixqwtplotmarker.h>
#include <MelixPlot/melixqwtplotpanner.h>
#include <MelixPlot/ownedplotitem.h>

#include <QPointer>
#include <QWheelEvent>

#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_div.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A marker that counts its deletions.
class CountedMarker : public QwtPlotMarker
{
public:
    explicit CountedMarker(int *deletions)
        : m_deletions(deletions)
    {
    }
    ~CountedMarker() override { ++*m_deletions; }

private:
    // Not owned. The destructor writes through it, so the counter must outlive the marker.
    int *m_deletions;
};

TEST(PlotLifetime, ToolsWatchingTheCanvasGoBeforeIt)
{
    // Declared ahead of the plot because the lambdas below hold it by reference and run while the
    // plot is being deleted.
    std::vector<std::string> order;
    auto *plot = new MelixPlot(nullptr);
    plot->resize(320, 240);
    plot->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    MelixQwtPlotAdapter *adapter = plot->plotAdapter();
    QObject::connect(adapter->magnifier(), &QObject::destroyed, [&] { order.push_back("magnifier"); });
    QObject::connect(adapter->panner(), &QObject::destroyed, [&] { order.push_back("panner"); });
    QObject::connect(plot->canvas(), &QObject::destroyed, [&] { order.push_back("canvas"); });

    delete plot;

    ASSERT_EQ(order.size(), 3u);
    // Only the canvas has a fixed place. The magnifier and the panner may go in either order.
    EXPECT_EQ(order.back(), "canvas");
}

TEST(PlotLifetime, ADeletedMagnifierNoLongerWatchesTheCanvas)
{
    MelixPlot plot(nullptr);
    plot.resize(320, 240);
    plot.setAxisScale(QwtPlot::xBottom, 0, 100);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    // setAxisScale() only notes the range; replot() works out the scale division that is read at
    // the end.
    plot.replot();
    delete plot.plotAdapter()->magnifier();

    const QPoint centre = plot.canvas()->rect().center();
    // An angle delta of 120 is one notch of a common mouse wheel, enough for a live magnifier to
    // rescale the axis away from 0 to 100.
    QWheelEvent wheel(QPointF(centre), QPointF(plot.canvas()->mapToGlobal(centre)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot.canvas(), &wheel);

    EXPECT_EQ(plot.axisScaleDiv(QwtPlot::xBottom).lowerBound(), 0.0);
    EXPECT_EQ(plot.axisScaleDiv(QwtPlot::xBottom).upperBound(), 100.0);
}

// Runs the four combinations of auto delete on or off and plot or owner first. In each the counter
// must end at 1: 0 would mean a leaked item, 2 a double deletion.
TEST(PlotLifetime, AnOwnedItemIsDeletedOnceWhoeverGoesFirst)
{
    const struct
    {
        const char *name;
        bool autoDelete;
        bool plotFirst;
    } cases[] = {
        {"plot deletes its items, plot goes first", true, true},
        {"plot leaves its items, plot goes first", false, true},
        {"plot deletes its items, owner goes first", true, false},
        {"plot leaves its items, owner goes first", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int deletions = 0;
        auto plot = std::make_unique<QwtPlot>();
        plot->setAutoDelete(c.autoDelete);
        // The argument is passed on to the marker's constructor, so the owner creates the item
        // itself.
        auto owner = std::make_unique<OwnedPlotItem<CountedMarker>>(&deletions);
        (*owner)->attach(plot.get());
        ASSERT_EQ(plot->itemList().size(), 1);

        if (c.plotFirst) {
            plot.reset();
            // With auto delete on, the plot has deleted the marker, the count is 1 and the owner
            // must hold null so that its reset adds nothing. With it off, the count is still 0,
            // the owner keeps its pointer and its own reset brings it to 1.
            EXPECT_EQ(owner->get() == nullptr, c.autoDelete);
            owner.reset();
        } else {
            owner.reset();
            // A QwtPlotItem detaches itself when destroyed, so the plot has nothing left to delete
            // when its turn comes.
            EXPECT_TRUE(plot->itemList().isEmpty());
            plot.reset();
        }
        EXPECT_EQ(deletions, 1);
    }
}

TEST(PlotLifetime, TheMarkerToolTakesItsItemAlongOnAPlotThatLeavesItsItems)
{
    MelixPlot plot(nullptr);
    // With auto delete off the plot will not remove the marker, so its removal must come from the
    // adapter and its marker tool.
    plot.setAutoDelete(false);
    MelixQwtPlotAdapter *adapter = plot.plotAdapter();
    ASSERT_NE(adapter->marker(), nullptr);
    QwtPlotMarker *item = adapter->marker()->marker();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(plot.itemList().contains(item));

    delete adapter;

    // Looked up by type, since the item pointer may no longer be used once the adapter is gone.
    EXPECT_TRUE(plot.itemList(QwtPlotItem::Rtti_PlotMarker).isEmpty());
}

TEST(PlotLifetime, ALinkedAxisTakesItsCurveAndGridAlong)
{
    for (bool autoDelete : {true, false}) {
        SCOPED_TRACE(autoDelete ? "plot deletes its items" : "plot leaves its items");
        MelixPlot plot(nullptr);
        plot.setAutoDelete(autoDelete);
        auto *linked = new LinkedAxisAdapter(plot.plotAdapter());
        linked->attachToPlot(&plot, QwtPlot::xBottom, QwtPlot::yLeft, Qt::blue, nullptr);
        linked->addGrid(nullptr);
        // One grid and one curve must exist first, otherwise the empty lists at the end would
        // prove nothing.
        ASSERT_EQ(plot.itemList(QwtPlotItem::Rtti_PlotGrid).size(), 1);
        ASSERT_EQ(plot.itemList(QwtPlotItem::Rtti_PlotCurve).size(), 1);
        QPointer<MelixQwtPlotGridAdapter> gridAdapter =
            plot.plotAdapter()->findChild<MelixQwtPlotGridAdapter *>();
        ASSERT_FALSE(gridAdapter.isNull());

        delete linked;

        EXPECT_TRUE(plot.itemList(QwtPlotItem::Rtti_PlotGrid).isEmpty());
        EXPECT_TRUE(plot.itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty());
        // The QPointer shows that the adapter of the grid goes too, and not just the grid item it
        // served.
        EXPECT_TRUE(gridAdapter.isNull());
    }
}

} // namespace
