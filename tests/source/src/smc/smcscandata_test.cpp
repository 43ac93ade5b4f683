// The scan records: their words and parameter names, the decoding of float32
// blobs against numpy, and the plateau filter against a Python reference.

#include "smcfixture.h"

#include <Smc/curve.h>
#include <Smc/plateaucurve.h>
#include <Smc/plateauresultdescription.h>
#include <Smc/smccurvedescription.h>
#include <Smc/smcscandata.h>

#include <MelixMain/resourcepool.h>
#include <MelixPlot/melixqwtplotcurveadapter.h>

#include <QJsonArray>
#include <QRandomGenerator>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <gtest/gtest.h>

#include <limits>

using smctest::fromHex;
using smctest::sameValue;

namespace {

// Checks the scan data code at three levels: the words and device parameter names built from a
// scan kind, the decoding of raw float32 records into doubles, and the curves that draw the
// result. The decoder and the plateau filter are each fed the same input as runReference, whose
// JSON answer gives the expected values. The curve tests set resourcePool in the description to
// null and call the curve's slots themselves, so the order of filter and data updates is under the
// test's control.
TEST(SmcScanData, WordsOfTheKinds)
{
    // The kinds are cast from int so that values outside the range can be tried as well: 0, 9 and
    // -1 all give "invalid". The spelling matters, capitals included, because the same words end
    // the parameter names, as in "laser3:dl:smc:scan:data:PD1".
    const QList<QPair<int, const char *>> words{
        {0, "invalid"}, {1, "output"}, {2, "stokes"}, {3, "PD1"}, {4, "PD2"}, {5, "PD3"},
        {6, "plateaus"}, {7, "sum"}, {8, "fine-in1"}, {9, "invalid"}, {-1, "invalid"}};
    for (const auto &word : words)
        EXPECT_EQ(smcScanDataName(static_cast<SmcScanData>(word.first)), QString::fromLatin1(word.second))
            << word.first;
}

TEST(SmcScanData, DescriptionsNameTheLaserHeadsParameters)
{
    melix::ResourcePool pool;
    const SmcCurveDescription curve =
        makeSmcCurveDescription(3, SmcScanData::Output, QStringLiteral("V"), SmcScanData::Pd1, QString());
    // No pool is passed in, so the description carries the global instance. Tests that want a
    // curve without device records overwrite this field with null.
    EXPECT_EQ(curve.resourcePool, melix::ResourcePool::instance());
    EXPECT_EQ(curve.laser, 3);
    EXPECT_EQ(curve.xParameterName, QStringLiteral("laser3:dl:smc:scan:data:output"));
    EXPECT_EQ(curve.yParameterName, QStringLiteral("laser3:dl:smc:scan:data:PD1"));
    EXPECT_EQ(curve.xData, SmcScanData::Output);
    EXPECT_EQ(curve.xUnit, QStringLiteral("V"));
    EXPECT_EQ(curve.yData, SmcScanData::Pd1);
    EXPECT_TRUE(curve.yUnit.isEmpty());
    // The maker takes no colour, so the field stays an invalid QColor until the caller sets one.
    EXPECT_FALSE(curve.colour.isValid());

    const PlateauResultDescription result = makePlateauResultDescription(2);
    EXPECT_EQ(result.laser, 2);
    EXPECT_EQ(result.centerPiezoParameterName, QStringLiteral("laser2:dl:smc:result:plateau-piezo-center"));
    EXPECT_EQ(result.centerErrorParameterName, QStringLiteral("laser2:dl:smc:result:plateau-error-center"));
    EXPECT_EQ(result.widthPiezoParameterName, QStringLiteral("laser2:dl:smc:result:plateau-piezo-width"));
    EXPECT_EQ(result.slopeParameterName, QStringLiteral("laser2:dl:smc:result:plateau-slope"));
    EXPECT_FALSE(result.colour.isValid());
}

TEST(SmcScanData, DecodingMatchesNumpy)
{
    QList<QByteArray> records;
    // Every length from empty to two values and three stray bytes.
    QByteArray counting;
    // The bytes rise in steps of 7 from 0x3c to 0x82 and are all different, so reading them in a
    // wrong order or from a wrong offset gives other numbers.
    for (int i = 0; i < 11; ++i)
        counting.append(char(0x3c + 7 * i));
    // A float takes four bytes, so lengths 0 to 3 hold no whole value, 4 to 7 hold one and 8 to 11
    // hold two, each group with 0 to 3 bytes left over.
    for (int length = 0; length <= 11; ++length)
        records.append(counting.left(length));
    // Random records with NaN, infinities, denormals and signed zeros.
    QRandomGenerator random(20261217);
    // As floats, 1e-40 is denormal, the smallest normal one being about 1.18e-38, and 3.4e38 lies
    // just below the largest finite one.
    const QVector<double> special{std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, -0.0,
                                  1e-40, 3.4e38};
    for (int r = 0; r < 8; ++r) {
        QVector<double> values;
        const int count = 1 + int(random.bounded(400));
        // A special value goes in at i = 5, 42, 79 and so on. As 37 % 6 is 1, the index into the
        // six specials moves on by one each time: 5, 0, 1 pick 3.4e38, NaN and infinity.
        for (int i = 0; i < count; ++i)
            values.append(i % 37 == 5 ? special.at(i % special.size()) : (random.generateDouble() - 0.5) * 1e3);
        QByteArray bytes = smctest::floatRecord(values);
        // Appends 0 to 3 stray bytes, so each remainder occurs twice among the eight records.
        bytes.append(QByteArray(r % 4, char(0x7f)));
        records.append(bytes);
    }
    // 4003 is 4 * 1000 + 3: a thousand floats made of random bits, then three stray bytes.
    QByteArray noise(4003, '\0');
    for (char &c : noise)
        c = char(random.bounded(256));
    records.append(noise);

    QJsonArray request;
    for (const QByteArray &record : records)
        request.append(QString::fromLatin1(record.toHex()));
    const QJsonArray expected = smctest::runReference({{QStringLiteral("decode"), request}})
                                    .value(QStringLiteral("decode")).toArray();
    ASSERT_EQ(expected.size(), records.size());
    for (int r = 0; r < records.size(); ++r) {
        const AxisData decoded = toAxisData(records.at(r));
        const QJsonArray values = expected.at(r).toArray();
        // Has to stop the test on a mismatch, because the loop below uses the decoded size to
        // index the reference values.
        ASSERT_EQ(decoded.size(), values.size()) << "record " << r << " of " << records.at(r).size() << " bytes";
        // NaN does not equal itself under ==, hence sameValue. The reference values come as text
        // for fromHex, since JSON numbers cannot express NaN or infinity.
        for (int i = 0; i < decoded.size(); ++i)
            ASSERT_TRUE(sameValue(decoded.at(i), fromHex(values.at(i).toString())))
                << "record " << r << " value " << i << ": " << decoded.at(i) << " vs "
                << values.at(i).toString().toStdString();
    }
}

// One run of the filter. The expected count is written out by hand besides the reference's answer,
// so an error shared by the filter and the reference would still show.
struct PlateauCase
{
    const char *name;
    QVector<double> xs;
    // Read as consecutive pairs with both ends included. The order within a pair does not matter,
    // and a last value without a partner is ignored.
    QVector<double> bounds;
    int expectedCount;
};

TEST(PlateauCurve, FilterMatchesTheReference)
{
    const QVector<double> xs{0.5, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 3.5};
    // In the overlapping case {1.0, 2.0} takes 1.0, 1.25, 1.5 and 2.0, and {1.5, 3.0} takes 1.5,
    // 2.0, 2.5 and 3.0. That makes eight points, with 1.5 and 2.0 in the result twice.
    const QList<PlateauCase> cases{
        {"bounds in descending order", xs, {2.0, 1.0}, 4},
        {"unpaired last value ignored", xs, {1.0, 2.0, 3.0}, 4},
        {"overlapping pairs draw shared points twice", xs, {1.0, 2.0, 1.5, 3.0}, 4 + 4},
        {"no plateau", xs, {}, 0},
        {"a single bound is no plateau", xs, {1.0}, 0},
        {"degenerate interval on a sample", xs, {2.5, 2.5}, 1},
        {"interval between samples", xs, {1.6, 1.9}, 0},
        {"negative voltages", {-3.0, -2.0, -1.0, 0.0, 1.0}, {-0.5, -2.5}, 2},
    };
    QJsonArray request;
    for (const PlateauCase &c : cases) {
        QJsonArray points;
        // Each index has its own y (-3, 7, 17, ...), so a dot that pairs an x with the wrong y is
        // noticed.
        for (int i = 0; i < c.xs.size(); ++i)
            points.append(QJsonArray{c.xs.at(i), 10.0 * i - 3.0});
        QJsonArray values;
        // Narrowing to float and widening again gives the reference the same bounds that the curve
        // decodes from its float32 record.
        for (double v : c.bounds)
            values.append(double(float(v)));
        request.append(QJsonObject{{QStringLiteral("points"), points}, {QStringLiteral("values"), values}});
    }
    const QJsonArray expected = smctest::runReference({{QStringLiteral("plateaus"), request}})
                                    .value(QStringLiteral("plateaus")).toArray();
    ASSERT_EQ(expected.size(), cases.size());

    // Without a pool the curve has no records: it publishes its Error records
    // and is driven through its slots here.
    const SmcCurveDescription signal = makeSmcCurveDescription(1, SmcScanData::Output, QStringLiteral("V"),
                                                               SmcScanData::Stokes, QString());
    SmcCurveDescription none = signal;
    none.resourcePool = nullptr;
    const SmcCurveDescription plateaus = makeSmcCurveDescription(1, SmcScanData::Plateaus, QString(),
                                                                 SmcScanData::Invalid, QString());
    for (int k = 0; k < cases.size(); ++k) {
        const PlateauCase &c = cases.at(k);
        // A new curve for each case, so no bounds or points carry over from the one before.
        PlateauCurve curve(none, plateaus, QStringLiteral("plateaus"));
        EXPECT_EQ(curve.plotCurve()->style(), QwtPlotCurve::Dots);
        AxisData ys;
        for (int i = 0; i < c.xs.size(); ++i)
            ys.append(10.0 * i - 3.0);
        // Floats are what the record carries; the cases use values they hold exactly.
        curve.updateCurveFilter(smctest::floatRecord(c.bounds));
        // The bounds are already in place, so this call both stores the points and runs the filter
        // over them.
        curve.updateCurveData(c.xs, ys);
        const QJsonArray points = expected.at(k).toArray();
        ASSERT_EQ(curve.selectedPoints().size(), points.size()) << c.name;
        EXPECT_EQ(int(curve.plotCurve()->dataSize()), points.size()) << c.name;
        EXPECT_EQ(points.size(), c.expectedCount) << c.name;
        for (int i = 0; i < points.size(); ++i) {
            const QJsonArray point = points.at(i).toArray();
            // Exact comparison is right here, because the filter picks points out and does not
            // compute new ones.
            EXPECT_EQ(curve.selectedPoints().at(i).x(), fromHex(point.at(0).toString())) << c.name << " " << i;
            EXPECT_EQ(curve.selectedPoints().at(i).y(), fromHex(point.at(1).toString())) << c.name << " " << i;
            EXPECT_EQ(curve.plotCurve()->sample(i), curve.selectedPoints().at(i)) << c.name;
        }
    }
}

// Points and drawn dots change at different moments. Three x values against one y empty the point
// list, but the two old dots stay drawn until updateCurveFilter runs again, now over no points.
TEST(PlateauCurve, UnequalLengthsKeepTheDrawnDots)
{
    SmcCurveDescription signal = makeSmcCurveDescription(1, SmcScanData::Output, QStringLiteral("V"),
                                                         SmcScanData::Stokes, QString());
    signal.resourcePool = nullptr;
    PlateauCurve curve(signal, signal, QStringLiteral("plateaus"));
    // The interval 0 to 10 takes in every x used below, so the dot counts depend on the data
    // alone.
    curve.updateCurveFilter(smctest::floatRecord({0.0, 10.0}));
    curve.updateCurveData({1.0, 2.0}, {5.0, 6.0});
    ASSERT_EQ(curve.plotCurve()->dataSize(), 2u);
    curve.updateCurveData({1.0, 2.0, 3.0}, {5.0});
    EXPECT_TRUE(curve.points().isEmpty());
    EXPECT_EQ(curve.plotCurve()->dataSize(), 2u) << "the dots stay until the next filter run";
    curve.updateCurveFilter(smctest::floatRecord({0.0, 10.0}));
    EXPECT_EQ(curve.plotCurve()->dataSize(), 0u);
}

TEST(Curve, TitleAndPen)
{
    SmcCurveDescription description = makeSmcCurveDescription(1, SmcScanData::Output, QStringLiteral("V"),
                                                              SmcScanData::Pd1, QStringLiteral("V"));
    description.resourcePool = nullptr;
    description.colour = QColor(0, 100, 255);
    Curve withUnit(description, QStringLiteral("PD1"));
    // The unit is added to the curve's own title only, while the Qwt item keeps the plain name.
    EXPECT_EQ(withUnit.title(), QStringLiteral("PD1 (V)"));
    EXPECT_EQ(withUnit.plotCurve()->title().text(), QStringLiteral("PD1"));
    // Width 0 is Qt's cosmetic pen, drawn one pixel wide at any scale.
    EXPECT_EQ(withUnit.plotCurve()->pen(), QPen(QColor(0, 100, 255), 0, Qt::SolidLine));
    EXPECT_TRUE(withUnit.plotCurve()->testRenderHint(QwtPlotItem::RenderAntialiased));
    EXPECT_FALSE(withUnit.adapter()->visibilityConfigurable());
    // Only the width may change; colour and style have to survive.
    setCurvePenWidth(&withUnit, 4);
    EXPECT_EQ(withUnit.plotCurve()->pen(), QPen(QColor(0, 100, 255), 4, Qt::SolidLine));
    withUnit.setRightAxis(true);
    EXPECT_EQ(withUnit.plotCurve()->yAxis(), int(QwtPlot::yRight));
    withUnit.setRightAxis(false);
    EXPECT_EQ(withUnit.plotCurve()->yAxis(), int(QwtPlot::yLeft));

    // An empty unit must drop the brackets too, not leave "()" behind the name.
    description.yUnit.clear();
    Curve withoutUnit(description, QStringLiteral("SMC Error"));
    EXPECT_EQ(withoutUnit.title(), QStringLiteral("SMC Error"));
}

} // namespace
