// The curves and the selected plateau against the scripted controller: scan
// records pushed on the monitoring line as float32 blobs.

#include "smcfixture.h"

#include <Smc/curve.h>
#include <Smc/plateaucurve.h>
#include <Smc/plateauselection.h>
#include <Smc/smccurvedescription.h>

#include <MelixNexal/actualnexalparameter.h>

#include <QJsonArray>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_symbol.h>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using smctest::floatRecord;

namespace {

// A plot that counts its replots (every change of an attached item replots it).
class CountingPlot : public QwtPlot
{
public:
    // Qwt keeps auto replot off by default. Without this call a change of an attached curve would
    // not lead to replot(), and the count would miss it.
    CountingPlot() { setAutoReplot(true); }
    void replot() override
    {
        ++replots;
        QwtPlot::replot();
    }
    // Attaching a curve can already cause replots, so a test notes the count before its own step
    // and compares the difference.
    int replots = 0;
};

// SmcDevice::SetUp() gives each scan record a single value of 0, so a scan curve with more than
// one sample was drawn from records the test pushed.
class SmcCurveTest : public smctest::SmcDevice
{
protected:
    // The x axis is fixed to the laser's output record; y picks the record drawn against it. The
    // tests connect first and then check xParameter() and yParameter(), because yParameter() is
    // null when the controller does not list the record.
    std::unique_ptr<Curve> makeCurve(int laser, SmcScanData y, const QString &name = QStringLiteral("PD1"))
    {
        SmcCurveDescription description =
            makeSmcCurveDescription(laser, SmcScanData::Output, QStringLiteral("V"), y, QStringLiteral("V"));
        description.colour = Qt::blue;
        return std::make_unique<Curve>(description, name);
    }

    // Samples of the plot curve.
    static QVector<QPointF> samples(QwtPlotCurve *curve)
    {
        QVector<QPointF> points;
        // dataSize() is a size_t while sample() takes an int, hence the cast. A curve without data
        // gives an empty list.
        for (size_t i = 0; i < curve->dataSize(); ++i)
            points.append(curve->sample(int(i)));
        return points;
    }
};

TEST_F(SmcCurveTest, AFrameIsDrawnWhenTheYRecordArrives)
{
    connectToPeer();
    auto curve = makeCurve(1, SmcScanData::Pd1);
    ASSERT_NE(curve->xParameter(), nullptr);
    ASSERT_NE(curve->yParameter(), nullptr);
    EXPECT_TRUE(log.atLeast(melix::LogMessage::Warning).isEmpty());
    // Both spies are in place before the wait below runs the event loop, so the arrivals it counts
    // cannot slip past them. valueChanged is overloaded, and qOverload picks the signal that
    // carries the bytes.
    QSignalSpy xArrived(curve->xParameter(), qOverload<QByteArray>(&melix::NexalBinaryParameter::valueChanged));
    QSignalSpy yArrived(curve->yParameter(), qOverload<QByteArray>(&melix::NexalBinaryParameter::valueChanged));
    // The fixture's one-value records arrive twice each, read once and with
    // the subscription; none may land after the records pushed below.
    ASSERT_TRUE(waitFor([&] { return xArrived.size() >= 2 && yArrived.size() >= 2; }));
    // Whatever the one-value records have drawn is kept as the baseline, so the check after the x
    // record needs no assumption about it.
    const QVector<QPointF> first = samples(curve->plotCurve());

    pushRecord(scanPath(1, "output"), floatRecord({0.0, 0.5, 1.0}));
    // Waiting on the observer proves that the x record has arrived. Without it the comparison
    // below could pass simply because nothing had been delivered yet.
    ASSERT_TRUE(waitFor([&] { return curve->observer().xAxis().size() == 3; }));
    EXPECT_EQ(samples(curve->plotCurve()), first) << "x alone waits for y";

    pushRecord(scanPath(1, "PD1"), floatRecord({2.0, 3.0, 4.0}));
    ASSERT_TRUE(waitFor([&] { return curve->plotCurve()->dataSize() == 3; }));
    // Values are paired by index: the second x, 0.5, goes with the second y, 3.0.
    EXPECT_EQ(samples(curve->plotCurve()),
              (QVector<QPointF>{{0.0, 2.0}, {0.5, 3.0}, {1.0, 4.0}}));

    // A new x record waits for the next y record.
    pushRecord(scanPath(1, "output"), floatRecord({10.0, 11.0, 12.0}));
    // The size is 3 before and after this record, so the wait looks at the first value instead.
    // value(0) also gives 0.0 rather than failing if the axis is empty.
    ASSERT_TRUE(waitFor([&] { return curve->observer().xAxis().value(0) == 10.0; }));
    EXPECT_EQ(curve->plotCurve()->sample(0), QPointF(0.0, 2.0));

    // y of another length: the previous samples stay.
    const int yBefore = yArrived.size();
    pushRecord(scanPath(1, "PD1"), floatRecord({7.0, 8.0}));
    // Two y values against three x values leave the plot as it was, so the plot offers nothing to
    // wait for; the spy's count shows that the record came in.
    ASSERT_TRUE(waitFor([&] { return yArrived.size() > yBefore; }));
    EXPECT_EQ(samples(curve->plotCurve()), (QVector<QPointF>{{0.0, 2.0}, {0.5, 3.0}, {1.0, 4.0}}));

    // An empty y record: the lengths differ, nothing changes.
    const int yBeforeEmpty = yArrived.size();
    pushRecord(scanPath(1, "PD1"), QByteArray());
    ASSERT_TRUE(waitFor([&] { return yArrived.size() > yBeforeEmpty; }));
    EXPECT_EQ(curve->plotCurve()->dataSize(), 3u);

    pushRecord(scanPath(1, "PD1"), floatRecord({7.0, 8.0, 9.0}));
    // The x record from before the two mismatched y records is still held, so this y of matching
    // length is paired with it: 10.0 with 7.0.
    ASSERT_TRUE(waitFor([&] { return curve->plotCurve()->sample(0) == QPointF(10.0, 7.0); }));
    EXPECT_FALSE(xArrived.isEmpty());
}

TEST_F(SmcCurveTest, SubscribesBothRecordsAndQueriesThemOnce)
{
    connectToPeer();
    auto curve = makeCurve(2, SmcScanData::Sum);
    ASSERT_TRUE(waitForSubscription("laser2:dl:smc:scan:data:output"));
    ASSERT_TRUE(waitForSubscription("laser2:dl:smc:scan:data:sum"))
        << peer->received(testpeer::Line::Monitor);
    // The subscription and the single read are separate telegrams, so each is checked by itself.
    ASSERT_TRUE(commandReceived("(param-ref 'laser2:dl:smc:scan:data:sum)"));
    for (const testpeer::Subscription &subscription : peer->subscriptions()) {
        // rfind() with position 0 matches only at the start of the path, which makes it a prefix
        // test. It leaves subscriptions outside laser 2's scan data out of the interval check.
        if (subscription.path.rfind("laser2:dl:smc:scan:data:", 0) == 0) {
            EXPECT_EQ(subscription.intervalMs, 100) << subscription.path;
        }
    }
    // Destroying the curve has to give up its subscription. The removal goes out from the event
    // loop, so the check waits for it.
    curve.reset();
    EXPECT_TRUE(waitForNoSubscription("laser2:dl:smc:scan:data:sum"));
}

TEST_F(SmcCurveTest, SelectedPlateauSegment)
{
    connectToPeer();
    PlateauResultDescription description = makePlateauResultDescription(1);
    description.colour = Qt::red;
    PlateauSelection selection(description, QStringLiteral("Selected Plateau"));
    // The event loop has not run since the selection was built, so no pushed value can have drawn
    // a segment yet.
    EXPECT_EQ(selection.plotCurve()->dataSize(), 0u) << "no samples before the first value";
    ASSERT_NE(selection.plotCurve()->symbol(), nullptr);
    EXPECT_EQ(selection.plotCurve()->symbol()->style(), QwtSymbol::Ellipse);
    EXPECT_EQ(selection.plotCurve()->symbol()->size(), QSize(5, 5));
    setCurvePenWidth(&selection, 2);
    // Changing the width has to keep the description's red and the solid line, so the whole pen is
    // compared.
    EXPECT_EQ(selection.plotCurve()->pen(), QPen(Qt::red, 2, Qt::SolidLine));

    struct Case
    {
        // One set of the four results that shape a segment. The cases include a width of 0, where
        // both ends meet, a falling slope and a flat one.
        double centre, error, width, slope;
    };
    const QList<Case> cases{{1.0, 0.5, 0.4, 2.0}, {2.0, -0.25, 0.0, 3.0}, {0.5, 0.0, 1.0, -1.5},
                            {-1.25, 2.0, 0.75, 0.0}};
    QJsonArray request;
    for (const Case &c : cases)
        request.append(QJsonArray{c.centre, c.error, c.width, c.slope});
    // All cases go to the reference in one request, so Python starts once. If it cannot run, the
    // result is an empty object, the array is empty, and the size check below ends the test.
    const QJsonArray expected = smctest::runReference({{QStringLiteral("selections"), request}})
                                    .value(QStringLiteral("selections")).toArray();
    ASSERT_EQ(expected.size(), cases.size());

    const std::string result = "laser1:dl:smc:result:";
    for (int k = 0; k < cases.size(); ++k) {
        const Case &c = cases.at(k);
        // The four values are pushed one by one, so the segment may pass through mixtures of this
        // case and the previous one. The wait below therefore looks for the final end points, not
        // for a mere change.
        pushReal(result + "plateau-piezo-center", c.centre);
        pushReal(result + "plateau-error-center", c.error);
        pushReal(result + "plateau-piezo-width", c.width);
        pushReal(result + "plateau-slope", c.slope);
        const QJsonArray segment = expected.at(k).toArray();
        // The reference writes its numbers in hexadecimal floating point, which carries a double
        // without decimal rounding.
        const QPointF first(smctest::fromHex(segment.at(0).toArray().at(0).toString()),
                            smctest::fromHex(segment.at(0).toArray().at(1).toString()));
        const QPointF second(smctest::fromHex(segment.at(1).toArray().at(0).toString()),
                             smctest::fromHex(segment.at(1).toArray().at(1).toString()));
        ASSERT_TRUE(waitFor([&] {
            return selection.plotCurve()->dataSize() == 2 && selection.plotCurve()->sample(0) == first &&
                   selection.plotCurve()->sample(1) == second;
        })) << "case " << k;
        if (c.width == 0.0) {
            EXPECT_EQ(first, second) << "a width of 0 is one point";
        }
        if (c.slope < 0.0) {
            EXPECT_LT(second.y(), first.y()) << "a negative slope tilts down to the right";
        }
    }
}

TEST_F(SmcCurveTest, BurstOfResultsDrawsTheSegmentOncePerPass)
{
    connectToPeer();
    CountingPlot plot;  // outlives the selection, which detaches its curve
    PlateauSelection selection(makePlateauResultDescription(1), QStringLiteral("Selected Plateau"));
    selection.plotCurve()->attach(&plot);
    const std::string result = "laser1:dl:smc:result:";
    // The burst is written raw and skips the subscription check that pushReal() makes, so all four
    // subscriptions have to be waited for here.
    for (const char *name : {"plateau-piezo-center", "plateau-error-center", "plateau-piezo-width", "plateau-slope"})
        ASSERT_TRUE(waitForSubscription(result + name)) << name;
    const int replotsBefore = plot.replots;

    // 2000 centres, then an error centre, a width and a slope, in one write on
    // the monitoring line: the last centre, 1999, is the one the segment shows.
    const int count = 2000;
    const std::string stamp = testpeer::Literal::timestamp(std::chrono::system_clock::now());
    // The telegrams are collected in one string first; sending them singly would spread them over
    // many event-loop passes and defeat the replot check.
    std::string burst;
    for (int i = 0; i < count; ++i)
        burst += testpeer::ScriptedController::valueTelegram(stamp, result + "plateau-piezo-center",
                                                             testpeer::Literal::real(i));
    burst += testpeer::ScriptedController::valueTelegram(stamp, result + "plateau-error-center",
                                                         testpeer::Literal::real(0.0));
    burst += testpeer::ScriptedController::valueTelegram(stamp, result + "plateau-piezo-width",
                                                         testpeer::Literal::real(2.0));
    burst += testpeer::ScriptedController::valueTelegram(stamp, result + "plateau-slope",
                                                         testpeer::Literal::real(0.5));
    peer->sendRaw(testpeer::Line::Monitor, burst);
    ASSERT_TRUE(waitFor([&] {
        // The ends lie half the width to either side of the centre: 1999 - 1 = 1998 and 1999 + 1 =
        // 2000. With an error centre of 0, slope times half the width, 0.5 * 1, gives -0.5 and
        // 0.5.
        return selection.plotCurve()->dataSize() == 2 && selection.plotCurve()->sample(0) == QPointF(1998.0, -0.5) &&
               selection.plotCurve()->sample(1) == QPointF(2000.0, 0.5);
    }));
    // One replot per event-loop pass that brought results, not one per value.
    EXPECT_LT(plot.replots - replotsBefore, count / 20);
}

TEST_F(SmcCurveTest, PlateauDotsFollowTheRecords)
{
    connectToPeer();
    SmcCurveDescription signal =
        makeSmcCurveDescription(1, SmcScanData::Output, QStringLiteral("V"), SmcScanData::Stokes, QString());
    signal.colour = QColor(157, 255, 76);
    // The plateaus record takes the x place of its description, and Invalid says that there is no
    // y record.
    const SmcCurveDescription plateaus =
        makeSmcCurveDescription(1, SmcScanData::Plateaus, QString(), SmcScanData::Invalid, QString());
    PlateauCurve curve(signal, plateaus, QStringLiteral("plateaus"));
    ASSERT_NE(curve.plateauParameter(), nullptr);
    pushRecord(scanPath(1, "plateaus"), floatRecord({2.0, 1.0}));
    pushRecord(scanPath(1, "output"), floatRecord({0.5, 1.0, 1.5, 2.0, 2.5}));
    pushRecord(scanPath(1, "stokes"), floatRecord({-1.0, -0.5, 0.0, 0.5, 1.0}));
    ASSERT_TRUE(waitFor([&] { return curve.plotCurve()->dataSize() == 3; }));
    // The plateaus record holds 2.0 and 1.0, the larger first. The expected dots are the signal's
    // samples with x from 1.0 to 2.0, both ends included; those at 0.5 and 2.5 are left out.
    EXPECT_EQ(samples(curve.plotCurve()), (QVector<QPointF>{{1.0, -0.5}, {1.5, 0.0}, {2.0, 0.5}}));
}

// The product's description with its "PD1" record named in lower case, as a
// controller may list it.
class LowerCasePd1 : public SmcCurveTest
{
protected:
    QByteArray deviceDescriptionXml() const override
    {
        QByteArray xml = DeviceDescription::xml();
        // replace() changes every occurrence in this copy of the description. SmcDevice::SetUp()
        // still sets "PD1" and swallows the exception for a record that is not there.
        return xml.replace("name=\"PD1\"", "name=\"pd1\"");
    }
};

TEST_F(LowerCasePd1, ThePd1WordReachesTheControllersLowerCaseRecord)
{
    connectToPeer();
    auto curve = makeCurve(1, SmcScanData::Pd1);
    ASSERT_NE(curve->yParameter(), nullptr);
    // The enum value is the same as for the upper-case record, so the path seen here shows that
    // the curve took the controller's spelling.
    ASSERT_TRUE(waitForSubscription("laser1:dl:smc:scan:data:pd1"));
    pushRecord(scanPath(1, "output"), floatRecord({1.0, 2.0}));
    pushRecord(scanPath(1, "pd1"), floatRecord({3.0, 4.0}));
    ASSERT_TRUE(waitFor([&] { return curve->plotCurve()->dataSize() == 2; }));
    EXPECT_EQ(curve->plotCurve()->sample(1), QPointF(2.0, 4.0));
}

// The product's description without laser 1's "sum" record.
class WithoutSumRecord : public SmcCurveTest
{
protected:
    QByteArray deviceDescriptionXml() const override
    {
        QByteArray xml = DeviceDescription::xml();
        const QByteArray line = "<param name=\"sum\" type=\"binary\" mode=\"readonly\"/>";
        // replace() does nothing when the text is not found. This check makes a changed
        // description show up here and not as a puzzling failure in the test.
        EXPECT_TRUE(xml.contains(line));
        return xml.replace(line, "");
    }
};

TEST_F(WithoutSumRecord, TheCurveReportsTheMissingRecordAndStaysEmpty)
{
    connectToPeer();
    auto curve = makeCurve(1, SmcScanData::Sum, QStringLiteral("SMC Sum"));
    // Only the y record is missing, so x has to be found and followed as usual.
    EXPECT_EQ(curve->yParameter(), nullptr);
    ASSERT_NE(curve->xParameter(), nullptr);
    const QStringList errors = log.atLeast(melix::LogMessage::Error);
    // Exactly one error is expected, and it has to name both the record's path and the curve, so
    // that a reader of the log can tell which curve is affected.
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("laser1:dl:smc:scan:data:sum"))) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("SMC Sum")));
    // The fixture's one-value record arrives twice, read once and with the
    // subscription, before the record pushed below.
    QSignalSpy xArrived(curve->xParameter(), qOverload<QByteArray>(&melix::NexalBinaryParameter::valueChanged));
    ASSERT_TRUE(waitFor([&] { return xArrived.size() >= 2; }));
    pushRecord(scanPath(1, "output"), floatRecord({1.0, 2.0}));
    ASSERT_TRUE(waitFor([&] { return curve->observer().xAxis().size() == 2; }));
    // The observer holds the new x values, but a frame is drawn on a y record, and none can come.
    EXPECT_EQ(curve->plotCurve()->dataSize(), 0u);
}

} // namespace
