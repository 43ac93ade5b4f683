// The master Bode widget against the scripted controller serving the product
// description: the lock PIDs' curves follow the pushed settings once P, I, D,
// gain and cut-off have arrived; the output channel gives the magnitude axis
// its unit; the subscriptions use the intervals of the laser window.

#include "curvecheck.h"
#include "productdevice.h"
#include "testpeer/deadline.h"

#include <BodePlot/masterfrequencyresponse.h>
#include <BodePlot/masterplotwidget.h>

#include <MelixMain/melixsettings.h>
#include <MelixPlot/linkedaxisadapter.h>
#include <MelixPlot/melixplot.h>

#include <QListWidgetItem>

#include <qwt_text.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The trailing colon is part of the prefix, since names such as gain:p are appended directly.
const std::string pid1 = "laser1:dl:lock:pid1:";
const std::string pid2 = "laser1:dl:lock:pid2:";

class MasterPlotWidgetTest : public bodeplottest::ProductDevice
{
protected:
    // Looks the parameters up in the system's tree, which SetUp() has already built. The cut-off
    // parameter is left at its default, so a test that wants one fills it in itself before it
    // creates the widget.
    MasterCurveDescription describe(const std::string &pid, bool left)
    {
        auto p = [&](const char *name) { return find(QString::fromStdString(pid + name)); };
        MasterCurveDescription d;
        d.leftAxis = left;
        d.minFrequency = 0.1;
        d.maxFrequency = 1e5;
        d.colour = left ? QColor(180, 0, 60) : QColor(0, 100, 255);
        d.pParameter = p("gain:p");
        d.iParameter = p("gain:i");
        d.dParameter = p("gain:d");
        d.gainParameter = p("gain:all");
        d.outputChannelParameter = p("output-channel");
        return d;
    }
};

TEST_F(MasterPlotWidgetTest, CurveFollowsThePushedSettingsOnceAllHaveArrived)
{
    connectToPeer();
    MasterCurveDescription first = describe(pid1, true);
    first.cutoffParameter = find(QString::fromStdString(pid1 + "gain:i-cutoff"));
    MasterCurveDescription second = describe(pid2, false);
    // The widget gets the addresses of the descriptions. As locals are destroyed in reverse order,
    // declaring them first makes them outlive it.
    MasterPlotWidget widget(1, {&first, &second});
    widget.show();
    // Waiting for each path first makes sure that the list inspected below already contains the
    // first PID's six subscriptions.
    for (const char *name : {"gain:p", "gain:i", "gain:d", "gain:all", "gain:i-cutoff",
                             "output-channel"})
        ASSERT_TRUE(waitSubscribed(pid1 + name)) << name;
    for (const testpeer::Subscription &s : peer->subscriptions()) {
        const bool cutoff = s.path == pid1 + "gain:i-cutoff";
        // The cut-off is asked for at 0 ms, the device layer's shortest interval.
        if (cutoff)
            EXPECT_LT(s.intervalMs, 100) << s.path;
        else
            EXPECT_EQ(s.intervalMs, 100) << s.path;
    }

    _MasterPlotWidgetHandler *handler = widget.handlers().at(0);
    EXPECT_EQ(handler->axis(), 0);
    EXPECT_EQ(widget.handlers().at(1)->axis(), 1);
    const QwtPlotCurve *magnitude = handler->magnitudeAdapter()->curve();
    const QwtPlotCurve *phase = handler->phaseAdapter()->curve();

    // Each input owns one bit of arrived(): P 1, I 2, D 4, gain 8 and cut-off 16. The cut-off is
    // kept out of this table because it is pushed last, as the input that completes the set.
    const struct
    {
        const char *name;
        const char *literal;
        int bit;
    } inputs[] = {{"gain:p", "1.5", 1}, {"gain:i", "0.2", 2}, {"gain:d", "3.0", 4},
                  {"gain:all", "2.0", 8}};
    for (const auto &input : inputs) {
        pushValue(pid1 + input.name, input.literal);
        // A pushed value reaches the handler through the event loop, so the test polls for its bit
        // before it looks at the curve.
        ASSERT_TRUE(QTest::qWaitFor([&] { return handler->arrived() & input.bit; }, testpeer::kDeadlineMs));
        // The curve has to stay empty after each of the first four inputs, since drawing from a
        // partial set would show a response that nobody configured.
        EXPECT_EQ(magnitude->dataSize(), 0u);
    }
    pushValue(pid1 + "gain:i-cutoff", "50.0");
    // 31 is 1 + 2 + 4 + 8 + 16, so nothing is outstanding any more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handler->arrived() == 31; }, testpeer::kDeadlineMs));

    // Uses the frequency range from describe() with 1000 points. The curves are compared exactly,
    // so the widget must hand the model the very numbers that were pushed.
    MasterFrequencyResponse reference({0.1, 1e5, 1000, false, false});
    reference.setProportional(1.5);
    reference.setIntegral(0.2);
    reference.setDerivative(3.0);
    reference.setGain(2.0);
    reference.setCutoffFrequency(50.0);
    reference.compute();
    EXPECT_TRUE(bodeplottest::curveEquals(magnitude, reference.frequencies(),
                                          reference.magnitude(), 1000));
    EXPECT_TRUE(bodeplottest::curveEquals(phase, reference.frequencies(), reference.phase(), 1000));

    // Hiding the widget gives up the subscriptions again, the output channel's included.
    widget.hide();
    for (const char *name : {"gain:p", "gain:i", "gain:d", "gain:all", "gain:i-cutoff",
                             "output-channel"})
        EXPECT_TRUE(waitSubscribed(pid1 + name, false)) << name;
}

// A description may lack the gain and the cut-off parameter. The handler then draws with a gain of
// 1 and a cut-off of 0, as the reference model below shows.
TEST_F(MasterPlotWidgetTest, WithoutGainAndCutoffThreeInputsDraw)
{
    connectToPeer();
    MasterCurveDescription d = describe(pid2, true);
    d.gainParameter = nullptr;
    MasterPlotWidget widget(2, {&d});
    widget.show();
    _MasterPlotWidgetHandler *handler = widget.handlers().at(0);
    // Inputs without a parameter count as arrived from the start: 8 for the gain and 16 for the
    // cut-off.
    EXPECT_EQ(handler->arrived(), 8 | 16);
    for (const char *name : {"gain:p", "gain:i", "gain:d"})
        ASSERT_TRUE(waitSubscribed(pid2 + name)) << name;
    // P and D are pushed as zero on purpose: arrival is tracked by the bits and not by a value
    // differing from zero.
    pushValue(pid2 + "gain:p", "0.0");
    pushValue(pid2 + "gain:i", "1.0");
    pushValue(pid2 + "gain:d", "0.0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return handler->arrived() == 31; }, testpeer::kDeadlineMs));

    MasterFrequencyResponse reference({0.1, 1e5, 1000, false, false});
    reference.setProportional(0.0);
    reference.setIntegral(1.0);
    reference.setDerivative(0.0);
    reference.setGain(1.0);
    reference.setCutoffFrequency(0.0);
    reference.compute();
    EXPECT_TRUE(bodeplottest::curveEquals(handler->magnitudeAdapter()->curve(),
                                          reference.frequencies(), reference.magnitude(), 1000));
    // The number in the settings file's name is the widget's first argument, here 2.
    EXPECT_EQ(widget.magnitudeSettings()->fileName().section('/', -1),
              QStringLiteral("laser2_bodeplot_magnitude.ini"));
}

// Calls the handler's slots directly, so no connection to the controller is needed and the order
// of the inputs is fixed.
TEST_F(MasterPlotWidgetTest, CutoffThatIsNoNumberNeverCompletesTheCurve)
{
    MasterCurveDescription d = describe(pid1, true);
    d.gainParameter = nullptr;
    d.cutoffParameter = find(QStringLiteral("laser1:dl:lock:pid1:gain:i-cutoff"));
    MasterPlotWidget widget(1, {&d});
    _MasterPlotWidgetHandler *handler = widget.handlers().at(0);
    handler->_pSlot(1.0);
    handler->_iSlot(1.0);
    handler->_dSlot(1.0);
    handler->_iCutoffSlot(QVariant(QStringLiteral("not a number")));
    handler->_iCutoffSlot(QVariant());
    // The gain's bit 8 is set although no slot delivered it, because its parameter is null.
    // Neither the text nor the empty QVariant sets bit 16, which leaves 15.
    EXPECT_EQ(handler->arrived(), 1 | 2 | 4 | 8);
    EXPECT_EQ(handler->magnitudeAdapter()->curve()->dataSize(), 0u);

    // A text that reads as a number counts.
    handler->_iCutoffSlot(QVariant(QStringLiteral("12.5")));
    EXPECT_EQ(handler->arrived(), 31);
    // The curve is filled within the slot call that supplies the last bit, so there is no wait
    // here.
    EXPECT_EQ(handler->magnitudeAdapter()->curve()->dataSize(), 1000u);
}

TEST_F(MasterPlotWidgetTest, OutputChannelGivesTheMagnitudeUnit)
{
    connectToPeer();
    MasterCurveDescription first = describe(pid1, true);
    MasterCurveDescription second = describe(pid2, false);
    MasterPlotWidget widget(1, {&first, &second});
    widget.setLeftAxisTitles(QStringLiteral("PID 1"));
    widget.setRightAxisTitles(QStringLiteral("PID 2"));
    widget.show();
    ASSERT_TRUE(waitSubscribed(pid1 + "output-channel"));
    ASSERT_TRUE(waitSubscribed(pid2 + "output-channel"));

    // Reads the title anew on each call, because the wait loop below polls it until it changes.
    auto leftTitle = [&] { return widget.magnitudePlot()->axisTitle(QwtPlot::yLeft).text(); };
    // The channel number picks the unit: 51 gives mA/V, 31 gives none and the other four give V/V.
    const struct
    {
        const char *channel;
        const char *title;
    } cases[] = {{"51", "PID 1 Magnitude (dB mA/V)"}, {"20", "PID 1 Magnitude (dB V/V)"},
                 {"31", "PID 1 Magnitude (dB)"},      {"21", "PID 1 Magnitude (dB V/V)"},
                 {"50", "PID 1 Magnitude (dB V/V)"},  {"58", "PID 1 Magnitude (dB V/V)"}};
    for (const auto &c : cases) {
        pushValue(pid1 + "output-channel", c.channel);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return leftTitle() == QString::fromUtf8(c.title); }, 10000))
            << c.channel << ": " << leftTitle().toStdString();
    }
    // The colour and the word wrap stay; the right axis is PID 2's.
    const QwtText title = widget.magnitudePlot()->axisTitle(QwtPlot::yLeft);
    EXPECT_EQ(title.color(), QColor(180, 0, 60));
    EXPECT_TRUE(title.renderFlags() & Qt::TextWordWrap);
    // No channel has been pushed for PID 2 yet, so its title carries no unit.
    EXPECT_EQ(widget.magnitudePlot()->axisTitle(QwtPlot::yRight).text(),
              QStringLiteral("PID 2 Magnitude (dB)"));

    pushValue(pid2 + "output-channel", "51");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return widget.magnitudePlot()->axisTitle(QwtPlot::yRight).text() ==
                   QStringLiteral("PID 2 Magnitude (dB mA/V)");
        },
        10000));
    // The two axes are independent: the left one keeps the unit of channel 58, its own last value.
    EXPECT_EQ(leftTitle(), QStringLiteral("PID 1 Magnitude (dB V/V)"));

    // The items belong to the caller, so their texts are copied before they are deleted.
    const QMap<QListWidgetItem *, QwtPlotCurve *> entries = widget.exportEntries();
    QStringList texts;
    for (QListWidgetItem *item : entries.keys())
        texts << item->text();
    qDeleteAll(entries.keys());
    // The map is ordered by item address, which varies from run to run; sorting gives the
    // comparison a fixed order.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("PID 1 Magnitude (dB V/V)"),
                                  QStringLiteral("PID 1 Phase (°)"),
                                  QStringLiteral("PID 2 Magnitude (dB mA/V)"),
                                  QStringLiteral("PID 2 Phase (°)")}));
}

} // namespace
