// The lock-candidates plot item on an offscreen plot: hit and hover rules,
// the edge-level drag, the mouse filter's rules and what it draws.

#include "plotitemfixture.h"

#include <SignalDisplay/quorixcandidateslockhandlerplotitem.h>

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <qwt_plot_renderer.h>

#include <cmath>
#include <stdexcept>

namespace {

using plotitemtest::PlotItemTest;
using Item = QuorixCandidatesLockHandlerPlotItem;

// Mouse events are handed to the item's event filter on a plot where one plot unit is one canvas
// pixel, and the signals, flags and return values are compared with distances in pixels. A left
// press on a candidate reports it, a press near the edge-level line starts a drag, and a press
// elsewhere reports the position, moves the level there and drags it. Because presses change the
// level and candidates accumulate, tests with several cases reset both between them. The image
// tests draw the same item onto black and look for its pixels; lineRectIntersection is tested
// without a plot.
class CandidatesItem : public PlotItemTest
{
protected:
    void SetUp() override
    {
        // The plot must be shown and its axes fitted before the item is made, since toPlot() below
        // relies on the final scale.
        PlotItemTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the code below would go on with a plot that is not ready.
        if (HasFatalFailure())
            return;
        // The fixture does not delete the item: a Qwt plot by default deletes its attached items
        // when it is destroyed.
        item = new Item(plot.get());
        // An edge level far below the points the tests use.
        item->setEdgeLevel(toPlot(QPointF(0, canvas()->height() - 2)).y());
    }

    // A canvas position in the middle of the canvas, on whole pixels.
    QPointF centre() const { return QPointF(canvas()->width() / 2, canvas()->height() / 2); }

    // Candidates are kept in plot units, so the canvas position is converted first. The LockPoint
    // constructor limits the type to 0 to 4.
    void addAtCanvas(const QPointF &at, int type)
    {
        item->addCandidate(LockPoint(toPlot(at), type));
    }

    // Returns whether the item consumed the press; false means that the plot's own tools would get
    // it too.
    bool press(const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return mouse(item, canvas(), QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    }

    Item *item = nullptr;
};

TEST_F(CandidatesItem, IsAttachedFiltersTheCanvasAndTracksTheMouse)
{
    EXPECT_EQ(item->rtti(), 1042);
    EXPECT_EQ(item->plot(), plot.get());
    EXPECT_TRUE(canvas()->hasMouseTracking());

    // A real event sent to the canvas reaches the item.
    addAtCanvas(centre(), 1);
    // This event goes through QApplication and arrives only if the item is installed as a filter
    // on the canvas. The helpers of the fixture call eventFilter() directly and would not notice a
    // missing installation.
    QMouseEvent moveEvent(QEvent::MouseMove, centre(), canvas()->mapToGlobal(centre().toPoint()), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &moveEvent);
    ASSERT_EQ(item->candidates().size(), 1);
    EXPECT_TRUE(item->candidates().at(0).hovered);
}

TEST_F(CandidatesItem, CandidateIsHitWithinFifteenPixels)
{
    // The limit is inclusive and measured as a circle: (9, 12) is exactly 15 away and hits, while
    // (11, 11) is about 15.6 away and misses although both parts are below 15.
    const struct
    {
        QPointF offset;
        bool hit;
    } cases[] = {
        {{15.0, 0.0}, true}, {{0.0, -15.0}, true}, {{9.0, 12.0}, true},
        {{15.5, 0.0}, false}, {{0.0, 15.5}, false}, {{11.0, 11.0}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("offset %1, %2").arg(c.offset.x()).arg(c.offset.y()).toStdString());
        item->clearCandidates();
        // A press that misses moves the level to the mouse. Without the reset, the next miss at
        // the same place would be on the line and only start a drag, reporting no point.
        item->setEdgeLevel(toPlot(QPointF(0, canvas()->height() - 2)).y());
        const QPointF mouseAt = centre();
        addAtCanvas(mouseAt + c.offset, 3);
        const LockPoint candidate = LockPoint(toPlot(mouseAt + c.offset), 3);
        QSignalSpy changed(item, &Item::lockpointChanged);
        const bool consumed = press(mouseAt);
        // Ends the drag that a miss has started, so that the next case begins without one.
        mouse(item, canvas(), QEvent::MouseButtonRelease, mouseAt);
        ASSERT_FALSE(changed.isEmpty());
        // The signal carries one list: x, y and type, with the position in plot units.
        const QVariantList first = changed.first().first().toList();
        if (c.hit) {
            EXPECT_TRUE(consumed);
            ASSERT_EQ(changed.size(), 1);
            EXPECT_DOUBLE_EQ(first.at(0).toDouble(), candidate.position.x());
            EXPECT_DOUBLE_EQ(first.at(1).toDouble(), candidate.position.y());
            EXPECT_EQ(first.at(2).toInt(), 3);
        } else {
            // Empty canvas: the press position with type 0, and the press
            // passes on to the plot's own tools.
            EXPECT_FALSE(consumed);
            ASSERT_EQ(changed.size(), 1);
            EXPECT_EQ(first.at(2).toInt(), 0);
        }
    }
}

TEST_F(CandidatesItem, EqualDistancesPickTheFirstCandidate)
{
    const QPointF at = centre();
    // Both candidates are six pixels from the mouse, so only the order of adding can decide.
    addAtCanvas(at + QPointF(-6, 0), 1);
    addAtCanvas(at + QPointF(6, 0), 2);
    QSignalSpy changed(item, &Item::lockpointChanged);
    EXPECT_TRUE(press(at));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toList().at(2).toInt(), 1);

    // The nearest in axis units wins, not the first.
    item->clearCandidates();
    addAtCanvas(at + QPointF(-7, 0), 1);
    addAtCanvas(at + QPointF(6, 0), 2);
    // The spy keeps counting across presses, so it is emptied before the second one.
    changed.clear();
    EXPECT_TRUE(press(at));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toList().at(2).toInt(), 2);
}

TEST_F(CandidatesItem, NoCandidatesNothingHit)
{
    QSignalSpy activated(item, &Item::lockpointActivated);
    // A double click is consumed and answered even if nothing is hit; the argument of
    // lockpointActivated tells whether a candidate was.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, centre(), canvas()->mapToGlobal(centre().toPoint()),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(item->eventFilter(canvas(), &dbl));
    ASSERT_EQ(activated.size(), 1);
    EXPECT_FALSE(activated.first().first().toBool());
}

TEST_F(CandidatesItem, NearTheEdgeLevelLineBelowTwentyPixels)
{
    const double lineY = centre().y();
    // Here the limit is exclusive, unlike the one for candidates: 19 pixels start a drag and 20 do
    // not. Canvas y grows downwards, so a positive value is subtracted from the line's y.
    const struct
    {
        double above;
        bool drag;
    } cases[] = {{19.0, true}, {-19.0, true}, {0.0, true}, {20.0, false}, {-20.0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.above);
        // The level is set anew for each case, because a press 20 pixels away takes it along.
        item->setEdgeLevel(toPlot(QPointF(0, lineY)).y());
        const QPointF at(centre().x(), lineY - c.above);
        QSignalSpy changed(item, &Item::lockpointChanged);
        QSignalSpy level(item, &Item::edgeLevelChanged);
        const bool consumed = press(at);
        // True in both cases: a press near the line takes hold of it, and a press further off
        // first moves the line to the mouse and then drags it.
        EXPECT_TRUE(item->isDraggingEdgeLevel());
        if (c.drag) {
            // A press on the line only starts the drag.
            EXPECT_TRUE(consumed);
            EXPECT_TRUE(changed.isEmpty());
            EXPECT_TRUE(level.isEmpty());
        } else {
            EXPECT_FALSE(consumed);
            EXPECT_EQ(changed.size(), 1);
            EXPECT_EQ(level.size(), 1);
        }
        mouse(item, canvas(), QEvent::MouseButtonRelease, at);
        EXPECT_FALSE(item->isDraggingEdgeLevel());

        // Hovering follows the same rule (the press on empty canvas moved the
        // level to the press).
        item->setEdgeLevel(toPlot(QPointF(0, lineY)).y());
        move(item, canvas(), at);
        EXPECT_EQ(item->edgeLevelHovered(), c.drag);
    }
}

TEST_F(CandidatesItem, PressWithAModifierChangesNothing)
{
    addAtCanvas(centre(), 2);
    QSignalSpy changed(item, &Item::lockpointChanged);
    QSignalSpy level(item, &Item::edgeLevelChanged);
    QSignalSpy activated(item, &Item::lockpointActivated);
    const double before = item->edgeLevel();
    // Each modifier is tried on the candidate, on empty canvas and with a double click. All must
    // pass unconsumed, so that the plot's tools can use these combinations.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::ShiftModifier),
                                                   Qt::KeyboardModifiers(Qt::ControlModifier),
                                                   Qt::KeyboardModifiers(Qt::AltModifier)}) {
        EXPECT_FALSE(press(centre(), modifiers));
        EXPECT_FALSE(press(centre() + QPointF(100, 50), modifiers));
        EXPECT_FALSE(mouse(item, canvas(), QEvent::MouseButtonDblClick, centre(), Qt::LeftButton, modifiers));
    }
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(level.isEmpty());
    EXPECT_TRUE(activated.isEmpty());
    EXPECT_FALSE(item->isDraggingEdgeLevel());
    EXPECT_DOUBLE_EQ(item->edgeLevel(), before);
}

TEST_F(CandidatesItem, EmptyCanvasPressReportsThePointAndDragsTheLevel)
{
    // No candidate has been added and the level lies near the canvas bottom, so this press meets
    // nothing.
    const QPointF at = centre() + QPointF(-40, -30);
    const QPointF expected = toPlot(at);
    QSignalSpy changed(item, &Item::lockpointChanged);
    QSignalSpy level(item, &Item::edgeLevelChanged);
    EXPECT_FALSE(press(at));
    ASSERT_EQ(changed.size(), 1);
    const QVariantList reported = changed.first().first().toList();
    ASSERT_EQ(reported.size(), 3);
    EXPECT_DOUBLE_EQ(reported.at(0).toDouble(), expected.x());
    EXPECT_DOUBLE_EQ(reported.at(1).toDouble(), expected.y());
    EXPECT_EQ(reported.at(2).toInt(), 0);
    // toInt() would also convert a double, so the stored type is checked separately.
    EXPECT_EQ(reported.at(2).userType(), QMetaType::Int);
    // The press itself already reports one level, which is why the moves below count from 1 +
    // step.
    ASSERT_EQ(level.size(), 1);
    EXPECT_DOUBLE_EQ(level.first().first().toDouble(), expected.y());
    EXPECT_DOUBLE_EQ(item->edgeLevel(), expected.y());
    EXPECT_TRUE(item->isDraggingEdgeLevel());

    // Moving drags the level; every new level is reported, and the moves are
    // consumed.
    for (int step = 1; step <= 3; ++step) {
        // The position moves sideways as well, but only its y becomes the level: the third move is
        // 15 right and 30 down, and the level follows the 30.
        const QPointF to = at + QPointF(5 * step, 10 * step);
        EXPECT_TRUE(move(item, canvas(), to, Qt::LeftButton));
        ASSERT_EQ(level.size(), 1 + step);
        EXPECT_DOUBLE_EQ(level.last().first().toDouble(), toPlot(to).y());
        EXPECT_DOUBLE_EQ(item->edgeLevel(), toPlot(to).y());
    }
    EXPECT_EQ(changed.size(), 1);

    // Leaving the canvas ends the drag.
    EXPECT_FALSE(leave(item, canvas()));
    EXPECT_FALSE(item->isDraggingEdgeLevel());
    // The button still counts as held, but the drag is over: the move passes and the count stays
    // at four, one from the press and three from the moves.
    EXPECT_FALSE(move(item, canvas(), at, Qt::LeftButton));
    EXPECT_EQ(level.size(), 4);
}

TEST_F(CandidatesItem, OtherButtonsPass)
{
    addAtCanvas(centre(), 1);
    QSignalSpy changed(item, &Item::lockpointChanged);
    // The press is right on a candidate, so it is the button alone that makes the item ignore it.
    // Neither button may start a drag either.
    EXPECT_FALSE(mouse(item, canvas(), QEvent::MouseButtonPress, centre(), Qt::RightButton));
    EXPECT_FALSE(mouse(item, canvas(), QEvent::MouseButtonPress, centre(), Qt::MiddleButton));
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_FALSE(item->isDraggingEdgeLevel());
}

TEST_F(CandidatesItem, DoubleClickActivatesAHitCandidateOnly)
{
    addAtCanvas(centre(), 4);
    QSignalSpy changed(item, &Item::lockpointChanged);
    QSignalSpy activated(item, &Item::lockpointActivated);

    // About 117 pixels from the candidate: the double click is consumed and reported as false, and
    // unlike a single press on empty canvas it reports no point.
    EXPECT_TRUE(mouse(item, canvas(), QEvent::MouseButtonDblClick, centre() + QPointF(100, 60)));
    EXPECT_TRUE(changed.isEmpty());
    ASSERT_EQ(activated.size(), 1);
    EXPECT_FALSE(activated.first().first().toBool());

    // About four pixels from the candidate: it is reported as the lock point and the activation
    // carries true. No single press was sent before, so both signals come from the double click.
    EXPECT_TRUE(mouse(item, canvas(), QEvent::MouseButtonDblClick, centre() + QPointF(3, 3)));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toList().at(2).toInt(), 4);
    ASSERT_EQ(activated.size(), 2);
    EXPECT_TRUE(activated.last().first().toBool());
}

TEST_F(CandidatesItem, DisablingDropsOnlyTheCandidates)
{
    addAtCanvas(centre(), 1);
    addAtCanvas(centre() + QPointF(40, 0), 2);
    item->setLockpoint(LockPoint(QPointF(12.5, 7.0), 2));
    item->setLockTrackingPoint(LockPoint(QPointF(3.0, 4.0), 1));
    item->setEdgeLevel(42.0);

    // Enabling must leave the list alone; otherwise the empty list after disabling would prove
    // nothing about disabling.
    item->setEnabled(true);
    EXPECT_EQ(item->candidates().size(), 2);
    item->setEnabled(false);
    EXPECT_TRUE(item->candidates().isEmpty());
    EXPECT_EQ(item->lockPoint().position, QPointF(12.5, 7.0));
    EXPECT_EQ(item->lockPoint().type, 2);
    EXPECT_EQ(item->trackingPoint().position, QPointF(3.0, 4.0));
    EXPECT_EQ(item->trackingPoint().type, 1);
    EXPECT_DOUBLE_EQ(item->edgeLevel(), 42.0);
}

TEST_F(CandidatesItem, TypesAboveFourAreStoredAsZero)
{
    item->setLockpoint(LockPoint(QPointF(1, 1), 3));
    EXPECT_EQ(item->lockPoint().type, 3);
    // The fields are set directly because the constructor would already turn 7 into 0. This way it
    // is setLockpoint() and addCandidate() that have to do it.
    LockPoint seven;
    seven.position = QPointF(2, 2);
    seven.type = 7;
    item->setLockpoint(seven);
    EXPECT_EQ(item->lockPoint().type, 0);

    // A type-0 candidate stays in the list and can be hit.
    item->addCandidate(seven);
    // The first candidate is at plot position (2, 2), in the bottom left corner, so the press at
    // the centre can only hit this one.
    item->addCandidate(LockPoint(toPlot(centre()), 0));
    ASSERT_EQ(item->candidates().size(), 2);
    EXPECT_EQ(item->candidates().at(0).type, 0);
    QSignalSpy changed(item, &Item::lockpointChanged);
    // The reported type 0 is also what a press on empty canvas gives; the consumed press is what
    // shows that the candidate was hit.
    EXPECT_TRUE(press(centre()));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toList().at(2).toInt(), 0);
}

TEST_F(CandidatesItem, HoverPrefersTheLockPoint)
{
    // The candidate is four pixels right of the lock point and the mouse goes midway, two pixels
    // from each, so distance cannot decide between them.
    addAtCanvas(centre() + QPointF(4, 0), 1);
    item->setLockpoint(LockPoint(toPlot(centre()), 2));
    move(item, canvas(), centre() + QPointF(2, 0));
    EXPECT_TRUE(item->lockPointHovered());
    EXPECT_FALSE(item->candidates().at(0).hovered);

    // Off the lock point but on the candidate.
    item->setLockpoint(LockPoint(toPlot(centre() + QPointF(-30, 0)), 2));
    // The mouse is now 35 pixels from the lock point and one pixel from the candidate.
    move(item, canvas(), centre() + QPointF(5, 0));
    EXPECT_FALSE(item->lockPointHovered());
    EXPECT_TRUE(item->candidates().at(0).hovered);

    // A move with a held button changes no hover.
    move(item, canvas(), centre() + QPointF(200, 100), Qt::RightButton);
    EXPECT_TRUE(item->candidates().at(0).hovered);

    // After leaving, an update clears the flags without hovering anew.
    leave(item, canvas());
    // The update has no mouse position on the canvas to work with any more, although the candidate
    // is where it was when hovered.
    item->updateHover();
    EXPECT_FALSE(item->candidates().at(0).hovered);
}

TEST_F(CandidatesItem, PickingDisabledLetsEverythingPass)
{
    addAtCanvas(centre(), 1);
    press(centre() + QPointF(100, 0));
    EXPECT_TRUE(item->isDraggingEdgeLevel());
    // Picking is switched off in the middle of a drag, which must end at once without waiting for
    // a release.
    item->setPickingEnabled(false);
    EXPECT_FALSE(item->isDraggingEdgeLevel());
    QSignalSpy changed(item, &Item::lockpointChanged);
    EXPECT_FALSE(press(centre()));
    EXPECT_FALSE(mouse(item, canvas(), QEvent::MouseButtonDblClick, centre()));
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(CandidatesItem, RepaintRule)
{
    // The signal asks somebody else to repaint. It is due once per real change, and only if
    // neither the plot nor the item repaints by itself, so the count goes 1, 1, 2 and then stays
    // at 2.
    QSignalSpy needed(item, &Item::itemNeedsReplotting);
    item->setReplotImmediately(false);
    item->setEdgeLevel(3.0);
    EXPECT_EQ(needed.size(), 1);
    item->setShowEdgeLevelLine(true); // unchanged: nothing
    EXPECT_EQ(needed.size(), 1);
    item->setShowEdgeLevelLine(false);
    EXPECT_EQ(needed.size(), 2);

    // A plot that replots by itself needs nothing more.
    plot->setAutoReplot(true);
    item->setEdgeLevel(4.0);
    EXPECT_EQ(needed.size(), 2);
    // Switched off again so that the last step depends on the item's own immediate replot alone.
    plot->setAutoReplot(false);

    item->setReplotImmediately(true);
    item->setEdgeLevel(5.0);
    EXPECT_EQ(needed.size(), 2);
}

TEST(LineRectIntersection, LiesOnTheBorderAndOnTheLineThroughTheCentre)
{
    // The fixed seed gives the same rectangles and points in every run, so the round shown in a
    // failure identifies the case.
    QRandomGenerator random(20261217);
    const auto uniform = [&](double lo, double hi) { return lo + random.generateDouble() * (hi - lo); };
    for (int round = 0; round < 5000; ++round) {
        const QRectF rect(uniform(-500, 500), uniform(-500, 500), uniform(1, 800), uniform(1, 800));
        QPointF point;
        // The remainder by 4 selects the kind of point. For the two straight kinds the remainder
        // by 8 selects the side: round 1 is above and round 5 below, round 2 is left and round 6
        // right.
        switch (round % 4) {
        case 0: // anywhere outside
            // Drawn again until the point is outside. The range is much wider than the largest
            // rectangle, so few attempts are needed.
            do {
                point = QPointF(uniform(-3000, 3000), uniform(-3000, 3000));
            } while (rect.contains(point));
            break;
        case 1: // straight above or below the centre: a vertical line
            point = QPointF(rect.center().x(), round % 8 == 1 ? rect.top() - uniform(1, 900)
                                                                : rect.bottom() + uniform(1, 900));
            break;
        case 2: // level with the centre: a horizontal line
            point = QPointF(round % 8 == 2 ? rect.left() - uniform(1, 900) : rect.right() + uniform(1, 900),
                            rect.center().y());
            break;
        default: // just outside a side
            // As little as a thousandth from the border, where the point and its intersection
            // nearly coincide.
            point = QPointF(rect.right() + uniform(0.001, 2), uniform(rect.top(), rect.bottom()));
            break;
        }
        SCOPED_TRACE(round);
        QPointF result;
        ASSERT_NO_THROW(result = Item::lineRectIntersection(rect, point));
        // Rounding errors grow with the coordinates, so the tolerance follows the longer side: for
        // 800 it is 8e-7.
        const double scale = std::max(rect.width(), rect.height());
        const double eps = 1e-9 * scale;
        // Being level with one side is not enough, since a point on that side's extension would
        // pass too. The four bounds below exclude it.
        const bool onVertical = std::abs(result.x() - rect.left()) <= eps || std::abs(result.x() - rect.right()) <= eps;
        const bool onHorizontal = std::abs(result.y() - rect.top()) <= eps || std::abs(result.y() - rect.bottom()) <= eps;
        EXPECT_TRUE(onVertical || onHorizontal);
        EXPECT_GE(result.x(), rect.left() - eps);
        EXPECT_LE(result.x(), rect.right() + eps);
        EXPECT_GE(result.y(), rect.top() - eps);
        EXPECT_LE(result.y(), rect.bottom() + eps);
        // On the line from the centre through the point, between the two.
        const QPointF toResult = result - rect.center();
        const QPointF toPoint = point - rect.center();
        // The cross product divided by the length of toPoint is the distance of the result from
        // the line. The dot product then excludes the border point on the opposite side of the
        // centre, which lies on the same line.
        const double cross = toResult.x() * toPoint.y() - toResult.y() * toPoint.x();
        EXPECT_NEAR(cross / std::hypot(toPoint.x(), toPoint.y()), 0.0, 1e-6 * scale);
        EXPECT_GE(QPointF::dotProduct(toResult, toPoint), 0.0);
    }
}

TEST(LineRectIntersection, NoBorderPointRaises)
{
    // The centre itself has no direction.
    const QRectF rect(0, 0, 10, 10);
    // Caught by hand because the message is checked as well as the type.
    try {
        Item::lineRectIntersection(rect, rect.center());
        FAIL() << "no error raised";
    } catch (const std::out_of_range &error) {
        EXPECT_STREQ(error.what(), "Cannot find intersecting point");
    }
}

// Lets the item draw itself straight into an image, so that single pixels can be examined without
// axes, grid or window around them.
class CandidatesItemImage : public CandidatesItem
{
protected:
    QImage render()
    {
        // The image has the size of the canvas and uses the plot's own maps, so a canvas position
        // is also the pixel position. Whatever the item leaves out stays black.
        QImage image(canvas()->size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        const QRectF rect(QPointF(0, 0), QSizeF(canvas()->size()));
        item->draw(&painter, plot->canvasMap(QwtPlot::xBottom), plot->canvasMap(QwtPlot::yLeft), rect);
        painter.end();
        return image;
    }
    // Accepts a strong red with little green and some blue. Black fails on red, and grey or white
    // fails on green.
    static bool isMarker(QRgb pixel)
    {
        return qRed(pixel) > 120 && qGreen(pixel) < 60 && qBlue(pixel) > 20 && qBlue(pixel) < 110;
    }
    // A marker pixel within two pixels of (x, y).
    static bool markerNear(const QImage &image, int x, int y)
    {
        // Searches 25 pixels to allow for rounding and soft edges. The position must be at least
        // two pixels inside the image, as pixel() needs valid coordinates.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (isMarker(image.pixel(x + dx, y + dy)))
                    return true;
        return false;
    }
};

TEST_F(CandidatesItemImage, RingAtTheLockPointArrowInsideTheEdge)
{
    // With the line hidden and no candidates added, the lock point and the tracking point are all
    // there is to draw.
    item->setShowEdgeLevelLine(false);
    const QPointF ringAt = centre();
    item->setLockpoint(LockPoint(toPlot(ringAt), 1));
    // A tracking point far to the right of the canvas, level with the centre.
    item->setLockTrackingPoint(LockPoint(toPlot(QPointF(canvas()->width() * 5.0, centre().y())), 1));
    const QImage image = render();

    // The ring: radius about 15 around the lock point, empty inside.
    const int cx = qRound(ringAt.x());
    const int cy = qRound(ringAt.y());
    EXPECT_TRUE(markerNear(image, cx + 15, cy));
    EXPECT_TRUE(markerNear(image, cx - 15, cy));
    EXPECT_TRUE(markerNear(image, cx, cy - 15));
    EXPECT_TRUE(markerNear(image, cx, cy + 15));
    // The furthest pixel searched is (7, 7) from the centre, about ten away and well inside the
    // ring.
    EXPECT_FALSE(markerNear(image, cx + 5, cy + 5));

    // A lock point of type 7 is stored as type 0 and no longer drawn.
    LockPoint seven;
    seven.position = toPlot(ringAt);
    seven.type = 7;
    item->setLockpoint(seven);
    const QImage withoutRing = render();
    EXPECT_FALSE(markerNear(withoutRing, cx + 15, cy));
    EXPECT_FALSE(markerNear(withoutRing, cx, cy - 15));

    // The arrow: its tip 10 pixels inside the right edge, nothing of it
    // closer to the edge, and its body to the left of the tip.
    const int tipX = canvas()->width() - 10;
    // Only columns more than 40 right of the centre are scanned, which leaves out the ring of
    // radius 15. If no arrow is found the value stays -1 and the comparison with tipX fails.
    int rightmost = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = cy - 30; y <= cy + 30; ++y)
            if (x > cx + 40 && isMarker(image.pixel(x, y)))
                rightmost = std::max(rightmost, x);
    EXPECT_NEAR(rightmost, tipX, 2);
    // Two samples on the middle row, 8 and 16 pixels behind the tip, show that the body extends to
    // the left and that the arrow points right.
    EXPECT_TRUE(isMarker(image.pixel(tipX - 8, cy)));
    EXPECT_TRUE(isMarker(image.pixel(tipX - 16, cy)));
}

TEST_F(CandidatesItemImage, TrackingPointInsideDrawsArcsAndTypeZeroNothing)
{
    item->setShowEdgeLevelLine(false);
    const QPointF at = centre();
    item->addCandidate(LockPoint(toPlot(at + QPointF(-80, 0)), 0));
    // The same kind of point as in the arrow test, but within the canvas, so its place is marked
    // directly and no arrow is needed.
    item->setLockTrackingPoint(LockPoint(toPlot(at), 2));
    const QImage image = render();
    const int cx = qRound(at.x());
    const int cy = qRound(at.y());
    // Arcs to the right and left (radius 19.5), none above or below.
    EXPECT_TRUE(markerNear(image, cx + 19, cy));
    EXPECT_TRUE(markerNear(image, cx - 19, cy));
    EXPECT_FALSE(markerNear(image, cx, cy - 19));
    EXPECT_FALSE(markerNear(image, cx, cy + 19));
    // The type-0 candidate leaves its place black.
    for (int dx = -10; dx <= 10; ++dx)
        EXPECT_EQ(image.pixel(cx - 80 + dx, cy), qRgb(0, 0, 0));

    // A candidate of type 1 is drawn: grey at its centre.
    item->addCandidate(LockPoint(toPlot(at + QPointF(80, 0)), 1));
    const QImage withCandidate = render();
    // Sampled five pixels above the centre. Any colour but black proves that the candidate was
    // drawn; the exact shade is left open.
    EXPECT_NE(withCandidate.pixel(cx + 80, cy - 5), qRgb(0, 0, 0));
}

} // namespace
