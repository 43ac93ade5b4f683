/*
 * Builds the signal display of one laser, a plot with two channels and controls around it, and
 * ties it to device objects found by their paths. The configuration decides what exists: its lock
 * kind selects line curves or interval curves, and a path it leaves out gives a null object whose
 * connections are skipped. Device values arrive as signals and go to slots or straight to the plot
 * items, while clicks and drags on these items come back as signals. The constructor runs the
 * setup in a fixed order, since later steps use what earlier ones create.
 */
#include "SignalDisplay/quorixmonitor.h"

#include "ui_quorixmonitor.h"

#include "SignalDisplay/candidatefilterdialog.h"
#include "SignalDisplay/quorixcandidateslockhandlerplotitem.h"
#include "SignalDisplay/quorixsetpointlineplotitem.h"
#include "SignalDisplay/scopeenginescontrol.h"

#include <DeviceControlBuilder/laserindex.h>
#include <DeviceControlBuilder/signalcatalogue.h>
#include <MelixGui/melixwidgetwatcher.h>
#include <MelixMain/logmessage.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalparameter.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtlinearscaleengine.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/melixqwtplotcurveadapter.h>
#include <MelixPlot/melixqwtplotgridadapter.h>
#include <MelixPlot/melixqwtplotintervalcurveadapter.h>
#include <MelixPlot/melixqwtsmoothautoscaleengine.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/melixtristateled.h>

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QTimer>

#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_intervalcurve.h>
#include <qwt_plot_zoneitem.h>
#include <qwt_scale_div.h>

#include <cfloat>
#include <limits>

// Q_INIT_RESOURCE may not be used inside a namespace or a member function of
// a class in a namespace; a free function keeps it at the global scope.
static void initQuorixMonitorResources()
{
    // Resources linked in from a static library have to be registered by hand. This must happen
    // before setupUi(), which puts the icons on the form.
    Q_INIT_RESOURCE(quorixmonitor);
}

namespace {

using Config = QuorixMonitorConfiguration;

const QString zonesColorKey = QStringLiteral("NonTuningZonesColor");

// The object of class T at the path in system 0 of the pool; null for an
// empty path, without a pool, or when there is none.
template <typename T>
T *lookUp(melix::ResourcePool *pool, const QString &path)
{
    if (!pool || path.isEmpty())
        return nullptr;
    return pool->nexalObject<T>(path, 0);
}

// Connects a signal of the object, given by its signature, to a slot of the
// receiver when the object has that signal.
bool connectBySignature(QObject *sender, const char *signal, QObject *receiver, const char *slot)
{
    if (!sender)
        return false;
    // SIGNAL() puts a code digit in front of the signature. It is skipped here because
    // indexOfSignal() expects the bare normalized form.
    const QByteArray normalized = QMetaObject::normalizedSignature(signal + 1);
    // Tested first because a connect() by text to a missing signal would print a warning at run
    // time.
    if (sender->metaObject()->indexOfSignal(normalized.constData()) < 0)
        return false;
    return static_cast<bool>(QObject::connect(sender, signal, receiver, slot));
}

QLabel *rowLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Keeps Qt from reading a text with angle brackets as markup.
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(125);
    return label;
}

} // namespace

// A null configuration is replaced by a default one, so the setup steps can use m_config without a
// test. The numbered steps depend on each other: the form comes before everything that touches its
// widgets, the curves before their settings, and the device objects and plot items before their
// connections.
QuorixMonitor::QuorixMonitor(melix::ResourcePool *pool, const SystemModel &systemModel, int laser,
                             std::unique_ptr<QuorixMonitorConfiguration> config, const QString &factorySettingsPath,
                             QWidget *parent)
    : QWidget(parent)
    , m_config(config ? std::move(config) : std::make_unique<QuorixMonitorConfiguration>())
    , m_pool(pool)
    , m_systemModel(systemModel)
    , m_laser(laser)
    , m_ui(std::make_unique<Ui::QuorixMonitor>())
    , m_smcCurrentMin(std::numeric_limits<double>::quiet_NaN())
    , m_smcCurrentMax(std::numeric_limits<double>::quiet_NaN())
{
    // 1. The form, on the compiled-in icons.
    initQuorixMonitorResources();
    m_ui->setupUi(this);

    // 2. Settings.
    setUpSettings(factorySettingsPath);

    // 3. Title; the wide-scan display also observes its recorder.
    MelixQwtPlotAdapter *adapter = plot()->plotAdapter();
    const QString title =
        m_config->lockKind == Config::WideScan ? QStringLiteral("Wide Scan Display") : QStringLiteral("Signal Display");
    setWindowTitle(title);
    adapter->setTitle(title, false);
    adapter->setTitleEnabled(true, false);
    if (m_config->lockKind == Config::WideScan) {
        adapter->setAxisScaleMode(QwtPlot::xBottom, 4);
        // The recorder state is looked up here and not in lookUpDeviceObjects(), so for the other
        // lock kinds no recorder is looked up at all.
        m_recorderStateParameter =
            lookUp<melix::NexalIntParameter>(m_pool, m_config->recorderPaths.value(Config::RecorderState));
        if (m_recorderStateParameter)
            m_recorderStateParameter->subscribe(this, "observe", 100, 0.0);
    }

    // 4. and 5. Axes and their scale engines.
    setUpAxes();

    // 6. Plot settings group and rubber band.
    adapter->setSettingsGroup(QStringLiteral("Plot"));
    adapter->setRubberBandPen(QPen(Qt::white));

    // 7. A stored zone colour replaces the default.
    if (m_userSettings && m_userSettings->contains(zonesColorKey)) {
        // Has to come before setUpNonTuningZones(), which makes the zones' brushes from this
        // colour. A stored value that is no valid colour leaves the default in place.
        const QColor stored = m_userSettings->value(zonesColorKey).value<QColor>();
        if (stored.isValid())
            m_nonTuningZonesColor = stored;
    }

    // 8. The reaction on connection.
    if (m_pool) {
        if (melix::AbstractSystem *system = m_pool->system(0))
            connect(system, &melix::AbstractSystem::connected, this, &QuorixMonitor::_systemConnected);
    }

    // 9. - 11.
    setUpNonTuningZones();
    setUpActions();
    connectPlotAdapter();

    // 12. and 13. Lock LED and lock state text.
    setUpLockLed();
    const QString lockStatePath = m_config->lockPaths.value(Config::LockStateText);
    if (!lockStatePath.isEmpty()) {
        m_ui->_LockStatusBoxLabel->setNexalObjectName(lockStatePath);
    } else {
        m_ui->_LockStatusBoxLabel->hide();
        m_ui->_LockStatusLabel->hide();
    }

    // 14. - 16. Curves, grid and their persistence.
    setUpCurves();
    // The settings go to the adapters that setUpCurves() has just made. An adapter made later
    // would not get its stored values.
    loadItemSettings();

    // 17. Device objects.
    lookUpDeviceObjects();

    // 18. Tool-bar visibility and the lower controls.
    setUpToolBarVisibility();
    buildLowerControls();

    // 19. The channel colours.
    if (m_channel1CurveAdapter)
        channel1CurveColorChanged(m_channel1CurveAdapter->lineColor());
    else if (m_channel1IntervalCurveAdapter)
        channel1CurveColorChanged(m_channel1IntervalCurveAdapter->lineColor());
    // The colours are passed on by hand: the settings were loaded before wireParameters()
    // connected the colour signals, so no signal has brought them here. At most one of the two
    // adapters per channel exists, depending on the lock kind.
    if (m_channel2CurveAdapter)
        channel2CurveColorChanged(m_channel2CurveAdapter->lineColor());
    else if (m_channel2IntervalCurveAdapter)
        channel2CurveColorChanged(m_channel2IntervalCurveAdapter->lineColor());

    // 20. Plot items and the connections of the device objects.
    m_candidatesItem = new QuorixCandidatesLockHandlerPlotItem(plot());
    m_setpointLineItem = new QuorixSetpointLinePlotItem(plot());
    // Uses both plot items without a null test, so they have to be created first.
    wireParameters();

    // 21. Timers, armed by what they serve.
    m_xAxisTimer = new QTimer(this);
    // The timer is single-shot, so each time it is armed it calls the slot once, 250 ms later. The
    // edge level timer below works the same way with 150 ms.
    m_xAxisTimer->setInterval(250);
    m_xAxisTimer->setSingleShot(true);
    connect(m_xAxisTimer, &QTimer::timeout, this, &QuorixMonitor::_changexAxisScale);
    m_edgeLevelTimer = new QTimer(this);
    m_edgeLevelTimer->setInterval(150);
    m_edgeLevelTimer->setSingleShot(true);
    connect(m_edgeLevelTimer, &QTimer::timeout, this, &QuorixMonitor::_submitCandidatesEdgeLevel);

    // 22. Scan parameters at the fastest rate.
    if (m_scanOffsetParameter)
        m_scanOffsetParameter->subscribe(this, nullptr, 0, 0.0);
    if (m_scanAmplitudeParameter)
        m_scanAmplitudeParameter->subscribe(this, nullptr, 0, 0.0);
    if (m_scanOutputChannelParameter)
        m_scanOutputChannelParameter->subscribe(this, nullptr, 0, 0.0);

    // 23. Initial mode and tool.
    setDisplayMode(m_config->displayMode);
    setTool(0);
    _changexAxisScale();

    // 24. The wide-scan status.
    if (m_config->lockKind == Config::WideScan) {
        // Without a lock state path step 13 has hidden both labels. The wide-scan display shows
        // them again in any case and uses them for the scan status.
        m_ui->_LockStatusLabel->setText(QStringLiteral("Scan Status"));
        m_ui->_LockStatusLabel->setMinimumWidth(220);
        m_ui->_LockStatusLabel->show();
        m_ui->_LockStatusBoxLabel->show();
    }

    // 25. Export hooks, scope engine and lock buttons.
    connect(adapter, &MelixQwtPlotAdapter::exportTriggered, this, &QuorixMonitor::_plotExportStarted);
    connect(adapter, &MelixQwtPlotAdapter::exportDone, this, &QuorixMonitor::_plotExportDone);
    // Uses clicked and not toggled: a setChecked() from the code, such as a report of the device,
    // must not take or release a scope engine.
    connect(m_ui->_ScopeEnableButton, &QAbstractButton::clicked, this, &QuorixMonitor::_scopeEnableButtonClicked);
    // Without the parameter there is nothing to switch, and the button stays unconnected.
    if (m_lockEnabledParameter)
        connect(m_ui->_LockEnabledLedToggleButton, &QAbstractButton::clicked, this,
                &QuorixMonitor::_lockEnabledButtonClicked);

    // 26. The scope engine of this laser.
    setUpScopeEnable();

    // 27. The serial number, for the autosave files.
    if (m_pool)
        m_serialNumberParameter = m_pool->nexalObjectOrFail<melix::NexalStringParameter>(
            QStringLiteral("laser%1:dl:serial-number").arg(m_laser), 0);
    else
        m_serialNumberParameter = melix::findNexalObjectOrFail<melix::NexalStringParameter>(
            nullptr, QStringLiteral("laser%1:dl:serial-number").arg(m_laser));
    if (m_serialNumberParameter)
        m_serialNumberParameter->subscribe(this, nullptr, 100, 0.0);

    // 28. Export and autosave.
    setUpExports();
}

QuorixMonitor::~QuorixMonitor()
{
    // The zone colour goes into the store the plot adapter writes to.
    if (MelixQwtPlotAdapter *adapter = plot() ? plot()->plotAdapter() : nullptr) {
        // loadItemSettings() gives the adapter the user's store last, so the colour ends up there
        // if the configuration names a settings group. The constructor reads it back under the
        // same key.
        if (QSettings *store = adapter->settings())
            store->setValue(zonesColorKey, m_nonTuningZonesColor);
    }
}

MelixPlot *QuorixMonitor::plot() const
{
    return m_ui->melixPlot;
}

void QuorixMonitor::setUpSettings(const QString &factorySettingsPath)
{
    // The file is tested first because QSettings would open a missing one as an empty store
    // without complaint. Without a file the pointer is left alone and loadItemSettings() skips
    // this store.
    if (!factorySettingsPath.isEmpty() && QFile::exists(factorySettingsPath))
        m_factorySettings = new QSettings(factorySettingsPath, QSettings::IniFormat, plot());
    // Without a group name there is no user store: no zone colour is read back in the constructor.
    if (!m_config->settingsGroup.isEmpty())
        m_userSettings = new melix::MelixSettings(m_config->settingsGroup, plot());
}

// Sets titles, units and scale engines. The units written here are only starting values, as name
// and unit parameters are connected later in wireParameters().
void QuorixMonitor::setUpAxes()
{
    MelixQwtPlotAdapter *adapter = plot()->plotAdapter();
    adapter->setAxisScaleMode(QwtPlot::yLeft, 3);
    adapter->setAxisScaleMode(QwtPlot::yRight, 3);
    plot()->enableAxis(QwtPlot::yRight, true);
    plot()->setAxisTitle(QwtPlot::xBottom, QStringLiteral("ms"));
    plot()->setAxisTitle(QwtPlot::yLeft, QStringLiteral("mV"));
    plot()->setAxisTitle(QwtPlot::yRight, QStringLiteral("mV"));
    adapter->setCurveXAxisSelectionDisabled(true);
    adapter->setCurveYAxisSelectionDisabled(true);
    adapter->setAxisScaleSettingsIgnored(false);

    for (int axis : {int(QwtPlot::xBottom), int(QwtPlot::xTop)}) {
        // The plot takes ownership of an engine it is given and deletes it, so each axis needs an
        // engine of its own.
        auto *engine = new MelixQwtLinearScaleEngine;
        engine->setBase(10);
        // With this attribute the scale ends at the limits it is given; otherwise Qwt would widen
        // it to multiples of the step size.
        engine->setAttribute(QwtScaleEngine::Floating, true);
        plot()->setAxisScaleEngine(axis, engine);
    }
    // Channel 1 fills the upper half of the plot, channel 2 the lower one.
    const struct
    {
        int axis;
        int mode;
    } yAxes[] = {{QwtPlot::yLeft, MelixQwtLinearScaleEngine::Top}, {QwtPlot::yRight, MelixQwtLinearScaleEngine::Bottom}};
    for (const auto &y : yAxes) {
        auto *engine = new MelixQwtSmoothAutoScaleEngine;
        engine->setAttribute(QwtScaleEngine::Floating, true);
        engine->setMode(y.mode);
        plot()->setAxisScaleEngine(y.axis, engine);
    }
}

// Creates the two shaded zones that mark the x ranges outside the tuning limits, then connects the
// limits. The zones exist before the connections because the slots use them without a null test.
void QuorixMonitor::setUpNonTuningZones()
{
    const auto makeZone = [this](const QString &title) {
        auto *zone = new QwtPlotZoneItem;
        zone->setTitle(title);
        // A vertical zone covers an interval of the x axis over the full height of the plot.
        zone->setOrientation(Qt::Vertical);
        zone->setPen(QPen(Qt::lightGray, 0));
        zone->setBrush(QBrush(m_nonTuningZonesColor, Qt::SolidPattern));
        // The very low z value puts the zones behind the curves and the grid.
        zone->setZ(-1000);
        zone->attach(plot());
        // Starts hidden, since no limits are known yet.
        zone->setVisible(false);
        return zone;
    };
    m_lowerNonTuningZone = makeZone(QStringLiteral("Lower Non-Tuning Zone"));
    m_upperNonTuningZone = makeZone(QStringLiteral("Upper Non-Tuning Zone"));

    melix::ResourcePool *pool = m_pool;
    const QString minPath = QStringLiteral("laser%1:dl:smc:tuning:current-min").arg(m_laser);
    const QString maxPath = QStringLiteral("laser%1:dl:smc:tuning:current-max").arg(m_laser);
    if (pool) {
        m_smcCurrentMinParameter = pool->nexalObjectOrFail<melix::NexalRealParameter>(minPath, 0);
        m_smcCurrentMaxParameter = pool->nexalObjectOrFail<melix::NexalRealParameter>(maxPath, 0);
    } else {
        m_smcCurrentMinParameter = melix::findNexalObjectOrFail<melix::NexalRealParameter>(nullptr, minPath);
        m_smcCurrentMaxParameter = melix::findNexalObjectOrFail<melix::NexalRealParameter>(nullptr, maxPath);
    }
    if (m_smcCurrentMinParameter) {
        connect(m_smcCurrentMinParameter, qOverload<double>(&melix::NexalRealParameter::valueChanged), this,
                &QuorixMonitor::_smcCurrentMinChanged);
        // The subscription comes after the connection, so that a value it brings reaches the slot.
        m_smcCurrentMinParameter->subscribe(this, nullptr, 100, 0.0);
    }
    if (m_smcCurrentMaxParameter) {
        connect(m_smcCurrentMaxParameter, qOverload<double>(&melix::NexalRealParameter::valueChanged), this,
                &QuorixMonitor::_smcCurrentMaxChanged);
        m_smcCurrentMaxParameter->subscribe(this, nullptr, 100, 0.0);
    }
}

void QuorixMonitor::_smcCurrentMinChanged(double minimum)
{
    // The stored limit starts as NaN, which is unequal to every number, so the first reported
    // limit always gets through. Later repeats of the same value end here.
    if (minimum == m_smcCurrentMin)
        return;
    m_smcCurrentMin = minimum;
    // Everything below the minimum is shaded: with limits 50 and 150 the lower zone ends at 50 and
    // the upper one starts at 150.
    m_lowerNonTuningZone->setInterval(-DBL_MAX, minimum);
}

void QuorixMonitor::_smcCurrentMaxChanged(double maximum)
{
    // Works like the check for the minimum, with its own NaN start value.
    if (maximum == m_smcCurrentMax)
        return;
    m_smcCurrentMax = maximum;
    m_upperNonTuningZone->setInterval(maximum, 10000000.0);
}

void QuorixMonitor::setUpActions()
{
    MelixQwtPlotAdapter *adapter = plot()->plotAdapter();

    auto *exportAction = new QAction(QStringLiteral("Export Data"), adapter);
    // The lambdas drop the checked flag that triggered() carries, so that it cannot end up as an
    // argument of the dialog methods. The lock kind is tested once, when the action is made, and
    // must not change afterwards.
    if (m_config->lockKind == Config::WideScan)
        connect(exportAction, &QAction::triggered, this, [this] { _openExportWideScanDataDialog(); });
    else
        connect(exportAction, &QAction::triggered, this, [this] { _openExportSignalDisplayDataDialog(); });
    adapter->addContextMenuAction(exportAction, true);

    // The filter action is made for this lock kind only, so code that uses it has to allow for its
    // absence. It starts hidden.
    if (m_config->lockKind == Config::LockWithLockpoint) {
        m_candidateFilterAction = new QAction(QStringLiteral("Lock Candidate Filter"), adapter);
        m_candidateFilterAction->setVisible(false);
        connect(m_candidateFilterAction, &QAction::triggered, this, &QuorixMonitor::_openCandidateFilterDialog);
        adapter->addContextMenuAction(m_candidateFilterAction, true);
    }

    m_smcTuningColorsAction = new QAction(QStringLiteral("SMC Tuning Colors"), adapter);
    // Stays hidden until _systemConnected() finds that the laser has an SMC.
    m_smcTuningColorsAction->setVisible(false);
    connect(m_smcTuningColorsAction, &QAction::triggered, this, &QuorixMonitor::_chooseNonTuningZonesColor);
    adapter->addContextMenuAction(m_smcTuningColorsAction, true);
}

void QuorixMonitor::_chooseNonTuningZonesColor()
{
    const QColor chosen = QColorDialog::getColor(m_nonTuningZonesColor, nullptr, QString());
    // A cancelled colour dialog returns an invalid colour; the zones then keep theirs.
    if (!chosen.isValid())
        return;
    m_nonTuningZonesColor = chosen;
    m_lowerNonTuningZone->setBrush(QBrush(chosen, Qt::SolidPattern));
    m_upperNonTuningZone->setBrush(QBrush(chosen, Qt::SolidPattern));
    // Needed because new brushes show by themselves only in a plot with auto replot. The colour is
    // not stored here but in the destructor.
    plot()->replot();
}

void QuorixMonitor::connectPlotAdapter()
{
    MelixQwtPlotAdapter *adapter = plot()->plotAdapter();
    const bool scale =
        connect(adapter, &MelixQwtPlotAdapter::axisScaleChanged, this, &QuorixMonitor::plotScaleChanged);
    const bool pan = connect(adapter, &MelixQwtPlotAdapter::zoomPanStarted, this, &QuorixMonitor::_savePlotOffset);
    const bool autoscale =
        connect(adapter, &MelixQwtPlotAdapter::autoscaleToggled, this, &QuorixMonitor::enableAxisAutoScaling);
    // A failed connection is only logged. The display goes on working without that reaction.
    if (!scale || !pan || !autoscale)
        melix::LogMessage(melix::LogMessage::Error).setText(QStringLiteral("Cannot connect slots\n")).publish();
}

void QuorixMonitor::_savePlotOffset()
{
    const QwtScaleDiv div = plot()->axisScaleDiv(QwtPlot::xBottom);
    // Centre and scan offset are taken at the same moment, when the pan starts, so that they
    // belong together. An axis from 2 to 6 gives the centre 4.
    m_panStartCentre = (div.lowerBound() + div.upperBound()) / 2.0;
    // Without a scan offset parameter the offset of the last pan start stays.
    if (m_scanOffsetParameter)
        m_panStartOffset = m_scanOffsetParameter->synchronousGetCachedRealParam();
}

void QuorixMonitor::setUpLockLed()
{
    const QString locked = m_config->lockPaths.value(Config::LockEnabledAndLocked);
    // Without a path for the locked state no LED is made, and the button is left as the form
    // defines it.
    if (locked.isEmpty())
        return;
    auto *led = new MelixTristateLED(this);
    // The first object stands for "enabled but not locked" and lights yellow, the second for
    // "locked" and lights green. When neither holds, the LED shows the dark green of the off
    // state.
    led->setNexalObjectName(m_config->lockPaths.value(Config::LockEnabledAndNotLocked));
    led->setStyle1(MelixLED::YellowOn);
    led->setNexalObjectName2(locked);
    led->setStyle2(MelixLED::GreenOn);
    led->setStyleElse(MelixLED::GreenOff);
    m_ui->_LockEnabledLedToggleButton->setLed(led);
}

void QuorixMonitor::setUpCurves()
{
    // Returns the curve and its settings adapter as a pair, which std::tie below spreads over two
    // members. Attaching makes the plot the owner of the curve.
    const auto addCurve = [this](const QString &title, int yAxis) {
        auto *curve = new QwtPlotCurve(title);
        curve->setYAxis(yAxis);
        curve->attach(plot());
        auto *adapter = new MelixQwtPlotCurveAdapter(curve);
        adapter->setVisibilityConfigurable(false);
        return std::make_pair(curve, adapter);
    };
    // Does the same for interval curves. The two lambdas stay separate because the curve and
    // adapter classes differ.
    const auto addIntervalCurve = [this](const QString &title, int yAxis) {
        auto *curve = new QwtPlotIntervalCurve(title);
        curve->setYAxis(yAxis);
        curve->attach(plot());
        auto *adapter = new MelixQwtPlotIntervalCurveAdapter(curve);
        adapter->setVisibilityConfigurable(false);
        return std::make_pair(curve, adapter);
    };

    // Either the two interval curves or the three line curves are created, not both sets. Code
    // that uses a curve or its adapter must therefore test for null or know the lock kind. The
    // wide-scan display has no background trace.
    if (m_config->lockKind == Config::WideScan) {
        std::tie(m_channel1IntervalCurve, m_channel1IntervalCurveAdapter) =
            addIntervalCurve(QStringLiteral("Channel 1"), QwtPlot::yLeft);
        std::tie(m_channel2IntervalCurve, m_channel2IntervalCurveAdapter) =
            addIntervalCurve(QStringLiteral("Channel 2"), QwtPlot::yRight);
        // Overrides the mode in the configuration. The constructor passes it to setDisplayMode()
        // later, so a wide-scan display starts in XY mode whatever was configured.
        m_config->displayMode = Config::XyMode;
    } else {
        std::tie(m_channel1Curve, m_channel1CurveAdapter) = addCurve(QStringLiteral("Channel 1"), QwtPlot::yLeft);
        std::tie(m_channel2Curve, m_channel2CurveAdapter) = addCurve(QStringLiteral("Channel 2"), QwtPlot::yRight);
        std::tie(m_backgroundTraceCurve, m_backgroundTraceCurveAdapter) =
            addCurve(QStringLiteral("Background Trace"), QwtPlot::yLeft);
    }

    auto *grid = new QwtPlotGrid;
    grid->setTitle(QStringLiteral("Grid"));
    // Adds the minor grid lines for the y axis only.
    grid->enableYMin(true);
    grid->attach(plot());
    m_gridAdapter = new MelixQwtPlotGridAdapter(grid);
}

QList<MelixQwtAdapter *> QuorixMonitor::itemAdapters() const
{
    QList<MelixQwtAdapter *> adapters;
    adapters << m_gridAdapter.data() << m_channel1CurveAdapter.data() << m_channel2CurveAdapter.data()
             << m_backgroundTraceCurveAdapter.data() << m_channel1IntervalCurveAdapter.data()
             << m_channel2IntervalCurveAdapter.data();
    // Adapters that do not exist for this lock kind are taken out, so callers can use every entry
    // without a null test.
    adapters.removeAll(nullptr);
    return adapters;
}

void QuorixMonitor::loadItemSettings()
{
    MelixQwtPlotAdapter *plotAdapter = plot()->plotAdapter();
    QList<MelixQwtAdapter *> adapters;
    // The plot's own adapter comes first, followed by those of the grid and the curves that exist.
    adapters << plotAdapter << itemAdapters();
    // Factory values first, then the user's, which win and receive changes.
    for (QSettings *store : {m_factorySettings.data(), m_userSettings.data()}) {
        if (!store)
            continue;
        for (MelixQwtAdapter *adapter : adapters) {
            adapter->setSettings(store);
            // Runs once per store. A key that is missing in the user's store keeps the factory
            // value only if loadSettings() leaves the present value alone for missing keys.
            adapter->loadSettings();
        }
    }
}

// Finds the device objects behind the configured paths. A path that is not configured comes out of
// the hash as an empty string, and lookUp() turns that into null. A configuration can thus leave a
// feature out by leaving out its path, and every user of these pointers has to test them.
void QuorixMonitor::lookUpDeviceObjects()
{
    melix::ResourcePool *pool = m_pool;
    const QHash<int, QString> &scope = m_config->scopePaths;
    const QHash<int, QString> &scan = m_config->scanPaths;
    const QHash<int, QString> &lock = m_config->lockPaths;

    m_channel1NameParameter = lookUp<melix::NexalStringParameter>(pool, scope.value(Config::Channel1Name));
    m_channel1UnitParameter = lookUp<melix::NexalStringParameter>(pool, scope.value(Config::Channel1Unit));
    m_channel1SignalParameter = lookUp<melix::NexalIntParameter>(pool, scope.value(Config::Channel1DataSignal));
    m_channel2NameParameter = lookUp<melix::NexalStringParameter>(pool, scope.value(Config::Channel2Name));
    m_channel2UnitParameter = lookUp<melix::NexalStringParameter>(pool, scope.value(Config::Channel2Unit));
    m_channel2SignalParameter = lookUp<melix::NexalIntParameter>(pool, scope.value(Config::Channel2DataSignal));
    m_channelXNameParameter = lookUp<melix::NexalStringParameter>(pool, scope.value(Config::ChannelXName));
    m_channelXUnitParameter = lookUp<melix::NexalStringParameter>(pool, scope.value(Config::ChannelXUnit));
    m_channelXXySignalParameter = lookUp<melix::NexalIntParameter>(pool, scope.value(Config::ChannelXXySignal));
    m_scopeDataParameter = lookUp<melix::NexalBinaryParameter>(pool, scope.value(Config::ScopeData));
    m_scopeVariantParameter = lookUp<melix::NexalIntParameter>(pool, scope.value(Config::ScopeVariant));

    m_scanOffsetParameter = lookUp<melix::NexalRealParameter>(pool, scan.value(Config::ScanOffset));
    m_scanAmplitudeParameter = lookUp<melix::NexalRealParameter>(pool, scan.value(Config::ScanAmplitude));
    m_scanOutputChannelParameter = lookUp<melix::NexalIntParameter>(pool, scan.value(Config::ScanOutputChannel));

    m_backgroundTraceParameter = lookUp<melix::NexalBinaryParameter>(pool, lock.value(Config::BackgroundTrace));
    m_candidatesParameter = lookUp<melix::NexalBinaryParameter>(pool, lock.value(Config::Candidates));
    m_selectLockpointCommand = lookUp<melix::NexalCommand>(pool, lock.value(Config::SelectLockpoint));
    // Held as the general parameter type, because the object behind the path may be of different
    // classes. wireParameters() finds out at run time which write it offers.
    m_lockEnabledParameter = lookUp<melix::NexalParameter>(pool, lock.value(Config::LockEnabled));
    m_edgeLevelParameter = lookUp<melix::NexalRealParameter>(pool, lock.value(Config::EdgeLevel));
    m_lockTypeParameter = lookUp<melix::NexalIntParameter>(pool, lock.value(Config::LockType));
    m_lockEnabledAndLockedParameter = lookUp<melix::NexalParameter>(pool, lock.value(Config::LockEnabledAndLocked));
    m_lockEnabledAndNotLockedParameter =
        lookUp<melix::NexalParameter>(pool, lock.value(Config::LockEnabledAndNotLocked));
    m_lockWithoutLockpointParameter =
        lookUp<melix::NexalBoolParameter>(pool, lock.value(Config::LockWithoutLockpoint));
    m_zorfSelectionParameter = lookUp<melix::NexalIntParameter>(pool, lock.value(Config::ZorfSelection));
    m_setpointParameter = lookUp<melix::NexalRealParameter>(pool, lock.value(Config::Setpoint));
    m_errorChannelParameter = lookUp<melix::NexalIntParameter>(pool, lock.value(Config::ErrorChannel));
}

void QuorixMonitor::setUpToolBarVisibility()
{
    // A mode button is shown only if the configuration has a tool choice for this lock kind and
    // mode. The label in front of the buttons goes when all three are hidden.
    const int kind = m_config->lockKind;
    const bool xy = m_config->hasToolChoice(kind, Config::XyMode);
    const bool time = m_config->hasToolChoice(kind, Config::TimeMode);
    const bool frequency = m_config->hasToolChoice(kind, Config::FrequencyMode);
    m_ui->_DisplayModeXy_PushButton->setVisible(xy);
    m_ui->_DisplayModeTime_PushButton->setVisible(time);
    m_ui->_DisplayModeFrequency_PushButton->setVisible(frequency);
    m_ui->_DisplayModeLabel->setVisible(xy || time || frequency);

    // The tool buttons follow the tools of the XY mode alone. A lock kind without tools in that
    // mode shows neither the zoom button nor the label.
    const QVector<int> xyTools = m_config->toolChoice(kind, Config::XyMode).tools;
    m_ui->_ToolZoom_PushButton->setVisible(xyTools.contains(ToolChoice::ZoomTool));
    m_ui->labelTools->setVisible(!xyTools.isEmpty());

    m_ui->_LowerControlsLeftLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_ui->_LowerControlsRightLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

// Builds a row label from a small colour swatch and a text. The swatch is handed out through the
// pointer so that the caller can colour it later; it is a child of the returned container and goes
// with it.
QWidget *QuorixMonitor::channelLabel(QLabel **swatch, const QString &title)
{
    auto *container = new MelixTransparentWidget(this);
    auto *layout = new QHBoxLayout(container);
    layout->setSpacing(3);
    layout->setContentsMargins(0, 0, 0, 0);
    *swatch = new QLabel(container);
    (*swatch)->setMinimumSize(16, 16);
    layout->addWidget(*swatch);
    auto *text = new QLabel(title, container);
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    return container;
}

MelixComboBox *QuorixMonitor::channelSelector(const QString &parameterName)
{
    auto *selector = new MelixComboBox(this);
    selector->setNexalObjectName(parameterName);
    // With both settings false the box exchanges the item's user data with the device, not its
    // index. An item with id 7 in first place sends 7 and not 0, so the order of the items is
    // free.
    selector->setSendIndexNotUserData(false);
    selector->setReceiveIndexNotUserData(false);
    for (int id : m_config->availableSignals) {
        // The display's own name for a signal goes before the general one. An id that is in
        // neither map is shown as its number, so that it can still be selected.
        const char *name = m_config->signalNameOverrides.value(id, nullptr);
        if (!name)
            name = signalNameMap.value(id, nullptr);
        selector->addItem(name ? QString::fromUtf8(name) : QString::number(id), id);
    }
    selector->setMinimumWidth(selector->minimumSizeHint().width() + 25);
    return selector;
}

// Builds the form rows below the plot. A row appears only if its path is configured, so the
// members for selectors and swatches may stay unset.
void QuorixMonitor::buildLowerControls()
{
    QFormLayout *left = m_ui->_LowerControlsLeftLayout;
    QFormLayout *right = m_ui->_LowerControlsRightLayout;
    const QHash<int, QString> &scope = m_config->scopePaths;

    const QString channel1 = scope.value(Config::Channel1Signal);
    if (!channel1.isEmpty()) {
        QLabel *swatch = nullptr;
        QWidget *label = channelLabel(&swatch, m_config->channel1Title);
        m_channel1Swatch = swatch;
        m_channel1Selector = channelSelector(channel1);
        left->addRow(label, m_channel1Selector);
    }
    const QString channel2 = scope.value(Config::Channel2Signal);
    if (!channel2.isEmpty()) {
        QLabel *swatch = nullptr;
        QWidget *label = channelLabel(&swatch, m_config->channel2Title);
        m_channel2Swatch = swatch;
        m_channel2Selector = channelSelector(channel2);
        left->addRow(label, m_channel2Selector);
    }

    const QString refreshRate = scope.value(Config::RefreshRate);
    if (!refreshRate.isEmpty()) {
        m_refreshRateSelector = new MelixComboBox(this);
        m_refreshRateSelector->setNexalObjectName(refreshRate);
        m_refreshRateSelector->setSendIndexNotUserData(false);
        m_refreshRateSelector->setReceiveIndexNotUserData(false);
        m_refreshRateSelector->setMinimumWidth(75);
        // The rate itself is the user data, so choosing "5 Hz" sends 5 and not the item's index 4.
        for (int rate : {1, 2, 3, 4, 5, 10})
            m_refreshRateSelector->addItem(QStringLiteral("%1 Hz").arg(rate), rate);
        auto *field = new QHBoxLayout;
        field->addStretch();
        field->addWidget(m_refreshRateSelector);
        left->addRow(rowLabel(QStringLiteral("Display Refresh Rate"), this), field);
    }

    const QString timeBase = scope.value(Config::TimeBase);
    const QString frequencyRange = scope.value(Config::FrequencyRange);
    // Time base and frequency range share one row and one label, and the row exists if either path
    // is configured. The label starts empty.
    if (!timeBase.isEmpty() || !frequencyRange.isEmpty()) {
        m_baseLabel = rowLabel(QString(), this);
        auto *field = new QHBoxLayout;
        field->addStretch();
        const auto makeSelector = [this, field](const QString &path, const QList<QPair<QString, double>> &choices) {
            auto *selector = new MelixComboBox(this);
            selector->setNexalObjectName(path);
            selector->setSendIndexNotUserData(false);
            selector->setReceiveIndexNotUserData(false);
            selector->setMinimumWidth(75);
            // The items go in before the signal is connected: adding the first one moves the
            // current index from -1 to 0, which would otherwise turn on autoscaling of the x axis
            // here already.
            for (const auto &choice : choices)
                selector->addItem(choice.first, choice.second);
            // A new time base or range lets the x axis find its scale again.
            connect(selector, qOverload<int>(&QComboBox::currentIndexChanged), this,
                    [this] { enableAxisAutoScaling(QwtPlot::xBottom, true); });
            field->addWidget(selector);
            return selector;
        };
        if (!timeBase.isEmpty())
            m_timeBaseSelector = makeSelector(timeBase, m_config->timescaleChoices);
        if (!frequencyRange.isEmpty())
            m_frequencyRangeSelector = makeSelector(frequencyRange, m_config->spectrumRangeChoices);
        left->addRow(m_baseLabel, field);
    }

    // Adds a row to the right-hand form with the box pushed to the right by the stretch, and
    // returns the box so that the caller can connect it.
    const auto checkBoxRow = [this, right](const QString &text) {
        auto *box = new QCheckBox(text, this);
        auto *field = new QHBoxLayout;
        field->addStretch();
        field->addWidget(box);
        field->addSpacing(6);
        right->addRow(field);
        return box;
    };
    // The wide-scan display has no Hold box, so m_holdCheckBox is set in this branch only. Both
    // kinds have an Autosave box, but it leads to different slots.
    if (m_config->lockKind != Config::WideScan) {
        m_holdCheckBox = checkBoxRow(QStringLiteral("Hold"));
        connect(m_holdCheckBox, &QCheckBox::toggled, this, &QuorixMonitor::_holdCheckBoxToggled);
        m_autosaveCheckBox = checkBoxRow(QStringLiteral("Autosave"));
        connect(m_autosaveCheckBox, &QCheckBox::toggled, this,
                &QuorixMonitor::_autosaveCheckBoxToggledSignalDisplay);
    } else {
        m_autosaveCheckBox = checkBoxRow(QStringLiteral("Autosave"));
        connect(m_autosaveCheckBox, &QCheckBox::toggled, this, &QuorixMonitor::_autosaveCheckBoxToggledWideScan);
    }
}

// Connects the device objects with the slots and the plot items. Each object may be null, and its
// connection is then left out. Runs once, from the constructor; a second run would double every
// connection and with it each reaction.
void QuorixMonitor::wireParameters()
{
    using String = melix::NexalStringParameter;
    using Int = melix::NexalIntParameter;
    using Real = melix::NexalRealParameter;
    using Binary = melix::NexalBinaryParameter;
    // valueChanged is overloaded, so each connection has to name the signature it wants. This one
    // delivers the value as a QVariant.
    const auto variantSignal = qOverload<QVariant>(&melix::NexalParameter::valueChanged);

    const auto connectText = [this](String *parameter, void (QuorixMonitor::*slot)(const QString &)) {
        if (parameter)
            connect(parameter, qOverload<QString>(&String::valueChanged), this, slot);
    };
    connectText(m_channel1NameParameter, &QuorixMonitor::channel1NameChanged);
    connectText(m_channel1UnitParameter, &QuorixMonitor::channel1UnitChanged);
    connectText(m_channel2NameParameter, &QuorixMonitor::channel2NameChanged);
    connectText(m_channel2UnitParameter, &QuorixMonitor::channel2UnitChanged);
    connectText(m_channelXNameParameter, &QuorixMonitor::channelXNameChanged);
    connectText(m_channelXUnitParameter, &QuorixMonitor::channelXUnitChanged);

    if (m_channel1SignalParameter)
        connect(m_channel1SignalParameter, variantSignal, this, &QuorixMonitor::_channel1SignalChanged);
    if (m_channel2SignalParameter)
        connect(m_channel2SignalParameter, variantSignal, this, &QuorixMonitor::_channel2SignalChanged);
    if (m_channelXXySignalParameter)
        connect(m_channelXXySignalParameter, variantSignal, this, &QuorixMonitor::_channelxSignalChanged);
    if (m_scopeDataParameter)
        connect(m_scopeDataParameter, qOverload<QByteArray>(&Binary::valueChanged), this,
                &QuorixMonitor::scopeDataChanged);
    if (m_scopeVariantParameter)
        connect(m_scopeVariantParameter,
                qOverload<int, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType>(
                    &Int::valueChanged),
                this, &QuorixMonitor::_paramScopeVariantChanged);

    if (m_scanOffsetParameter)
        connect(m_scanOffsetParameter, variantSignal, this, &QuorixMonitor::_scanOffsetValueChanged);
    if (m_scanAmplitudeParameter)
        connect(m_scanAmplitudeParameter, variantSignal, this, &QuorixMonitor::_scanAmplitudeValueChanged);
    if (m_scanOutputChannelParameter)
        connect(m_scanOutputChannelParameter, qOverload<int>(&Int::valueChanged), this,
                &QuorixMonitor::_scanOutputChannelSignalChanged);

    if (m_backgroundTraceParameter)
        connect(m_backgroundTraceParameter, qOverload<QByteArray>(&Binary::valueChanged), this,
                &QuorixMonitor::lockBackgroundTraceChanged);
    if (m_candidatesParameter)
        connect(m_candidatesParameter, qOverload<QByteArray>(&Binary::valueChanged), this,
                &QuorixMonitor::candidatesChanged);

    if (m_lockEnabledParameter) {
        // The object's boolean write where it has one, else the generic one.
        if (m_lockEnabledParameter->metaObject()->indexOfSlot("setValue(bool)") >= 0) {
            // The connection is made by text because the member has only the general parameter
            // type, while the slot was found by its signature at run time.
            connect(m_candidatesItem, SIGNAL(lockpointActivated(bool)), m_lockEnabledParameter, SLOT(setValue(bool)));
        } else {
            // The connection's context is this monitor and not the parameter, so it does not end
            // when the parameter is deleted. The guarded pointer becomes null then, and the lambda
            // does nothing.
            QPointer<melix::NexalParameter> target = m_lockEnabledParameter;
            connect(m_candidatesItem, &QuorixCandidatesLockHandlerPlotItem::lockpointActivated, this,
                    [target](bool activated) {
                        if (target)
                            target->setValue(QVariant(activated));
                    });
        }
    }

    if (m_edgeLevelParameter) {
        // The two directions cannot form a loop: setEdgeLevel() only moves the line, and
        // edgeLevelChanged is emitted by the item's mouse handling alone.
        connect(m_edgeLevelParameter, qOverload<double>(&Real::valueChanged), m_candidatesItem,
                &QuorixCandidatesLockHandlerPlotItem::setEdgeLevel);
        connect(m_candidatesItem, &QuorixCandidatesLockHandlerPlotItem::edgeLevelChanged, this,
                &QuorixMonitor::_candidatesEdgeLevelChanged);
    }
    // Without a lock type parameter the level line is switched off here.
    if (m_lockTypeParameter)
        connect(m_lockTypeParameter, qOverload<int>(&Int::valueChanged), this, &QuorixMonitor::_lockTypeChanged);
    else
        m_candidatesItem->setShowEdgeLevelLine(false);

    // The lock-state objects are held as general parameters, so their boolean signal is looked up
    // by name. A null object or one without that signal is left unconnected, and the result is not
    // used.
    connectBySignature(m_lockEnabledAndLockedParameter, SIGNAL(valueChanged(bool)), this,
                       SLOT(_quorixLockStateLockEnabledAndLockedChanged(bool)));
    connectBySignature(m_lockEnabledAndNotLockedParameter, SIGNAL(valueChanged(bool)), this,
                       SLOT(_quorixLockStateLockEnabledAndNotLockedChanged(bool)));
    if (m_lockWithoutLockpointParameter)
        connect(m_lockWithoutLockpointParameter, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), this,
                &QuorixMonitor::_paramLockWithoutLockpointChanged);
    if (m_zorfSelectionParameter)
        connect(m_zorfSelectionParameter, qOverload<int>(&Int::valueChanged), this,
                &QuorixMonitor::_zorfSelectionChanged);
    if (m_setpointParameter) {
        // A setpoint from the device goes straight to the line. A setpoint reported by the line
        // goes through a slot of the monitor first.
        connect(m_setpointParameter, qOverload<double>(&Real::valueChanged), m_setpointLineItem,
                &QuorixSetpointLinePlotItem::setSetpoint);
        connect(m_setpointLineItem, &QuorixSetpointLinePlotItem::setpointChanged, this,
                &QuorixMonitor::_setpointChanged);
    }
    // The lambda drops the channel number, as updateSetpointLine() is called here without
    // arguments.
    if (m_errorChannelParameter)
        connect(m_errorChannelParameter, qOverload<int>(&Int::valueChanged), this, [this] { updateSetpointLine(); });
    // The recorder state exists for the wide-scan display only, where the constructor looked it
    // up.
    if (m_recorderStateParameter)
        connect(m_recorderStateParameter, qOverload<int>(&Int::valueChanged), this,
                &QuorixMonitor::_recorderStateChanged);

    connect(m_candidatesItem, &QuorixCandidatesLockHandlerPlotItem::lockpointChanged, this,
            &QuorixMonitor::_candidatesPlotItemLockpointChanged);
    // A line curve and an interval curve of one channel report to the same slot, so the receiver
    // need not know the lock kind.
    if (m_channel1CurveAdapter)
        connect(m_channel1CurveAdapter, &MelixQwtPlotCurveAdapter::curveLineColorChanged, this,
                &QuorixMonitor::channel1CurveColorChanged);
    if (m_channel2CurveAdapter)
        connect(m_channel2CurveAdapter, &MelixQwtPlotCurveAdapter::curveLineColorChanged, this,
                &QuorixMonitor::channel2CurveColorChanged);
    if (m_channel1IntervalCurveAdapter)
        connect(m_channel1IntervalCurveAdapter, &MelixQwtPlotIntervalCurveAdapter::curveLineColorChanged, this,
                &QuorixMonitor::channel1CurveColorChanged);
    if (m_channel2IntervalCurveAdapter)
        connect(m_channel2IntervalCurveAdapter, &MelixQwtPlotIntervalCurveAdapter::curveLineColorChanged, this,
                &QuorixMonitor::channel2CurveColorChanged);

    auto *watcher = new melix::MelixWidgetWatcher(this);
    connect(watcher, &melix::MelixWidgetWatcher::widgetVisibilityChanged, this, &QuorixMonitor::_visibilityChanged);
    // Called after the connection, so that the slot learns the present visibility once and not
    // only later changes.
    watcher->emitVisibility();
}

// Ties the scope switch to the state of this laser's engine. Without the parameter nothing is
// connected here, and button and label stay as the form defines them.
void QuorixMonitor::setUpScopeEnable()
{
    const QString path = QStringLiteral("laser%1:daq-connected").arg(m_laser);
    m_daqConnectedParameter = lookUp<melix::NexalBoolParameter>(m_pool, path);
    if (!m_daqConnectedParameter)
        return;
    QAbstractButton *button = m_ui->_ScopeEnableButton;
    // Reports of the device set the button's state. setChecked() emits no clicked signal, so such
    // a report does not come back as a request for an engine.
    connect(m_daqConnectedParameter, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), button,
            &QAbstractButton::setChecked);
    m_ui->_ScopeEnableButton->setAutoLedParameterName(path);
    m_ui->_ScopeEnableLabel->setProperty("ParameterName", path);
    // Only with enough engines for all lasers are button and label hidden and shown by the code.
    // With more lasers than engines this lambda is not connected, and the user assigns the engines
    // with the switch.
    if (m_systemModel.lasers().size() <= ScopeEnginesControl::ScopeEngineCount) {
        QLabel *label = m_ui->_ScopeEnableLabel;
        connect(m_daqConnectedParameter, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), this,
                [this, button, label](bool assigned) {
                    // A report of an engine the monitor took when shown hides
                    // them again: a read answered before the engine was
                    // written must not leave them shown for an engine held.
                    const bool shown = !assigned || !m_scopeEngineTakenOnShow;
                    // Three cases: an engine that is not assigned shows button and label again,
                    // one that showEvent() took hides them, and one assigned in another way leaves
                    // them as they are.
                    if (!assigned || m_scopeEngineTakenOnShow) {
                        button->setVisible(shown);
                        label->setVisible(shown);
                    }
                });
        m_daqConnectedParameter->subscribe(this, nullptr, 100, 0.0);
    }
}

void QuorixMonitor::_scopeEnableButtonClicked(bool checked)
{
    if (checked) {
        // If no engine can be had, the button goes back to unchecked. This emits no clicked
        // signal, so no release follows for an engine that was not obtained.
        if (!ScopeEnginesControl::ensureScopeEngineForLaser(LaserIndex(m_laser)))
            m_ui->_ScopeEnableButton->setChecked(false);
    } else {
        ScopeEnginesControl::releaseScopeEngineForLaser(LaserIndex(m_laser));
    }
}

// Decides on each connection of the system whether the SMC functions are offered. Without an SMC
// the colour action is hidden again, in case an earlier run had shown it.
void QuorixMonitor::_systemConnected()
{
    // The container is kept in a local variable because the iterator below points into it; an
    // iterator into a temporary would be left dangling.
    const auto lasers = m_systemModel.lasers();
    const auto laser = lasers.constFind(uint(m_laser));
    // A laser that is not in the model counts as one without an SMC. The comparison with the end
    // has to come first, since the end must not be dereferenced.
    const bool hasSmc = laser != lasers.constEnd() && laser->hasSmc();
    if (!hasSmc) {
        if (m_smcTuningColorsAction)
            m_smcTuningColorsAction->setVisible(false);
        return;
    }
    // The wide-scan display keeps the action hidden, as it was created, and does not update the
    // zones.
    if (m_config->lockKind == Config::WideScan)
        return;
    if (m_smcTuningColorsAction)
        m_smcTuningColorsAction->setVisible(true);
    updateSmcTuningZones();
}

void QuorixMonitor::setIgnoreAxisScaleSettings(bool ignore)
{
    plot()->plotAdapter()->setAxisScaleSettingsIgnored(ignore);
}

// ---- Show and close ----

void QuorixMonitor::closeEvent(QCloseEvent *event)
{
    // The scope engine stays with the laser: other views may still need it.
    emit close_requested();
    // Receivers that are connected directly have run by now. The base class then accepts the event
    // and lets the window close.
    QWidget::closeEvent(event);
}

void QuorixMonitor::showEvent(QShowEvent *event)
{
    // With at most two heads every head can hold an engine: the monitor takes
    // one and needs no scope switch (it returns when the engine is lost).
    if (m_systemModel.lasers().size() <= ScopeEnginesControl::ScopeEngineCount) {
        // The result is kept because the lambda in setUpScopeEnable() needs it to tell whether a
        // report concerns an engine taken here. If no engine was to be had, button and label stay
        // as they are and the user can still try the switch.
        m_scopeEngineTakenOnShow = ScopeEnginesControl::ensureScopeEngineForLaser(LaserIndex(m_laser));
        if (m_scopeEngineTakenOnShow) {
            m_ui->_ScopeEnableButton->hide();
            m_ui->_ScopeEnableLabel->hide();
        }
    }
    // Sent after the attempt to take an engine, so a directly connected receiver already finds its
    // result.
    emit show_requested();
    QWidget::showEvent(event);
}
