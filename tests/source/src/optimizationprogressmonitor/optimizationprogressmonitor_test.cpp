// The optimisation progress monitor: its scale rule, its curves and progress
// parameters per variant, the float32 arrays it plots from the scripted
// controller, its subscriptions while shown, and the windows per model.

#include <OptimizationProgressMonitor/optimizationprogressmonitorwidget.h>
#include <OptimizationProgressMonitor/optimizationprogressmonitorwindow.h>
#include <OptimizationProgressMonitor/shgoptimizationspecialsinglepointscaleengine.h>

#include "melixtest/productdevice.h"
#include "testpeer/literal.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixMain/melixsettings.h>
#include <MelixPlot/melixplot.h>
#include <WindowComponents/lasercolorgovernor.h>

#include <QWidget>
#include <QtEndian>

#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Packs the values as float32 in little-endian order whatever the byte order of the host, four
// bytes each. For example, 1.5f has the bits 0x3FC00000 and becomes 00 00 C0 3F.
QByteArray floats(std::initializer_list<float> values)
{
    QByteArray bytes;
    for (float value : values) {
        quint32 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        char raw[4];
        qToLittleEndian(bits, raw);
        // The length must be given: the raw bytes often contain zeros, and an append that treats
        // them as a string would stop at the first one.
        bytes.append(raw, 4);
    }
    return bytes;
}

TEST(ShgOptimizationSpecialSinglePointScaleEngine, OnePointSpansZeroToOne)
{
    ShgOptimizationSpecialSinglePointScaleEngine engine;
    // Zero, a positive and a negative point must all give the same scale, so the result does not
    // depend on where the single point lies.
    for (double point : {0.0, 7.0, -3.5}) {
        double x1 = point;
        double x2 = point;
        double step = 0.0;
        engine.autoScale(8, x1, x2, step);
        EXPECT_EQ(x1, 0.0);
        EXPECT_EQ(x2, 1.0);
        EXPECT_EQ(step, 1.0);
    }
}

TEST(ShgOptimizationSpecialSinglePointScaleEngine, OtherRangesAsTheLinearEngine)
{
    ShgOptimizationSpecialSinglePointScaleEngine engine;
    // Serves as the reference: for ranges that are not a single point the special engine must
    // return exactly what this one does.
    QwtLinearScaleEngine linear(10);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (auto range : {std::make_pair(0.0, 7.0), std::make_pair(-2.0, 13.0), std::make_pair(nan, nan)}) {
        double x1 = range.first, x2 = range.second, step = 0.0;
        double l1 = range.first, l2 = range.second, lstep = 0.0;
        engine.autoScale(8, x1, x2, step);
        linear.autoScale(8, l1, l2, lstep);
        // NaN is unequal even to itself, so a NaN range does not count as one point, and its
        // bounds must be tested with isnan because EXPECT_EQ would fail on them.
        if (std::isnan(l1)) {
            EXPECT_TRUE(std::isnan(x1));
            continue;
        }
        EXPECT_EQ(x1, l1);
        EXPECT_EQ(x2, l2);
        EXPECT_EQ(step, lstep);
    }
}

class OptimizationMonitor : public melixtest::ProductDevice
{
protected:
    // Falls back to a model built from the laser number alone when the model string has no such
    // laser. The UndefinedModel case relies on this by asking for laser 3 of "1:DL".
    static LaserModel head(const QString &modelString, uint laser)
    {
        return SystemModel(modelString, {}, 3).lasers().value(laser, LaserModel(laser));
    }

    // Maps a missing parameter to the text used in the expectation tables, so a null pointer can
    // be compared like any path.
    static QString fullName(melix::NexalBinaryParameter *parameter)
    {
        return parameter ? parameter->fullName() : QStringLiteral("(none)");
    }

    // Sets the controller's value of the path and pushes it.
    void pushBinary(const std::string &path, const QByteArray &bytes)
    {
        peer->setValue(path, testpeer::Literal::binary(bytes.toStdString()));
        peer->push(path);
    }
};

struct VariantCase
{
    // Becomes the suffix of the generated test name, so it may contain only letters and digits and
    // must be unique in its suite.
    const char *name;
    const char *model;
    uint laser;
    bool laserSpecific;
    QStringList titles;   // curve 1 to 4, "" for none
    QStringList paths;    // progress parameter 1 to 4, "(none)" for none
};

class OptimizationMonitorVariants : public OptimizationMonitor, public ::testing::WithParamInterface<VariantCase>
{
};

TEST_P(OptimizationMonitorVariants, CurvesAndProgressParameters)
{
    const VariantCase &variant = GetParam();
    OptimizationProgressMonitorWidget widget(variant.laser, variant.laserSpecific,
                                             head(QString::fromLatin1(variant.model), variant.laser));
    // Slots count from 1 but the lists from 0, hence the index slot - 1. A slot without a curve
    // gives a null QString, which compares equal to the empty title in the table.
    for (int slot = 1; slot <= 4; ++slot) {
        QwtPlotCurve *curve = widget.curve(slot);
        EXPECT_EQ(curve ? curve->title().text() : QString(), variant.titles.at(slot - 1)) << "slot " << slot;
        if (curve) {
            EXPECT_EQ(curve->plot(), widget.plot());
        }
        EXPECT_EQ(fullName(widget.progressParameter(slot)), variant.paths.at(slot - 1)) << "slot " << slot;
    }
}

// A laser-specific widget reads below dl when the head has a DL and below amp when it has just a
// TA, and it leaves slot 2 empty. The other variant fills all four slots from nlo. An undefined
// head gets neither curves nor parameters.
INSTANTIATE_TEST_SUITE_P(
    Variants, OptimizationMonitorVariants,
    ::testing::Values(
        VariantCase{"HeadTwoWithDl", "1:DL 2:DL-TA-opt_amp", 2, true,
                    {"Amp. Power", "", "Probe Power", "Fiber Power"},
                    {"laser2:dl:power-optimization:progress-data-amp", "(none)",
                     "laser2:dl:power-optimization:progress-data-seed-probe",
                     "laser2:dl:power-optimization:progress-data-fiber"}},
        VariantCase{"HeadWithoutDlReadsAmp", "1:DL 2:TA-opt_probe", 2, true,
                    {"Amp. Power", "", "Probe Power", "Fiber Power"},
                    {"laser2:amp:power-optimization:progress-data-amp", "(none)",
                     "laser2:amp:power-optimization:progress-data-seed-probe",
                     "laser2:amp:power-optimization:progress-data-fiber"}},
        VariantCase{"Shg", "1:DL-TA-SHG-servo", 1, false,
                    {"Amp. Power", "SHG Power", "FHG Power", "Fiber Power"},
                    {"laser1:nlo:power-optimization:progress-data-amp",
                     "laser1:nlo:power-optimization:progress-data-shg",
                     "laser1:nlo:power-optimization:progress-data-fhg",
                     "laser1:nlo:power-optimization:progress-data-fiber"}},
        VariantCase{"UndefinedModel", "1:DL", 3, true, {"", "", "", ""}, {"(none)", "(none)", "(none)", "(none)"}}),
    [](const ::testing::TestParamInfo<VariantCase> &info) { return std::string(info.param.name); });

TEST_F(OptimizationMonitor, StoreNamesPerVariant)
{
    // The laser-specific name contains the laser number, so the stores of different heads stay
    // apart. The other variant uses one fixed name.
    EXPECT_EQ(OptimizationProgressMonitorWidget::storeName(2, true), QStringLiteral("laser2_qor_optimization_progress"));
    EXPECT_EQ(OptimizationProgressMonitorWidget::storeName(1, false), QStringLiteral("nlo_optimization_progress"));
}

TEST_F(OptimizationMonitor, PlotsTheArraysPushedWhileShown)
{
    connectToPeer();
    OptimizationProgressMonitorWidget widget(1, false, head(QStringLiteral("1:DL-TA-SHG-servo"), 1));
    widget.show();
    // The arrays are delivered through the subscription made on showing, so it must be in place
    // before the first push.
    ASSERT_TRUE(subscribed("laser1:nlo:power-optimization:progress-data-shg"));

    pushBinary("laser1:nlo:power-optimization:progress-data-shg", floats({1.5f, 2.25f, -4.0f}));
    QwtPlotCurve *shg = widget.curve(2);
    ASSERT_TRUE(waitFor([&] { return shg->dataSize() == 3; }));
    // The x value of a sample is its index in the array and y the float stored there. The chosen
    // numbers are exact in binary, so widening them to double changes nothing.
    EXPECT_EQ(shg->sample(0), QPointF(0, 1.5));
    EXPECT_EQ(shg->sample(1), QPointF(1, 2.25));
    EXPECT_EQ(shg->sample(2), QPointF(2, -4.0));
    EXPECT_EQ(widget.curve(1)->dataSize(), 0u) << "only the curve of the pushed parameter changes";

    // Six bytes: a warning with the size, and the one complete value plotted.
    pushBinary("laser1:nlo:power-optimization:progress-data-shg", floats({3.0f}) + QByteArray(2, '\x7f'));
    // The size falls from 3 to 1, which shows that the new array replaces the old curve and is not
    // appended. Six bytes hold one complete float, and the two remaining bytes are dropped.
    ASSERT_TRUE(waitFor([&] { return shg->dataSize() == 1; }));
    EXPECT_EQ(shg->sample(0), QPointF(0, 3.0));
    EXPECT_TRUE(log.texts().contains(QStringLiteral("Invalid Coupling-Optimization-Progress-Data (size in bytes=6)")))
        << log.texts().join(QLatin1Char('\n')).toStdString();

    // One value: the iterations axis spans 0 to 1 with step 1.
    widget.plot()->replot();
    // The replot before this line makes the plot recompute its automatic scale. Without it the
    // division read here could still belong to the earlier three samples.
    const QwtScaleDiv div = widget.plot()->axisScaleDiv(QwtPlot::xBottom);
    EXPECT_EQ(div.lowerBound(), 0.0);
    EXPECT_EQ(div.upperBound(), 1.0);
    // The bounds 0 and 1 with step 1 leave major ticks at just these two positions.
    EXPECT_EQ(div.ticks(QwtScaleDiv::MajorTick).size(), 2);

    // An empty array empties the curve without a warning.
    const int warnings = log.texts().size();
    pushBinary("laser1:nlo:power-optimization:progress-data-shg", QByteArray());
    ASSERT_TRUE(waitFor([&] { return shg->dataSize() == 0; }));
    // The count was taken after the warning about six bytes, so it must stay the same: zero bytes
    // are a valid array of no values.
    EXPECT_EQ(log.texts().size(), warnings);
}

TEST_F(OptimizationMonitor, SubscribesOnlyWhileShown)
{
    connectToPeer();
    OptimizationProgressMonitorWidget widget(2, true, head(QStringLiteral("1:DL 2:DL-TA-opt_amp"), 2));
    // Three paths and not four, because the laser-specific variant has no parameter in slot 2.
    const std::vector<std::string> paths = {"laser2:dl:power-optimization:progress-data-amp",
                                            "laser2:dl:power-optimization:progress-data-seed-probe",
                                            "laser2:dl:power-optimization:progress-data-fiber"};
    widget.show();
    for (const std::string &path : paths)
        ASSERT_TRUE(subscribed(path)) << path;
    // The connection may hold subscriptions of other parts, so the interval of 100 ms is checked
    // just for the paths of the optimisation.
    for (const testpeer::Subscription &subscription : peer->subscriptions())
        if (subscription.path.find("power-optimization") != std::string::npos) {
            EXPECT_EQ(subscription.intervalMs, 100) << subscription.path;
        }

    widget.hide();
    for (const std::string &path : paths)
        EXPECT_TRUE(unsubscribed(path)) << path;

    // Showing the widget again must renew every subscription, so hiding may not leave it in a
    // state where it counts as subscribed.
    widget.show();
    for (const std::string &path : paths)
        EXPECT_TRUE(subscribed(path)) << path;
}

class OptimizationWindows : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        // The base class has to run first because the following lines use the pool. The main
        // window, settings and color governor are then registered before a test builds its first
        // window.
        melixtest::ProductDevice::SetUp();
        pool->setMainWindow(&mainWindow);
        pool->setMainSettings(&settings);
        governor = new LaserColorGovernor(pool.get(), &mainWindow);
        pool->addResource(governor, LaserColorGovernor::resourceId);
    }
    void TearDown() override
    {
        // Fails a test that logged a fatal record even if its own assertions passed. The check
        // comes before the base class is torn down.
        EXPECT_TRUE(log.atLeast(melix::LogMessage::FatalError).isEmpty())
            << log.atLeast(melix::LogMessage::FatalError).join(QLatin1Char('\n')).toStdString();
        melixtest::ProductDevice::TearDown();
    }
    QWidget mainWindow;
    melix::MelixSettings settings{QStringLiteral("optimization_window_test")};
    LaserColorGovernor *governor = nullptr;
};

TEST_F(OptimizationWindows, KeysAndTitleByFlag)
{
    OptimizationProgressMonitorWindow perLaser(pool.get(), 3, 23, true);
    OptimizationProgressMonitorWindow shg(pool.get(), 1, 24, false);
    EXPECT_TRUE(perLaser.isLaserSpecific());
    EXPECT_FALSE(shg.isLaserSpecific());
    // The laser-specific key includes the laser number, 3 here, so each head remembers its own
    // state. The other variant has one fixed key.
    EXPECT_EQ(perLaser.shownKeyName(), QStringLiteral("Laser3OptimizationProgressMonitorDockWidgetShown"));
    EXPECT_EQ(shg.shownKeyName(), QStringLiteral("ShgOptimizationProgressMonitorDockWidgetShown"));
    EXPECT_EQ(perLaser.title(), QStringLiteral("Optimization Progress Monitor"));
    // The parent is not passed to the constructor; it is the main window that SetUp gave to the
    // pool.
    EXPECT_EQ(perLaser.parent(), &mainWindow);
}

struct WindowCase
{
    const char *name;
    const char *model;
    int laser;
    bool laserSpecific;
    // Tells whether a widget must exist after the model under test has been applied.
    bool window;
};

class OptimizationWindowModels : public OptimizationWindows, public ::testing::WithParamInterface<WindowCase>
{
};

TEST_P(OptimizationWindowModels, WindowOnlyForAQualifyingHead)
{
    const WindowCase &c = GetParam();
    OptimizationProgressMonitorWindow window(pool.get(), c.laser, c.laserSpecific ? 23 : 24, c.laserSpecific);
    // A qualifying model first, so that a later model must also take the window away.
    window.updateSystemModel(SystemModel(QStringLiteral("1:DL-TA-SHG-servo-opt_amp 2:DL-opt_fiber"), {}, 3),
                             QStringLiteral("KYR pro"));
    // The starting model qualifies laser 2 through its fiber option and the variant for laser 1
    // through SHG with servo, so each case begins with a widget. Without this guard, a later null
    // could mean that none had ever been made.
    ASSERT_NE(window.widget(), nullptr);
    window.updateSystemModel(SystemModel(QString::fromLatin1(c.model), {}, 3), QStringLiteral("KYR pro"));
    EXPECT_EQ(window.widget() != nullptr, c.window);
    if (c.window) {
        auto *ribbon = window.widget();
        EXPECT_TRUE(ribbon->isWindow());
        EXPECT_TRUE(ribbon->windowTitle().endsWith(QStringLiteral("Optimization Progress Monitor")));
        // The widget returned by the window is the outer frame, so the monitor itself is looked up
        // among its children.
        EXPECT_NE(ribbon->findChild<OptimizationProgressMonitorWidget *>(), nullptr);
    }
}

// A laser-specific window needs a power optimisation option on its own head: an option on laser 1
// does not help laser 2. The other variant needs SHG together with servo, and a power option does
// not replace them.
INSTANTIATE_TEST_SUITE_P(
    Models, OptimizationWindowModels,
    ::testing::Values(WindowCase{"ProbeOption", "2:DL-opt_probe", 2, true, true},
                      WindowCase{"FiberOption", "2:TA-opt_fiber", 2, true, true},
                      WindowCase{"NoOptOption", "1:DL 2:DL-TA", 2, true, false},
                      WindowCase{"NoSuchHead", "1:DL-opt_amp", 2, true, false},
                      WindowCase{"ShgWithServo", "1:DL-TA-SHG-servo", 1, false, true},
                      WindowCase{"ShgWithoutServo", "1:DL-TA-SHG", 1, false, false},
                      WindowCase{"ShgFlagIgnoresPowerOptions", "1:DL-TA-opt_amp", 1, false, false}),
    [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });

} // namespace
