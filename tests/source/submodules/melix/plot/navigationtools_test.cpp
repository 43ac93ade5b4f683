// The mouse tools of a plot: wheel magnifier, right-button panner,
// rubber-band zoomer and the value marker, driven by synthetic events on a
// shown plot.

#include "plottestsupport.h"

#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/melixqwtplotcurveadapter.h>
#include <MelixPlot/melixqwtplotmagnifier.h>
#include <MelixPlot/melixqwtplotmarker.h>
#include <MelixPlot/melixqwtplotmarkeradapter.h>
#include <MelixPlot/melixqwtplotpanner.h>
#include <MelixPlot/melixqwtplotzoomer.h>

#include <QSignalSpy>
#include <QWheelEvent>

#include <qwt_picker.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_picker.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>

#include <cmath>
#include <vector>

namespace {

struct Range
{
    double lower;
    double upper;
};

// Reads the scale division the plot is using now. A range set with setAxisScale() only shows up
// here after the axes were updated, which is why the tests call replot() before they read.
Range rangeOf(const QwtPlot &plot, int axis)
{
    const QwtScaleDiv &div = plot.axisScaleDiv(axis);
    return {div.lowerBound(), div.upperBound()};
}

// A shown plot with both visible axes at 0...100.
struct ShownPlot : public ::testing::Test
{
    MelixPlot plot{nullptr};

    // The pixel conversions and the synthetic events need a canvas with its final layout, so the
    // window has to be exposed and the pending events handled before a test starts. If the ASSERT
    // fails, GoogleTest skips the test body.
    void SetUp() override
    {
        plot.resize(640, 480);
        plot.setAxisScale(QwtPlot::xBottom, 0, 100);
        plot.setAxisScale(QwtPlot::yLeft, 0, 100);
        plot.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
        plot.replot();
        QApplication::processEvents();
    }

    QWidget *canvas() { return plot.canvas(); }

    // The delta is in eighths of a degree, as in Qt, so 120 is one notch of a common wheel. The
    // pixel delta stays null, which leaves the angle as the only input. sendEvent() delivers at
    // once, so the result can be read right after the call.
    void wheel(const QPoint &pos, int delta)
    {
        QWheelEvent event(QPointF(pos), QPointF(canvas()->mapToGlobal(pos)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas(), &event);
    }

    // Follows Qt's convention: button is the one that changed, buttons is the state after the
    // event. A press therefore names its button in both, a move has NoButton in the first, and a
    // release no longer lists the button in the second.
    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, const QPoint &pos,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, pos, canvas()->mapToGlobal(pos), button, buttons, modifiers);
        QApplication::sendEvent(canvas(), &event);
    }

    // Sends a stop halfway before the end point, so the tools see a real movement and not a single
    // jump. The modifiers are held from press to release.
    void leftDrag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from, modifiers);
        mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, (from + to) / 2, modifiers);
        mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to, modifiers);
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to, modifiers);
    }

    // Rounds to whole pixels, so converting the result back gives a value near x and y but seldom
    // exactly them. Tests that use it allow a tolerance or read the value back with
    // invTransform().
    QPoint pixelOf(double x, double y)
    {
        return QPoint(qRound(plot.transform(QwtPlot::xBottom, x)), qRound(plot.transform(QwtPlot::yLeft, y)));
    }
};

TEST_F(ShownPlot, ToolsExistOnceAndTheRubberBandPenIsTheZoomers)
{
    MelixQwtPlotAdapter *adapter = plot.plotAdapter();
    MelixQwtPlotPanner *panner = adapter->panner();
    ASSERT_NE(panner, nullptr);
    ASSERT_NE(adapter->magnifier(), nullptr);
    ASSERT_NE(adapter->zoomer(), nullptr);
    ASSERT_NE(adapter->marker(), nullptr);
    // A repeated call must keep the existing tools: the panner pointer stays the same, and the
    // child counts below would show a second set, which would handle each event twice.
    adapter->createInteractionTools();
    EXPECT_EQ(adapter->panner(), panner);
    EXPECT_EQ(adapter->findChildren<MelixQwtPlotPanner *>().size(), 1);
    EXPECT_EQ(adapter->findChildren<MelixQwtPlotZoomer *>().size(), 1);

    const QPen pen(Qt::green, 2, Qt::DotLine);
    adapter->setRubberBandPen(pen);
    EXPECT_EQ(adapter->zoomer()->picker()->rubberBandPen(), pen);

    // An adapter around a plain QwtPlot has no zoomer until tools are created for it, so the pen
    // setter has to cope with a null zoomer.
    QwtPlot bare;
    MelixQwtPlotAdapter bareAdapter(&bare);
    EXPECT_EQ(bareAdapter.zoomer(), nullptr);
    bareAdapter.setRubberBandPen(pen); // nothing to set, nothing happens

    QwtPlotMarker *marker = adapter->marker()->marker();
    EXPECT_FALSE(marker->isVisible());
    EXPECT_EQ(marker->lineStyle(), QwtPlotMarker::VLine);
    // This is the position of a marker that has not been moved yet. A later test compares with the
    // same number to show that a call left the marker where it was.
    EXPECT_DOUBLE_EQ(marker->xValue(), 6.283185307179586);
    EXPECT_EQ(marker->linePen().color(), QColor(Qt::red));
    EXPECT_EQ(marker->linePen().style(), Qt::DashDotLine);
    EXPECT_EQ(adapter->findChildren<MelixQwtPlotMarkerAdapter *>().size(), 0)
        << "the marker's adapter is not listed among the plot's adapters";
}

// Each notch forward multiplies the axis width by 0.9 and each notch back divides by it, with the
// value under the pointer held in place. From 0...100 about 50, one notch gives 5...95, two give a
// factor of 0.81 and 9.5...90.5, and one back gives a width of 111.11.
TEST_F(ShownPlot, WheelZoomsAboutThePointerByNinetyPercentPerNotch)
{
    const struct
    {
        int delta;
        double factor;
        Range approx;
    } cases[] = {{120, 0.9, {5, 95}}, {-120, 1 / 0.9, {-5.5556, 105.5556}}, {240, 0.81, {9.5, 90.5}}};
    for (const auto &c : cases) {
        // Each case starts from 0...100 again; otherwise the factors of the cases would multiply
        // up.
        plot.setAxisScale(QwtPlot::xBottom, 0, 100);
        plot.setAxisScale(QwtPlot::yLeft, 0, 100);
        plot.replot();
        const QPoint pos = pixelOf(50, 50);
        // The centre is read back from the rounded pixel, since the wheel event carries that pixel
        // and not the value 50.
        const double cx = plot.invTransform(QwtPlot::xBottom, pos.x());
        const double cy = plot.invTransform(QwtPlot::yLeft, pos.y());
        // The spies are created after the scales were reset, so they count only what the wheel
        // event causes.
        QSignalSpy started(plot.plotAdapter(), &MelixQwtPlotAdapter::zoomPanStarted);
        QSignalSpy changed(plot.plotAdapter(), &MelixQwtPlotAdapter::axisScaleChanged);
        wheel(pos, c.delta);
        const Range x = rangeOf(plot, QwtPlot::xBottom);
        const Range y = rangeOf(plot, QwtPlot::yLeft);
        // The pointer's value is taken per axis after the axes before it
        // changed (and with them the canvas layout), so the centre is only
        // close to the one read here; the new width is exact.
        EXPECT_NEAR(x.upper - x.lower, 100.0 * c.factor, 1e-9);
        EXPECT_NEAR(y.upper - y.lower, 100.0 * c.factor, 1e-9);
        // Zooming about cx moves the lower bound from 0 to cx - (cx - 0) * factor: with cx = 50
        // and 0.9 that is 5.
        EXPECT_NEAR(x.lower, cx - cx * c.factor, 0.2);
        EXPECT_NEAR(y.lower, cy - cy * c.factor, 0.2);
        EXPECT_NEAR(x.lower, c.approx.lower, 0.2);
        EXPECT_NEAR(x.upper, c.approx.upper, 0.2);
        EXPECT_EQ(started.count(), 2) << "once per visible axis";
        EXPECT_EQ(changed.count(), 2) << "scales change through setAxisScaleAndSave";
    }
}

// A delta of 60 is less than a full notch of 120 and leaves the bounds as they are. The event
// still counts as a zoom: it is announced, and the x axis goes from auto scaling to a fixed range,
// while the y axis keeps auto scaling.
TEST_F(ShownPlot, HalfANotchKeepsTheRangeButEndsXAutoScaling)
{
    plot.setAxisAutoScale(QwtPlot::xBottom, true);
    plot.setAxisAutoScale(QwtPlot::yLeft, true);
    plot.replot();
    const Range before = rangeOf(plot, QwtPlot::xBottom);
    QSignalSpy started(plot.plotAdapter(), &MelixQwtPlotAdapter::zoomPanStarted);
    wheel(QPoint(100, 100), 60);
    const Range after = rangeOf(plot, QwtPlot::xBottom);
    EXPECT_DOUBLE_EQ(after.lower, before.lower);
    EXPECT_DOUBLE_EQ(after.upper, before.upper);
    EXPECT_FALSE(plot.axisAutoScale(QwtPlot::xBottom));
    EXPECT_TRUE(plot.axisAutoScale(QwtPlot::yLeft));
    EXPECT_GE(started.count(), 1);

    // With the magnifier off, a full notch has to leave the upper bound at 100; an enabled one
    // would have narrowed the range.
    plot.plotAdapter()->magnifier()->setEnabled(false);
    plot.setAxisScale(QwtPlot::xBottom, 0, 100);
    plot.replot();
    wheel(QPoint(100, 100), 120);
    EXPECT_DOUBLE_EQ(rangeOf(plot, QwtPlot::xBottom).upper, 100.0);
}

// The value under the pointer travels with it: dragging from 50 to 40 shifts the x range by +10,
// to 10...110. The bounds are only as exact as the pixel rounding, but the width must not change.
TEST_F(ShownPlot, RightDragPansWithThePointerAndAnotherButtonStopsIt)
{
    MelixQwtPlotPanner *panner = plot.plotAdapter()->panner();
    const QPoint start = pixelOf(50, 50);
    const QPoint end = pixelOf(40, 50);
    mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, start);
    EXPECT_TRUE(panner->isDragging());
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, end);
    const Range x = rangeOf(plot, QwtPlot::xBottom);
    EXPECT_NEAR(x.lower, 10.0, 0.5);
    EXPECT_NEAR(x.upper, 110.0, 0.5);
    EXPECT_NEAR(x.upper - x.lower, 100.0, 1e-6);

    // A move that reports the left button as well ends the drag. The pointer is now at 30, yet the
    // range stays where the previous move had put it.
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton | Qt::LeftButton, pixelOf(30, 50));
    EXPECT_FALSE(panner->isDragging());
    EXPECT_DOUBLE_EQ(rangeOf(plot, QwtPlot::xBottom).lower, x.lower);
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, pixelOf(30, 50));
}

// The move goes 10 pixels across and 20 down, so both axes are affected. The option protects the y
// axis only: x loses its auto scaling in both rounds.
TEST_F(ShownPlot, PanningKeepsYAutoScaleOnlyWhenAsked)
{
    for (bool keep : {false, true}) {
        // Switched on anew in each round, because the first round, with keep off, ends it.
        plot.setAxisAutoScale(QwtPlot::yLeft, true);
        plot.replot();
        plot.plotAdapter()->panner()->setKeepYAxisAutoScale(keep);
        mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(100, 100));
        mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(110, 120));
        mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(110, 120));
        EXPECT_EQ(plot.axisAutoScale(QwtPlot::yLeft), keep);
        EXPECT_FALSE(plot.axisAutoScale(QwtPlot::xBottom));
    }
}

// The band must exceed 5 pixels in both directions. 5 x 30 and 30 x 5 are each too thin on one
// side and are ignored, while 6 x 6 is the smallest square that zooms.
TEST_F(ShownPlot, AFivePixelBandDoesNothingSixBySixZooms)
{
    leftDrag(QPoint(100, 100), QPoint(105, 130));
    EXPECT_DOUBLE_EQ(rangeOf(plot, QwtPlot::xBottom).upper, 100.0);
    leftDrag(QPoint(100, 100), QPoint(130, 105));
    EXPECT_DOUBLE_EQ(rangeOf(plot, QwtPlot::xBottom).upper, 100.0);

    // The expected bounds have to be read before the drag, since the zoom changes the mapping.
    // Pixel rows count downwards, so row 100 gives the upper y bound and row 106 the lower one.
    const double x0 = plot.invTransform(QwtPlot::xBottom, 100);
    const double x1 = plot.invTransform(QwtPlot::xBottom, 106);
    const double yTop = plot.invTransform(QwtPlot::yLeft, 100);
    const double yBottom = plot.invTransform(QwtPlot::yLeft, 106);
    leftDrag(QPoint(100, 100), QPoint(106, 106));
    const Range x = rangeOf(plot, QwtPlot::xBottom);
    const Range y = rangeOf(plot, QwtPlot::yLeft);
    // The y axis is zoomed first; the x axis is read through the canvas map
    // of that moment, so the x bounds are close to the ones read here.
    EXPECT_NEAR(y.lower, yBottom, 1e-9);
    EXPECT_NEAR(y.upper, yTop, 1e-9);
    EXPECT_NEAR(x.lower, x0, 0.3);
    EXPECT_NEAR(x.upper, x1, 0.3);
    // Six pixels of a canvas roughly 600 wide are about one unit of the 0...100 range, so a width
    // below 2 shows that the small band really was used.
    EXPECT_LT(x.upper - x.lower, 2.0);
}

// A drag down to the right zooms in, and one up to the left goes back one step. The history holds
// five ranges: the sixth zoom pushes out before[0], so five steps back end at before[1] and a
// further one finds nothing to restore.
TEST_F(ShownPlot, SixZoomsInAndSixOutRestoreTheLastFiveRanges)
{
    std::vector<Range> before;
    for (int i = 0; i < 6; ++i) {
        before.push_back(rangeOf(plot, QwtPlot::xBottom));
        leftDrag(QPoint(60, 60), QPoint(300, 300));
        // Each zoom must really narrow the axis, or the ranges stored in before would repeat and
        // the way back would prove nothing.
        ASSERT_LT(rangeOf(plot, QwtPlot::xBottom).upper - rangeOf(plot, QwtPlot::xBottom).lower,
                  before.back().upper - before.back().lower);
    }
    // The first step back restores the range from before the sixth zoom, which is before[5]; the
    // index then runs down to 1.
    for (int i = 5; i >= 1; --i) {
        leftDrag(QPoint(300, 300), QPoint(60, 60));
        const Range x = rangeOf(plot, QwtPlot::xBottom);
        EXPECT_DOUBLE_EQ(x.lower, before[i].lower) << i;
        EXPECT_DOUBLE_EQ(x.upper, before[i].upper) << i;
    }
    leftDrag(QPoint(300, 300), QPoint(60, 60));
    EXPECT_DOUBLE_EQ(rangeOf(plot, QwtPlot::xBottom).lower, before[1].lower) << "the sixth does nothing";
    EXPECT_DOUBLE_EQ(rangeOf(plot, QwtPlot::xBottom).upper, before[1].upper);
}

// The curve reaches y = 1000. The zoom leaves the y axis auto scaling, so the next replot covers
// the whole curve again, while the x axis keeps the fixed range of the zoom.
TEST_F(ShownPlot, AnAutoScaledYAxisStillAutoScalesAfterAZoom)
{
    auto *curve = new QwtPlotCurve(QStringLiteral("c"));
    curve->setSamples(QVector<QPointF>{{0, 0}, {100, 1000}});
    curve->attach(&plot);
    plot.setAxisAutoScale(QwtPlot::yLeft, true);
    plot.replot();
    leftDrag(QPoint(60, 60), QPoint(300, 300));
    EXPECT_TRUE(plot.axisAutoScale(QwtPlot::yLeft));
    EXPECT_FALSE(plot.axisAutoScale(QwtPlot::xBottom));
    plot.replot();
    EXPECT_GE(rangeOf(plot, QwtPlot::yLeft).upper, 1000.0);
}

TEST_F(ShownPlot, ZoomModifiersAndDisablingTheZoomer)
{
    MelixQwtPlotZoomer *zoomer = plot.plotAdapter()->zoomer();
    zoomer->setZoomOption(true);
    EXPECT_TRUE(zoomer->zoomOption());
    // Once a modifier is set, the band needs it: the same drag is sent first without Control, then
    // with it, and only the second may change the range.
    zoomer->setZoomModifiers(Qt::ControlModifier);
    leftDrag(QPoint(60, 60), QPoint(300, 300));
    EXPECT_DOUBLE_EQ(rangeOf(plot, QwtPlot::xBottom).upper, 100.0) << "the plain drag no longer zooms";
    leftDrag(QPoint(60, 60), QPoint(300, 300), Qt::ControlModifier);
    EXPECT_LT(rangeOf(plot, QwtPlot::xBottom).upper, 100.0);

    const Range zoomed = rangeOf(plot, QwtPlot::xBottom);
    // Repeats the drag that has just zoomed, so the disabled zoomer is the only reason the range
    // can stay unchanged.
    zoomer->setEnabled(false);
    leftDrag(QPoint(60, 60), QPoint(300, 300), Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(rangeOf(plot, QwtPlot::xBottom).upper, zoomed.upper);
}

// --- the value marker ------------------------------------------------------

struct CurveCase
{
    const char *name;
    QVector<QPointF> samples;
};

// The sample sets cover different searches: a long curve from 0 to 999.9 with a step just over 1,
// a short one starting at 100, a single sample, and five samples that share x = 3.
std::vector<CurveCase> curveTable()
{
    QVector<QPointF> thousand;
    for (int i = 0; i < 1000; ++i)
        thousand.append(QPointF(i * 999.9 / 999.0, std::sin(i * 0.01) * 10.0 + i));
    QVector<QPointF> ten;
    for (int i = 0; i < 10; ++i)
        ten.append(QPointF(100 + i, (100 + i) * 0.5));
    QVector<QPointF> constant;
    for (int i = 0; i < 5; ++i)
        constant.append(QPointF(3.0, i * 1.25));
    return {{"Thousand", thousand}, {"Ten", ten}, {"One", {QPointF(5.0, 42.0)}}, {"Constant", constant}};
}

// The label the marker should show for one curve, by a plain scan.
QString expectedLabel(const CurveCase &c, double x)
{
    double minX = c.samples.first().x();
    double maxX = minX;
    for (const QPointF &p : c.samples) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
    }
    QString text = QString::fromLatin1(c.name) + QStringLiteral(":    ");
    // Outside the curve's own x range the label keeps the name but shows no value. The bounds
    // themselves count as inside, so the single sample at 5 is found at exactly x = 5.
    if (x >= minX && x <= maxX) {
        int best = 0;
        for (int i = 1; i < c.samples.size(); ++i) {
            // The strict comparison keeps the first of several equally near samples. At x = 3 the
            // constant curve therefore expects its first y, 0.000000.
            if (std::abs(c.samples[i].x() - x) < std::abs(c.samples[best].x() - x))
                best = i;
        }
        text += QString::number(c.samples[best].y(), 'f', 6);
    }
    return text + QLatin1Char('\n');
}

TEST(PlotMarker, LabelShowsTheNearestSampleOfEachCurve)
{
    // The positions fall before, on, between and after the samples. For the ten-sample curve,
    // 104.6 is nearest to 105, so the label shows 52.500000, and 250.05 lies past its end.
    const double xs[] = {-1.0, 0.0, 0.4, 3.0, 5.0, 104.6, 108.9, 250.05, 500.0, 999.9, 1200.0};
    for (const CurveCase &c : curveTable()) {
        MelixPlot plot(nullptr);
        auto *curve = new QwtPlotCurve(QString::fromLatin1(c.name));
        curve->setSamples(c.samples);
        curve->attach(&plot);
        new MelixQwtPlotCurveAdapter(curve);
        MelixQwtPlotMarker *marker = plot.plotAdapter()->marker();
        // The marker knows only the curves it has collected, so this has to come before
        // replotMarker(); without it the label would stay empty.
        marker->findPlotCurves(true);
        for (double x : xs) {
            marker->replotMarker(QPointF(x, 0.0));
            EXPECT_EQ(marker->marker()->label().text(), expectedLabel(c, x)) << c.name << " at " << x;
            EXPECT_DOUBLE_EQ(marker->marker()->xValue(), x);
        }
    }
}

TEST(PlotMarker, LabelListsVisibleCurvesAndKeepsToTheRoomierSide)
{
    MelixPlot plot(nullptr);
    const std::vector<CurveCase> table = curveTable();
    QList<MelixQwtPlotCurveAdapter *> adapters;
    for (int i = 0; i < 2; ++i) {
        auto *curve = new QwtPlotCurve(QString::fromLatin1(table[i].name));
        curve->setSamples(table[i].samples);
        curve->attach(&plot);
        adapters.append(new MelixQwtPlotCurveAdapter(curve));
    }
    MelixQwtPlotMarker *marker = plot.plotAdapter()->marker();
    // Curves are found when a drag starts: none yet, so the marker stays.
    marker->replotMarker(QPointF(105.0, 0.0));
    EXPECT_TRUE(marker->marker()->label().text().isEmpty());
    EXPECT_DOUBLE_EQ(marker->marker()->xValue(), 6.283185307179586);

    // Collecting the curves is what lets the same call, at the same position, now move the marker
    // and fill the label. The lines follow the order in which the curves were attached.
    marker->findPlotCurves(true);
    marker->replotMarker(QPointF(105.0, 0.0));
    EXPECT_EQ(marker->marker()->label().text(), expectedLabel(table[0], 105.0) + expectedLabel(table[1], 105.0));
    // The last curve (ten samples) is at sample 5 of 10: not less than half.
    EXPECT_EQ(marker->marker()->labelAlignment(), Qt::AlignLeft | Qt::AlignBottom);
    // 101 is sample 1 of 10, in the left half of the last curve, so the label moves to the right
    // of the line, where there is more room.
    marker->replotMarker(QPointF(101.0, 0.0));
    EXPECT_EQ(marker->marker()->labelAlignment(), Qt::AlignRight | Qt::AlignBottom);
    marker->replotMarker(QPointF(50.0, 0.0));
    EXPECT_EQ(marker->marker()->labelAlignment(), Qt::AlignRight | Qt::AlignBottom) << "left of the data";

    // Visibility is looked at on each replotMarker() call: the hidden curve drops out of the label
    // without the curves being collected again.
    adapters[1]->setVisible(false);
    marker->replotMarker(QPointF(105.0, 0.0));
    EXPECT_EQ(marker->marker()->label().text(), expectedLabel(table[0], 105.0));
}

// The marker stops where the drag ends, near 74, while the label shows the nearest sample, 75, and
// not a value interpolated on the line. The tolerance covers the pixel rounding of the end point.
TEST_F(ShownPlot, ShiftDragMovesTheMarker)
{
    auto *curve = new QwtPlotCurve(QStringLiteral("Line"));
    curve->setSamples(QVector<QPointF>{{0, 0}, {25, 25}, {50, 50}, {75, 75}, {100, 100}});
    curve->attach(&plot);
    new MelixQwtPlotCurveAdapter(curve);
    MelixQwtPlotMarker *marker = plot.plotAdapter()->marker();
    // There is no findPlotCurves() call here, because the start of the drag collects the curves.
    // The marker only has to be enabled first.
    marker->setEnabled(true);
    leftDrag(pixelOf(20, 50), pixelOf(74, 50), Qt::ShiftModifier);
    EXPECT_NEAR(marker->marker()->xValue(), 74.0, 0.5);
    EXPECT_EQ(marker->marker()->label().text(), QStringLiteral("Line:    75.000000\n"));
    EXPECT_DOUBLE_EQ(rangeOf(plot, QwtPlot::xBottom).upper, 100.0) << "a marker drag does not zoom";
}

// The last position is shared between the markers of different plots. Disabling the first marker
// at 321 leaves that position behind, and the second one takes it up when it becomes visible,
// although the two plots have no connection here.
TEST(PlotMarker, AnotherPlotsMarkerStartsWhereTheFirstWasDisabled)
{
    auto makeCurve = [](QwtPlot *plot) {
        auto *curve = new QwtPlotCurve(QStringLiteral("c"));
        curve->setSamples(QVector<QPointF>{{0, 0}, {1000, 1}});
        curve->attach(plot);
        new MelixQwtPlotCurveAdapter(curve);
    };
    MelixPlot first(nullptr);
    makeCurve(&first);
    MelixQwtPlotMarker *marker = first.plotAdapter()->marker();
    marker->setEnabled(true);
    EXPECT_TRUE(marker->isVisible());
    marker->replotMarker(QPointF(321.0, 7.0));
    // setEnabled() switches the line and the picker together, whereas setVisible(), used below on
    // the second marker, changes only the line.
    marker->setEnabled(false);
    EXPECT_FALSE(marker->isVisible());
    EXPECT_FALSE(marker->picker()->isEnabled());

    MelixPlot second(nullptr);
    makeCurve(&second);
    MelixQwtPlotMarker *other = second.plotAdapter()->marker();
    other->setVisible(true);
    EXPECT_TRUE(other->isVisible());
    EXPECT_DOUBLE_EQ(other->marker()->xValue(), 321.0);
    EXPECT_TRUE(other->picker()->isEnabled()) << "setVisible leaves the picker alone";
}

// The adapter's name is its own: it is saved with the settings but not passed on as the title of
// the Qwt marker, which stays empty. Visibility, by contrast, is passed on to the marker.
TEST(PlotMarker, MarkerAdapterKeepsItsOwnNameAndDrivesVisibility)
{
    // Declared before the plot and so destroyed after it, which keeps the store in place for as
    // long as the plot's adapter may use its settings.
    plottest::IniStore store(QStringLiteral("markeradapter"));
    MelixPlot plot(nullptr);
    MelixQwtPlotMarkerAdapter *adapter = plot.plotAdapter()->marker()->markerAdapter();
    // The settings object and the group have to be set before saveSettings(), as together they
    // decide where the values go: group "m" gives the keys m/Name and m/Visible.
    adapter->setSettings(store.settings());
    adapter->setSettingsGroup(QStringLiteral("m"));
    adapter->setName(QStringLiteral("Cursor"));
    adapter->setVisible(true);
    EXPECT_TRUE(plot.plotAdapter()->marker()->isVisible());
    EXPECT_TRUE(plot.plotAdapter()->marker()->marker()->title().text().isEmpty());
    adapter->saveSettings();
    EXPECT_EQ(store.settings()->value(QStringLiteral("m/Name")).toString(), QStringLiteral("Cursor"));
    EXPECT_TRUE(store.settings()->value(QStringLiteral("m/Visible")).toBool());
    // Calls by name through the meta-object, which works only while setVisible is a slot or
    // invokable. Otherwise nothing would be called and the adapter would still be visible in the
    // next check.
    QMetaObject::invokeMethod(adapter, "setVisible", Q_ARG(bool, false));
    EXPECT_FALSE(adapter->isVisible());
}

} // namespace
