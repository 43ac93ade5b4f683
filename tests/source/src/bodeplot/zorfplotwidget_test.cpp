// The Zorf Bode widget against the scripted controller serving the product
// description: the curve waits for all twelve settings, then equals the
// model for the pushed values; a refused capacitor number still completes the
// set; the parameters are subscribed at 100 ms while the widget is shown.

#include "curvecheck.h"
#include "logrecorder.h"
#include "productdevice.h"
#include "testpeer/deadline.h"

#include <BodePlot/zorffrequencyresponse.h>
#include <BodePlot/zorfplotwidget.h>

#include <MelixPlot/linkedaxisadapter.h>
#include <MelixMain/melixsettings.h>
#include <MelixPlot/melixplot.h>

#include <QListWidgetItem>

#include <qwt_text.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The order is a contract: entry i belongs to bit i of the handler's arrived() mask, to
// literals[i] in the first test and to the fixed indexes in describe().
const char *const names[] = {"main:gain:i1",         "main:gain:i2",         "main:gain:i3",
                             "main:gain:d1",         "main:gain:d2",         "main:gain:i1-enabled",
                             "main:gain:i2-enabled", "main:gain:i3-enabled", "main:gain:d1-enabled",
                             "main:gain:d2-enabled", "input:gain",           "main:gain:all"};

class ZorfPlotWidgetTest : public bodeplottest::ProductDevice
{
protected:
    // Looks up the twelve parameters of one unit, for example zorf2:main:gain:i1 for unit 2, and
    // pairs them with the range the curve is drawn over.
    ZorfCurveDescription describe(int unit)
    {
        auto p = [&](const char *name) {
            return find(QStringLiteral("zorf%1:%2").arg(unit).arg(QLatin1String(name)));
        };
        ZorfCurveDescription d;
        // The reference model in the first test repeats these limits; changing them in one place
        // only makes the curves differ.
        d.minFrequency = 1.0;
        d.maxFrequency = 1e8;
        d.colour = QColor(180, 0, 60);
        d.i1Parameter = p(names[0]);
        d.i2Parameter = p(names[1]);
        d.i3Parameter = p(names[2]);
        d.d1Parameter = p(names[3]);
        d.d2Parameter = p(names[4]);
        d.i1EnabledParameter = p(names[5]);
        d.i2EnabledParameter = p(names[6]);
        d.i3EnabledParameter = p(names[7]);
        d.d1EnabledParameter = p(names[8]);
        d.d2EnabledParameter = p(names[9]);
        d.inputGainParameter = p(names[10]);
        d.mainGainParameter = p(names[11]);
        return d;
    }

    // Builds the same name as describe(), but as the std::string that the scripted controller's
    // calls take.
    static std::string path(int unit, const char *name)
    {
        return "zorf" + std::to_string(unit) + ":" + name;
    }
};

TEST_F(ZorfPlotWidgetTest, CurveWaitsForAllTwelveSettingsThenEqualsTheModel)
{
    // Created before any value is pushed, so that the refusal of I2 is recorded.
    bodeplottest::LogRecorder log;
    connectToPeer();
    ZorfPlotWidget widget(2, describe(2));
    widget.show();
    // Pushing only starts once every path is subscribed.
    for (const char *name : names)
        ASSERT_TRUE(waitSubscribed(path(2, name))) << name;
    for (const testpeer::Subscription &s : peer->subscriptions())
        EXPECT_EQ(s.intervalMs, 100) << s.path;

    _ZorfPlotWidgetHandler *handler = widget.handler();
    const QwtPlotCurve *magnitude = handler->magnitudeAdapter()->curve();
    const QwtPlotCurve *phase = handler->phaseAdapter()->curve();

    // I2 10 is outside its table of nine: refused (I2 stays 1) but counted.
    const char *const literals[] = {"3", "10", "2", "4", "5", "#t",
                                    "#f", "#t", "#t", "#f", "3", "20.0"};
    // Eleven of the twelve values go out one at a time. Waiting for each bit proves the value has
    // been handled, so the empty curve that follows is not just a late update. Bit 1 has to appear
    // even though I2's number is refused.
    for (int i = 0; i < 11; ++i) {
        pushValue(path(2, names[i]), literals[i]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return handler->arrived() & (1 << i); }, testpeer::kDeadlineMs))
            << names[i];
        EXPECT_EQ(magnitude->dataSize(), 0u);
    }
    pushValue(path(2, names[11]), literals[11]);
    // 4095 is 2^12 - 1, the mask with all twelve bits set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handler->arrived() == 4095; }, testpeer::kDeadlineMs));

    // Nothing is called for I2's number or for the I2 and D2 switches: the number was refused and
    // both switches were pushed as off, so a new model's defaults already match.
    ZorfFrequencyResponse reference({1.0, 1e8, 1000, false, false});
    reference.setI1(3);
    reference.setI3(2);
    reference.setD1(4);
    reference.setD2(5);
    reference.setI1Enabled(true);
    reference.setI3Enabled(true);
    reference.setD1Enabled(true);
    reference.setInputGain(3);
    reference.setMainGain(20.0);
    reference.compute();
    EXPECT_TRUE(bodeplottest::curveEquals(magnitude, reference.frequencies(),
                                          reference.magnitude(), 1000));
    EXPECT_TRUE(bodeplottest::curveEquals(phase, reference.frequencies(), reference.phase(), 1000));

    // Searches all records instead of expecting a single one, so unrelated messages do not disturb
    // the check.
    bool refusalLogged = false;
    for (const melix::LogMessage &record : log.records)
        refusalLogged |= record.text() ==
                         QStringLiteral("Invalid ZORF setting: expected I2 in [1..9]; got 10");
    EXPECT_TRUE(refusalLogged);

    // Input gain 0 switches the input stage off; the curve follows.
    pushValue(path(2, "input:gain"), "0");
    reference.setInputGain(0);
    reference.compute();
    // The arrival mask is already full and cannot signal this update, so the wait watches the
    // first sample. It has to drop by about 14 dB when the input stage goes off, so the old curve
    // cannot satisfy it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return magnitude->sample(0).y() == reference.magnitude()[0]; }, 10000));
    EXPECT_TRUE(bodeplottest::curveEquals(magnitude, reference.frequencies(),
                                          reference.magnitude(), 1000));

    // The second half of the subscription rule: with false, waitSubscribed() waits for each path
    // to disappear.
    widget.hide();
    for (const char *name : names)
        EXPECT_TRUE(waitSubscribed(path(2, name), false)) << name;
}

// Runs without connecting, as titles, file names and export entries do not depend on pushed
// values.
TEST_F(ZorfPlotWidgetTest, TitlesStoresAndTwoEntryExport)
{
    ZorfPlotWidget widget(3, describe(3));
    // An empty prefix must not leave a leading space before Main; a non-empty one is joined with a
    // single space, as checked further down.
    widget.setLeftAxisTitles(QString());
    EXPECT_EQ(widget.magnitudePlot()->axisTitle(QwtPlot::yLeft).text(),
              QStringLiteral("Main - Magnitude (dB)"));
    EXPECT_EQ(widget.phasePlot()->axisTitle(QwtPlot::yLeft).text(),
              QStringLiteral("Main - Phase (°)"));
    EXPECT_TRUE(widget.phasePlot()->axisTitle(QwtPlot::yLeft).renderFlags() & Qt::TextWordWrap);
    EXPECT_EQ(widget.handler()->magnitudeAdapter()->curve()->title().text(),
              QStringLiteral("Main - Magnitude"));
    EXPECT_EQ(widget.handler()->phaseAdapter()->curve()->title().text(),
              QStringLiteral("Main - Phase"));
    EXPECT_FALSE(widget.magnitudePlot()->axisEnabled(QwtPlot::yRight));
    // Only the last path part is compared, so the settings directory does not matter. The unit
    // number and the plot kind keep the stores apart.
    EXPECT_EQ(widget.magnitudeSettings()->fileName().section('/', -1),
              QStringLiteral("zorf3_bodeplot_magnitude.ini"));
    EXPECT_EQ(widget.phaseSettings()->fileName().section('/', -1),
              QStringLiteral("zorf3_bodeplot_phase.ini"));

    widget.setLeftAxisTitles(QStringLiteral("Unit"));
    EXPECT_EQ(widget.magnitudePlot()->axisTitle(QwtPlot::yLeft).text(),
              QStringLiteral("Unit Main - Magnitude (dB)"));

    // The map is keyed by item pointers, whose order is arbitrary, so the entries are regrouped by
    // text before comparing.
    const QMap<QListWidgetItem *, QwtPlotCurve *> entries = widget.exportEntries();
    QMap<QString, QwtPlotCurve *> byText;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        EXPECT_EQ(it.key()->checkState(), Qt::Checked);
        byText.insert(it.key()->text(), it.value());
    }
    // The items belong to the caller and sit in no list widget that would free them. The texts
    // were copied into byText first, so deleting here is fine.
    qDeleteAll(entries.keys());
    const QMap<QString, QwtPlotCurve *> expected = {
        {QStringLiteral("Unit Main - Magnitude (dB)"), widget.handler()->magnitudeAdapter()->curve()},
        {QStringLiteral("Unit Main - Phase (°)"), widget.handler()->phaseAdapter()->curve()}};
    EXPECT_EQ(byText, expected);
}

} // namespace
