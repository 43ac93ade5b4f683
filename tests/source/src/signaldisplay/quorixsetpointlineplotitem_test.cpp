// The setpoint-line plot item on an offscreen plot: dragging from the line
// only, the 20-pixel rule, ignored modifiers and the repaint rule.

#include "plotitemfixture.h"

#include <SignalDisplay/quorixsetpointlineplotitem.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <qwt_plot.h>

namespace {

using plotitemtest::PlotItemTest;
using Item = QuorixSetpointLinePlotItem;

// Fixture with one item on the plot that the base fixture supplies. press, release and the base's
// move and leave send single events to the item, and their results tell whether it took the event,
// so a test can step through a drag and look at the item's state in between.
class SetpointItem : public PlotItemTest
{
protected:
    void SetUp() override
    {
        PlotItemTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // item would be built on a plot that may not exist.
        if (HasFatalFailure())
            return;
        // Nothing here deletes the item: it attaches itself to the plot, and a QwtPlot deletes its
        // attached items by default.
        item = new Item(plot.get());
    }

    // The integer division gives whole pixels: a canvas 401 wide has its centre at 200, not 200.5.
    QPointF centre() const { return QPointF(canvas()->width() / 2, canvas()->height() / 2); }
    bool press(const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return mouse(item, canvas(), QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    }
    bool release(const QPointF &at) { return mouse(item, canvas(), QEvent::MouseButtonRelease, at); }

    // Paints the item alone on black, without the plot's own drawing, so any pixel that is not
    // black comes from the item. The vertical map is that of the item's current axis, and the
    // image has the canvas size, so canvas positions can be used as pixel positions.
    QImage render()
    {
        QImage image(canvas()->size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        item->draw(&painter, plot->canvasMap(QwtPlot::xBottom), plot->canvasMap(item->yAxis()),
                   QRectF(QPointF(0, 0), QSizeF(canvas()->size())));
        return image;
    }

    Item *item = nullptr;
};

TEST_F(SetpointItem, IsAttachedAndTracksTheMouse)
{
    EXPECT_EQ(item->rtti(), 1043);
    EXPECT_EQ(item->plot(), plot.get());
    EXPECT_TRUE(canvas()->hasMouseTracking());
    EXPECT_TRUE(item->showSetpointLine());
    EXPECT_TRUE(item->draggingEnabled());
}

TEST_F(SetpointItem, BeforeTheFirstSetpointNothingIsDrawnOrDragged)
{
    EXPECT_FALSE(item->hasSetpoint());
    const QImage image = render();
    EXPECT_EQ(image.pixel(10, qRound(toCanvas(QPointF(0, 0)).y())), qRgb(0, 0, 0));
    QSignalSpy changed(item, &Item::setpointChanged);
    // A line is grabbed from less than 20 pixels away, so steps of 7 would hit one at any height,
    // including one left at a default value.
    for (int y = 0; y < canvas()->height(); y += 7) {
        EXPECT_FALSE(press(QPointF(centre().x(), y)));
        move(item, canvas(), QPointF(centre().x(), y + 3), Qt::LeftButton);
        release(QPointF(centre().x(), y + 3));
    }
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(SetpointItem, DragStartsOnlyBelowTwentyPixels)
{
    const double lineY = centre().y();
    const struct
    {
        double off;
        bool drag;
    } cases[] = {{19.0, true}, {-19.0, true}, {0.0, true}, {20.0, false}, {-20.0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.off);
        // The previous case may have dragged the line away, so it is put back first. The spy is
        // made afterwards and counts only what the mouse causes.
        item->setSetpoint(toPlot(QPointF(0, lineY)).y());
        const QPointF at(centre().x(), lineY + c.off);
        QSignalSpy changed(item, &Item::setpointChanged);
        EXPECT_EQ(press(at), c.drag);
        EXPECT_EQ(item->isDragging(), c.drag);
        // The line jumps to the pointer and does not keep the distance at which it was grabbed.
        // Grabbed 19 pixels below and moved up by 33, the pointer ends 14 above the old line, and
        // the setpoint is the value there.
        const QPointF to = at + QPointF(0, -33);
        EXPECT_EQ(move(item, canvas(), to, Qt::LeftButton), c.drag);
        if (c.drag) {
            // Fatal, because first() below needs an entry in the list.
            ASSERT_EQ(changed.size(), 1);
            EXPECT_DOUBLE_EQ(changed.first().first().toDouble(), toPlot(to).y());
            EXPECT_DOUBLE_EQ(item->setpoint(), toPlot(to).y());
        } else {
            EXPECT_TRUE(changed.isEmpty());
        }
        // The release is not taken by the item even when it ends a drag.
        EXPECT_FALSE(release(to));
        EXPECT_FALSE(item->isDragging());

        // Hovering follows the same rule.
        item->setSetpoint(toPlot(QPointF(0, lineY)).y());
        // Without a button the move is passed on as well, yet it updates the hover state.
        EXPECT_FALSE(move(item, canvas(), at));
        EXPECT_EQ(item->setpointLineHovered(), c.drag);
    }
}

TEST_F(SetpointItem, DragReportsUnitsOfTheItemsAxis)
{
    item->setYAxis(QwtPlot::yRight);
    const QPointF on = toCanvas(QPointF(0, 100.0), QwtPlot::yRight);
    item->setSetpoint(100.0);
    QSignalSpy changed(item, &Item::setpointChanged);
    ASSERT_TRUE(press(QPointF(centre().x(), on.y())));
    // Canvas y grows downwards, so 40 pixels less means a higher value: 40 times 2 added to 100
    // gives 180.
    const QPointF to(centre().x(), on.y() - 40);
    EXPECT_TRUE(move(item, canvas(), to, Qt::LeftButton));
    ASSERT_EQ(changed.size(), 1);
    // The right axis holds two units per pixel in the fixture.
    EXPECT_DOUBLE_EQ(changed.first().first().toDouble(), 180.0);
    EXPECT_DOUBLE_EQ(toPlot(to, QwtPlot::yRight).y(), 180.0);
}

TEST_F(SetpointItem, ModifiersLeavingAndDisablingEndOrPreventTheDrag)
{
    const double lineY = centre().y();
    item->setSetpoint(toPlot(QPointF(0, lineY)).y());
    const QPointF on(centre().x(), lineY);
    QSignalSpy changed(item, &Item::setpointChanged);

    EXPECT_FALSE(press(on, Qt::ShiftModifier));
    EXPECT_FALSE(press(on, Qt::ControlModifier));
    EXPECT_FALSE(item->isDragging());

    ASSERT_TRUE(press(on));
    // Leaving the canvas ends the drag for good: the following move still has the left button down
    // but does not resume it.
    EXPECT_FALSE(leave(item, canvas()));
    EXPECT_FALSE(item->isDragging());
    EXPECT_FALSE(move(item, canvas(), on + QPointF(0, 10), Qt::LeftButton));

    ASSERT_TRUE(press(on));
    // Disabling in the middle of a drag ends it at once, without waiting for a release.
    item->setEnabled(false);
    EXPECT_FALSE(item->isDragging());
    EXPECT_FALSE(item->draggingEnabled());
    EXPECT_FALSE(move(item, canvas(), on + QPointF(0, 10), Qt::LeftButton));
    EXPECT_FALSE(press(on));
    EXPECT_TRUE(changed.isEmpty());
    // Disabled, the line is still drawn.
    EXPECT_NE(render().pixel(20, qRound(lineY)), qRgb(0, 0, 0));

    item->setEnabled(true);
    EXPECT_TRUE(press(on));
}

TEST_F(SetpointItem, HiddenLineIsNeitherDrawnNorDraggable)
{
    const double lineY = centre().y();
    item->setSetpoint(toPlot(QPointF(0, lineY)).y());
    // Shows that this pixel lies on the line, so that black after hiding means the line is gone
    // and not that the wrong place was read.
    EXPECT_NE(render().pixel(20, qRound(lineY)), qRgb(0, 0, 0));
    item->setShowSetpointLine(false);
    EXPECT_EQ(render().pixel(20, qRound(lineY)), qRgb(0, 0, 0));
    EXPECT_FALSE(move(item, canvas(), QPointF(centre().x(), lineY)));
    EXPECT_FALSE(item->setpointLineHovered());
    EXPECT_FALSE(press(QPointF(centre().x(), lineY)));
    EXPECT_FALSE(item->isDragging());
}

TEST_F(SetpointItem, HoveredLineIsWider)
{
    const double lineY = centre().y();
    item->setSetpoint(toPlot(QPointF(0, lineY)).y());
    const int y = qRound(lineY);
    EXPECT_EQ(render().pixel(20, y + 2), qRgb(0, 0, 0));
    // Five pixels off the line is inside the hover range although the pointer does not touch it.
    move(item, canvas(), QPointF(centre().x(), lineY + 5));
    ASSERT_TRUE(item->setpointLineHovered());
    const QImage hovered = render();
    EXPECT_NE(hovered.pixel(20, y + 1), qRgb(0, 0, 0));
    EXPECT_NE(hovered.pixel(20, y - 1), qRgb(0, 0, 0));
}

TEST_F(SetpointItem, SetSetpointRepaintsEvenWhenUnchanged)
{
    QSignalSpy needed(item, &Item::itemNeedsReplotting);
    item->setReplotImmediately(false);
    item->setSetpoint(1.5);
    // The same value again still asks for a repaint, whereas the unchanged visibility flag below
    // does not.
    item->setSetpoint(1.5);
    EXPECT_EQ(needed.size(), 2);
    item->setShowSetpointLine(true); // unchanged
    EXPECT_EQ(needed.size(), 2);
    // With the plot's auto-replot on, the item no longer emits the request, so the count stays at
    // two.
    plot->setAutoReplot(true);
    item->setSetpoint(1.5);
    EXPECT_EQ(needed.size(), 2);
}

// Counts the plot's replots.
class CountingPlot : public QwtPlot
{
public:
    // replot is virtual in QwtPlot, so calls made through a base pointer are counted too.
    void replot() override
    {
        ++replots;
        QwtPlot::replot();
    }
    int replots = 0;
};

// A setpoint sent thousands of times a second is drawn once per pass of the
// event loop, not once per value; each later pass with a change draws again.
TEST(SetpointItemReplots, ManyChangesInOnePassReplotOnce)
{
    CountingPlot plot;
    auto *item = new Item(&plot);
    ASSERT_FALSE(plot.autoReplot());
    // The plot's own work after its making done first.
    QCoreApplication::processEvents();
    const int before = plot.replots;
    // Sends 0 to 999 without returning to the event loop, so all of these changes fall into one
    // pass.
    for (int i = 0; i < 1000; ++i)
        item->setSetpoint(i);
    EXPECT_EQ(plot.replots, before) << "drawn inside the delivery of a value";
    QCoreApplication::processEvents();
    EXPECT_EQ(plot.replots, before + 1);
    // A pass without a new change must not draw again.
    QCoreApplication::processEvents();
    EXPECT_EQ(plot.replots, before + 1);
    EXPECT_EQ(item->setpoint(), 999.0);

    // Two different kinds of change in one pass share a single replot, which makes the total two.
    item->setShowSetpointLine(false);
    item->setSetpoint(5.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(plot.replots, before + 2);
}

} // namespace
