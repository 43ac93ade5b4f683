// The signal monitor's data path in the product's master window of head 2,
// against the scripted controller serving the program's description: scope
// data, candidates and background traces packed by make_monitor_values.py and
// pushed on the monitoring line, hold, the scope variant, the coupling of the
// XY x axis to the scan, the setpoint line, the non-tuning zones and the
// subscriptions that follow the window's visibility.

#include <SignalDisplay/mastersignaldisplaywindow.h>
#include <SignalDisplay/quorixcandidateslockhandlerplotitem.h>
#include <SignalDisplay/quorixmonitor.h>
#include <SignalDisplay/quorixsetpointlineplotitem.h>

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <MelixGui/guicomponent.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>

#include "melixtest/productdevice.h"

#include <QCheckBox>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <qwt_plot_curve.h>
#include <qwt_plot_zoneitem.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The values of the script, by name; empty when the script failed (reported).
QByteArray packed(const char *name)
{
    static const QJsonObject values = [] {
        QProcess script;
        script.start(QStringLiteral(SIGNALDISPLAY_PYTHON), {QStringLiteral(SIGNALDISPLAY_MONITOR_VALUES_SCRIPT)});
        if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
            ADD_FAILURE() << "the value script failed: " << script.readAllStandardError().toStdString();
            return QJsonObject();
        }
        return QJsonDocument::fromJson(script.readAllStandardOutput()).object();
    }();
    const QByteArray value = QByteArray::fromHex(values.value(QLatin1String(name)).toString().toLatin1());
    EXPECT_FALSE(value.isEmpty()) << name;
    return value;
}

std::vector<QPointF> samplesOf(const QwtPlotCurve *curve)
{
    std::vector<QPointF> samples;
    for (size_t i = 0; i < curve->dataSize(); ++i)
        samples.push_back(curve->sample(int(i)));
    return samples;
}

std::vector<QPointF> points(std::initializer_list<double> x, std::initializer_list<double> y)
{
    std::vector<QPointF> result;
    auto yi = y.begin();
    for (double xv : x)
        result.emplace_back(xv, *yi++);
    return result;
}

class MonitorDataPath : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        ProductDevice::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(settingsDir.isValid());
        settings = std::make_unique<QSettings>(settingsDir.filePath(QStringLiteral("main.ini")), QSettings::IniFormat);
        pool->setMainSettings(settings.get());
        mainWindow = std::make_unique<QWidget>();
        pool->setMainWindow(mainWindow.get());
        auto *governor = new LaserColorGovernor(pool.get(), mainWindow.get());
        pool->addResource(governor, LaserColorGovernor::resourceId);
        virtualObjects = std::make_unique<KYRProVirtualNexalObjectsComponent>(pool.get(), nullptr);
        ASSERT_TRUE(virtualObjects->execute(melix::jobSetup));
        // XY mode unless a test says otherwise; channel 1 shows the lock input.
        peer->setValue("laser2:scope:variant", "0");
        peer->setValue("laser2:scope:channel1:signal", "100");
    }

    void TearDown() override
    {
        if (window)
            window->executeJob(melix::jobClose);
        mainWindow.reset();
        virtualObjects.reset();
        ProductDevice::TearDown();
        settings.reset();
    }

    // Connects, applies "1:DL 2:DL" to the master window of head 2 and shows it.
    void openWindow()
    {
        connectToPeer();
        auto *amplitude = find<melix::NexalRealParameter>(QStringLiteral("laser2:scan:amplitude"));
        auto *offset = find<melix::NexalRealParameter>(QStringLiteral("laser2:scan:offset"));
        ASSERT_TRUE(amplitude && offset);
        QSignalSpy amplitudeArrived(amplitude, qOverload<double>(&melix::NexalRealParameter::valueChanged));
        QSignalSpy offsetArrived(offset, qOverload<double>(&melix::NexalRealParameter::valueChanged));
        window = new MasterSignalDisplayWindow(pool.get(), 2, nullptr);
        window->updateSystemModel(SystemModel(QStringLiteral("1:DL 2:DL"), {}, 3), QStringLiteral("DL pro"));
        ASSERT_TRUE(window->widget());
        monitor = qobject_cast<QuorixMonitor *>(qobject_cast<ColoredRibbonWidget *>(window->widget())->contentWidget());
        ASSERT_TRUE(monitor);
        window->widget()->show();
        ASSERT_TRUE(waitFor([&] { return subscribed("laser2:scope:data"); }));
        // The scan's first values have come, so none overtakes a test's zoom.
        ASSERT_TRUE(waitFor([&] { return !amplitudeArrived.isEmpty() && !offsetArrived.isEmpty(); }));
        ASSERT_TRUE(commandLineSettled());
    }

    QwtPlotCurve *curve(int index) const
    {
        return static_cast<QwtPlotCurve *>(monitor->plot()->itemList(QwtPlotItem::Rtti_PlotCurve).at(index));
    }

    bool subscribed(const std::string &path) const
    {
        for (const testpeer::Subscription &subscription : peer->subscriptions())
            if (subscription.path == path)
                return true;
        return false;
    }

    // Pushes the value on the monitoring line and waits until the monitor has
    // had it (its slot runs before the spy's).
    void pushBinary(const std::string &path, const QByteArray &value)
    {
        auto *parameter = find<melix::NexalBinaryParameter>(QString::fromStdString(path));
        ASSERT_TRUE(parameter);
        QSignalSpy arrived(parameter, qOverload<QByteArray>(&melix::NexalBinaryParameter::valueChanged));
        peer->setValue(path, testpeer::Literal::binary(value.toStdString()));
        peer->push(path);
        ASSERT_TRUE(waitFor([&] {
            for (const QList<QVariant> &args : arrived)
                if (args.at(0).toByteArray() == value)
                    return true;
            return false;
        }));
    }

    void pushValue(const std::string &path, const std::string &literal)
    {
        peer->setValue(path, literal);
        peer->push(path);
    }

    QTemporaryDir settingsDir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<KYRProVirtualNexalObjectsComponent> virtualObjects;
    QPointer<MasterSignalDisplayWindow> window;
    QuorixMonitor *monitor = nullptr;
};

TEST_F(MonitorDataPath, ChannelsWaitForBlocksOfTheNewLength)
{
    openWindow();
    ASSERT_TRUE(waitFor([&] { return monitor->configuration().displayMode == 0; }));
    pushBinary("laser2:scope:data", packed("x4_y4_Y4"));
    EXPECT_EQ(samplesOf(curve(0)), points({0, 1, 2, 3}, {10, 11, 12, 13}));
    EXPECT_EQ(samplesOf(curve(1)), points({0, 1, 2, 3}, {20, 21, 22, 23}));

    // x and y of five samples: channel 2 keeps its four until a "Y" of five comes.
    pushBinary("laser2:scope:data", packed("x5_y5"));
    EXPECT_EQ(samplesOf(curve(0)), points({0, 1, 2, 3, 4}, {30, 31, 32, 33, 34}));
    EXPECT_EQ(samplesOf(curve(1)), points({0, 1, 2, 3}, {20, 21, 22, 23}));
    pushBinary("laser2:scope:data", packed("x5_Y5"));
    EXPECT_EQ(samplesOf(curve(0)), points({0, 1, 2, 3, 4}, {30, 31, 32, 33, 34}));
    EXPECT_EQ(samplesOf(curve(1)), points({0, 1, 2, 3, 4}, {40, 41, 42, 43, 44}));

    // A "y" of 4001 bytes changes nothing, silently.
    log.clear();
    pushBinary("laser2:scope:data", packed("x5_y4001"));
    EXPECT_EQ(samplesOf(curve(0)), points({0, 1, 2, 3, 4}, {30, 31, 32, 33, 34}));
    EXPECT_TRUE(log.atLeast(melix::LogMessage::Error).isEmpty()) << log.atLeast(0).join('\n').toStdString();

    // While held, values are dropped; released, the next one shows.
    QCheckBox *hold = nullptr;
    for (QCheckBox *box : monitor->findChildren<QCheckBox *>())
        if (box->text() == QStringLiteral("Hold"))
            hold = box;
    ASSERT_TRUE(hold);
    hold->setChecked(true);
    pushBinary("laser2:scope:data", packed("x5_y5_other"));
    EXPECT_EQ(samplesOf(curve(0)), points({0, 1, 2, 3, 4}, {30, 31, 32, 33, 34}));
    hold->setChecked(false);
    pushBinary("laser2:scope:data", packed("x4_y4_Y4"));
    EXPECT_EQ(samplesOf(curve(0)), points({0, 1, 2, 3}, {10, 11, 12, 13}));
}

// Counts the paint events of a widget: for a shown plot's canvas, one per
// replot.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched)
        : m_watched(watched)
    {
        watched->installEventFilter(this);
    }
    ~PaintCounter() override
    {
        if (m_watched)
            m_watched->removeEventFilter(this);
    }
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == m_watched && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;

private:
    QPointer<QWidget> m_watched;
};

TEST_F(MonitorDataPath, ReplotsWhenABlockArrivesAndOtherwiseNot)
{
    openWindow();
    const auto timersRest = [&] {
        for (QTimer *timer : monitor->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
            if (timer->isActive())
                return false;
        return true;
    };
    // What the window's opening armed (the scan's first values) has run.
    ASSERT_TRUE(waitFor(timersRest));
    ASSERT_TRUE(commandLineSettled());

    PaintCounter counter(monitor->plot()->canvas());
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(counter.paints, 0);
    EXPECT_TRUE(timersRest());

    pushBinary("laser2:scope:data", packed("x4_y4_Y4"));
    EXPECT_TRUE(waitFor([&] { return counter.paints >= 1; }));
    ASSERT_TRUE(waitFor(timersRest));
    const int afterBlock = counter.paints;
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(counter.paints, afterBlock);
}

TEST_F(MonitorDataPath, CandidatesAreReplacedByEachValue)
{
    openWindow();
    ASSERT_TRUE(waitFor([&] { return subscribed("laser2:dl:lock:candidates"); }));
    auto *item = static_cast<QuorixCandidatesLockHandlerPlotItem *>(
        monitor->plot()->itemList(QuorixCandidatesLockHandlerPlotItem::RttiValue).first());
    pushBinary("laser2:dl:lock:candidates", packed("candidates"));
    ASSERT_EQ(item->candidates().size(), 2);
    EXPECT_EQ(item->candidates().at(1).position, QPointF(3.0, 4.0));
    EXPECT_EQ(item->candidates().at(1).type, 2);
    EXPECT_EQ(item->lockPoint().position, QPointF(5.0, 6.0));
    EXPECT_EQ(item->lockPoint().type, 3);

    pushBinary("laser2:dl:lock:candidates", packed("tracking_only"));
    EXPECT_TRUE(item->candidates().isEmpty()) << "a value without candidates leaves none";
    EXPECT_EQ(item->trackingPoint().position, QPointF(7.0, 8.0));
    EXPECT_EQ(item->lockPoint().type, 3) << "the lock point stays";
}

TEST_F(MonitorDataPath, BackgroundTrace)
{
    openWindow();
    ASSERT_TRUE(waitFor([&] { return subscribed("laser2:dl:lock:background-trace"); }));
    QwtPlotCurve *background = curve(2);
    ASSERT_EQ(background->title().text(), QStringLiteral("Background Trace"));
    // refreshCurves draws nothing before the first x values.
    pushBinary("laser2:scope:data", packed("x4_y4_Y4"));

    pushBinary("laser2:dl:lock:background-trace", packed("bg_x3_y3"));
    EXPECT_TRUE(background->isVisible());
    EXPECT_EQ(samplesOf(background), points({1, 2, 3}, {4, 5, 6}));

    log.clear();
    pushBinary("laser2:dl:lock:background-trace", packed("bg_y4001"));
    EXPECT_FALSE(background->isVisible());
    const auto errors = log.withText(QStringLiteral("QuorixMonitor data analysis error: block size (=4001) is not a "
                                                    "multiple of sizeof(float) (=4)"),
                                     melix::LogMessage::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.front().isInternal());

    // Blocks before a negative length stand; lengths the reader cannot take
    // end it without a trace.
    pushBinary("laser2:dl:lock:background-trace", packed("bg_then_negative"));
    EXPECT_TRUE(background->isVisible());
    EXPECT_EQ(samplesOf(background), points({1, 2}, {7, 8}));
    for (const char *name : {"bg_negative", "bg_oversized", "bg_missing_length"}) {
        SCOPED_TRACE(name);
        pushBinary("laser2:dl:lock:background-trace", packed("bg_x3_y3"));
        ASSERT_TRUE(background->isVisible());
        pushBinary("laser2:dl:lock:background-trace", packed(name));
        EXPECT_FALSE(background->isVisible());
    }
}

TEST_F(MonitorDataPath, ScopeVariant)
{
    openWindow();
    ASSERT_TRUE(waitFor([&] { return monitor->configuration().displayMode == 0; }));
    pushValue("laser2:scope:variant", "1");
    ASSERT_TRUE(waitFor([&] { return monitor->configuration().displayMode == 1; }));

    log.clear();
    pushValue("laser2:scope:variant", "7");
    ASSERT_TRUE(waitFor([&] {
        return !log.withText(QStringLiteral("Unknown scope variant value '7' received"), melix::LogMessage::Warning)
                    .empty();
    }));
    EXPECT_EQ(monitor->configuration().displayMode, 1);
}

TEST_F(MonitorDataPath, RefusedScopeVariantIsReadABoundedNumberOfTimes)
{
    openWindow();
    ASSERT_TRUE(waitFor([&] { return monitor->configuration().displayMode == 0; }));
    // The controller refuses every read of the variant.
    peer->script(testpeer::Verb::ParamRef, "laser2:scope:variant", testpeer::Reply::error(-10, "not readable"));
    const std::string read = "(param-ref 'laser2:scope:variant)";
    const int before = receivedCount(read);
    melixtest::MonitorUpdates updates(find(QStringLiteral("laser2:scope:variant")));
    for (int i = 0; i < 5; ++i)
        peer->pushError("laser2:scope:variant", -10, "not readable");
    // Every refusal has been delivered, and the round trip has carried every
    // read made in answer to them, and to the refused reads, to the controller:
    // it was asked once, not over and over.
    ASSERT_TRUE(updates.waitFor(5));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(receivedCount(read), before + 1);
    EXPECT_EQ(monitor->configuration().displayMode, 0);
}

TEST_F(MonitorDataPath, XyZoomMovesTheScan)
{
    openWindow();
    ASSERT_TRUE(waitFor([&] { return monitor->configuration().displayMode == 0; }));
    ASSERT_TRUE(commandLineSettled());
    monitor->plot()->plotAdapter()->setAxisScaleAndSave(QwtPlot::xBottom, 1.0, 3.0);
    EXPECT_TRUE(commandReceived("(param-set! 'laser2:scan:offset 2)"));
    EXPECT_TRUE(commandReceived("(param-set! 'laser2:scan:amplitude 2)"));
    EXPECT_TRUE(waitFor([&] { return peer->value("laser2:scan:offset") == "2"; }));
}

TEST_F(MonitorDataPath, ScanWritesOnlyValuesThatDiffer)
{
    peer->setValue("laser2:scan:amplitude", "2.0");
    openWindow();
    ASSERT_TRUE(waitFor([&] { return monitor->configuration().displayMode == 0; }));
    auto *offset = find<melix::NexalRealParameter>(QStringLiteral("laser2:scan:offset"));
    ASSERT_TRUE(offset);
    const struct
    {
        const char *device;
        double zoomCentre;
        bool written;
    } cases[] = {
        {"1.0", 1.0 + 1e-13, false},
        {"1.0", 1.0 + 1e-11, true},
        {"0.0", 2e-12, true},
        {"0.0", 5e-13, false},
        {"-3.5", -3.5, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zoomCentre);
        QSignalSpy arrived(offset, qOverload<double>(&melix::NexalRealParameter::valueChanged));
        pushValue("laser2:scan:offset", c.device);
        ASSERT_TRUE(waitFor([&] { return !arrived.isEmpty(); }));
        ASSERT_TRUE(commandLineSettled());
        const int before = receivedCount("(param-set! 'laser2:scan:offset ");
        monitor->plotScaleChanged(QwtPlot::xBottom, c.zoomCentre - 1.0, c.zoomCentre + 1.0);
        // The 250 ms writer has run once it has put the x axis on the new range.
        monitor->plot()->setAxisScale(QwtPlot::xBottom, -50.0, 50.0);
        ASSERT_TRUE(waitFor([&] {
            return monitor->plot()->axisScaleDiv(QwtPlot::xBottom).lowerBound() == c.zoomCentre - 1.0;
        }));
        ASSERT_TRUE(commandLineSettled());
        EXPECT_EQ(receivedCount("(param-set! 'laser2:scan:offset ") - before, c.written ? 1 : 0);
    }
}

TEST_F(MonitorDataPath, SetpointLineFollowsLockTypeAndChannels)
{
    peer->setValue("laser2:dl:lock:type", "1");
    peer->setValue("laser2:scope:channel2:signal", "30");
    openWindow();
    auto *line = static_cast<QuorixSetpointLinePlotItem *>(
        monitor->plot()->itemList(QuorixSetpointLinePlotItem::RttiValue).first());
    // Lock type 1 sets the lock-in output, which channel 2 shows.
    ASSERT_TRUE(waitFor([&] { return line->isVisible() && line->yAxis() == QwtPlot::yRight; }));
    EXPECT_TRUE(line->draggingEnabled());

    pushValue("laser2:scope:variant", "2");
    ASSERT_TRUE(waitFor([&] { return monitor->configuration().displayMode == 2; }));
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(line->draggingEnabled());
}

TEST_F(MonitorDataPath, NonTuningZonesFollowTheXSignal)
{
    peer->setValue("laser2:scope:channelx:xy-signal", "101");
    peer->setValue("laser2:scan:output-channel", "51");
    openWindow();
    const auto zones = monitor->plot()->itemList(QwtPlotItem::Rtti_PlotZone);
    ASSERT_EQ(zones.size(), 2);
    ASSERT_TRUE(waitFor([&] { return zones.at(0)->isVisible() && zones.at(1)->isVisible(); }));

    pushValue("laser2:scope:variant", "1");
    ASSERT_TRUE(waitFor([&] { return monitor->configuration().displayMode == 1; }));
    EXPECT_FALSE(zones.at(0)->isVisible());
    EXPECT_FALSE(zones.at(1)->isVisible());

    pushValue("laser2:scope:variant", "0");
    ASSERT_TRUE(waitFor([&] { return zones.at(0)->isVisible(); }));
    pushValue("laser2:scan:output-channel", "50");
    ASSERT_TRUE(waitFor([&] { return !zones.at(0)->isVisible() && !zones.at(1)->isVisible(); }));
}

TEST_F(MonitorDataPath, SubscribesOnlyWhileShown)
{
    openWindow();
    const std::vector<std::string> paths = {
        // channel group
        "laser2:scope:channel1:name", "laser2:scope:channel1:unit", "laser2:scope:channel1:signal",
        "laser2:scope:channel2:name", "laser2:scope:channel2:unit", "laser2:scope:channel2:signal",
        "laser2:scope:channelx:name", "laser2:scope:channelx:unit", "laser2:scope:channelx:xy-signal",
        "laser2:scope:data", "laser2:scope:variant",
        // lock tool group (the XY mode of a lockable head offers the candidates tool)
        "laser2:dl:lock:candidate-filter:edge-level", "laser2:dl:lock:type", "laser2:dl:lock:lock-without-lockpoint",
        "laser2:dl:lock:zorf-selection", "laser2:dl:lock:error-channel",
        // lock display group
        "laser2:dl:lock:candidates", "laser2:dl:lock:background-trace", "laser2:dl:lock:setpoint"};
    const auto all = [&](bool wanted) {
        for (const std::string &path : paths)
            if (subscribed(path) != wanted)
                return false;
        return true;
    };
    ASSERT_TRUE(waitFor([&] { return all(true); }));
    window->widget()->hide();
    ASSERT_TRUE(waitFor([&] { return all(false); }));
    const std::string monitorLine = peer->received(testpeer::Line::Monitor);
    for (const std::string &path : paths)
        EXPECT_NE(monitorLine.find("(remove '" + path), std::string::npos) << path;
    window->widget()->show();
    EXPECT_TRUE(waitFor([&] { return all(true); }));
}

} // namespace
