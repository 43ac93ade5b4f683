#include "SignalDisplay/quorixmonitor.h"

#include "ui_quorixmonitor.h"

#include "SignalDisplay/applylockbuttonstate.h"
#include "SignalDisplay/backgroundtrace.h"
#include "SignalDisplay/binarydatablock.h"
#include "SignalDisplay/binarydatablockdispatch.h"
#include "SignalDisplay/candidatefilterdialog.h"
#include "SignalDisplay/laserindex.h"
#include "SignalDisplay/quorixcandidateslockhandlerplotitem.h"
#include "SignalDisplay/quorixsetpointlineplotitem.h"
#include "SignalDisplay/scopeenginescontrol.h"
#include "SignalDisplay/signalcatalogue.h"
#include "SignalDisplay/signaldisplaydataexport.h"
#include "SignalDisplay/widescandataexport.h"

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
#include <MelixPlot/melixqwtplotpanner.h>
#include <MelixPlot/melixqwtplotzoomer.h>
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
#include <QPixmap>
#include <QSettings>
#include <QTimer>

#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_intervalcurve.h>
#include <qwt_plot_zoneitem.h>
#include <qwt_scale_div.h>
#include <qwt_text.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

// Q_INIT_RESOURCE may not be used inside a namespace or a member function of
// a class in a namespace; a free function keeps it at the global scope.
static void initQuorixMonitorResources()
{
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
    const QByteArray normalized = QMetaObject::normalizedSignature(signal + 1);
    if (sender->metaObject()->indexOfSignal(normalized.constData()) < 0)
        return false;
    return static_cast<bool>(QObject::connect(sender, signal, receiver, slot));
}

QLabel *rowLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(125);
    return label;
}

} // namespace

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
    if (m_channel2CurveAdapter)
        channel2CurveColorChanged(m_channel2CurveAdapter->lineColor());
    else if (m_channel2IntervalCurveAdapter)
        channel2CurveColorChanged(m_channel2IntervalCurveAdapter->lineColor());

    // 20. Plot items and the connections of the device objects.
    m_candidatesItem = new QuorixCandidatesLockHandlerPlotItem(plot());
    m_setpointLineItem = new QuorixSetpointLinePlotItem(plot());
    wireParameters();

    // 21. Timers.
    auto *xAxisTimer = new QTimer(this);
    connect(xAxisTimer, &QTimer::timeout, this, &QuorixMonitor::_changexAxisScale);
    xAxisTimer->start(250);
    auto *edgeLevelTimer = new QTimer(this);
    connect(edgeLevelTimer, &QTimer::timeout, this, &QuorixMonitor::_submitCandidatesEdgeLevel);
    edgeLevelTimer->start(150);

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
        m_ui->_LockStatusLabel->setText(QStringLiteral("Scan Status"));
        m_ui->_LockStatusLabel->setMinimumWidth(220);
        m_ui->_LockStatusLabel->show();
        m_ui->_LockStatusBoxLabel->show();
    }

    // 25. Export hooks, scope engine and lock buttons.
    connect(adapter, &MelixQwtPlotAdapter::exportTriggered, this, &QuorixMonitor::_plotExportStarted);
    connect(adapter, &MelixQwtPlotAdapter::exportDone, this, &QuorixMonitor::_plotExportDone);
    connect(m_ui->_ScopeEnableButton, &QAbstractButton::clicked, this, &QuorixMonitor::_scopeEnableButtonClicked);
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
    if (!factorySettingsPath.isEmpty() && QFile::exists(factorySettingsPath))
        m_factorySettings = new QSettings(factorySettingsPath, QSettings::IniFormat, plot());
    if (!m_config->settingsGroup.isEmpty())
        m_userSettings = new melix::MelixSettings(m_config->settingsGroup, plot());
}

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
        auto *engine = new MelixQwtLinearScaleEngine;
        engine->setBase(10);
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

void QuorixMonitor::setUpNonTuningZones()
{
    const auto makeZone = [this](const QString &title) {
        auto *zone = new QwtPlotZoneItem;
        zone->setTitle(title);
        zone->setOrientation(Qt::Vertical);
        zone->setPen(QPen(Qt::lightGray, 0));
        zone->setBrush(QBrush(m_nonTuningZonesColor, Qt::SolidPattern));
        zone->setZ(-1000);
        zone->attach(plot());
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
    if (minimum == m_smcCurrentMin)
        return;
    m_smcCurrentMin = minimum;
    m_lowerNonTuningZone->setInterval(-DBL_MAX, minimum);
}

void QuorixMonitor::_smcCurrentMaxChanged(double maximum)
{
    if (maximum == m_smcCurrentMax)
        return;
    m_smcCurrentMax = maximum;
    m_upperNonTuningZone->setInterval(maximum, 10000000.0);
}

void QuorixMonitor::setUpActions()
{
    MelixQwtPlotAdapter *adapter = plot()->plotAdapter();

    auto *exportAction = new QAction(QStringLiteral("Export Data"), adapter);
    if (m_config->lockKind == Config::WideScan)
        connect(exportAction, &QAction::triggered, this, [this] { _openExportWideScanDataDialog(); });
    else
        connect(exportAction, &QAction::triggered, this, [this] { _openExportSignalDisplayDataDialog(); });
    adapter->addContextMenuAction(exportAction, true);

    if (m_config->lockKind == Config::LockWithLockpoint) {
        m_candidateFilterAction = new QAction(QStringLiteral("Lock Candidate Filter"), adapter);
        m_candidateFilterAction->setVisible(false);
        connect(m_candidateFilterAction, &QAction::triggered, this, &QuorixMonitor::_openCandidateFilterDialog);
        adapter->addContextMenuAction(m_candidateFilterAction, true);
    }

    m_smcTuningColorsAction = new QAction(QStringLiteral("SMC Tuning Colors"), adapter);
    m_smcTuningColorsAction->setVisible(false);
    connect(m_smcTuningColorsAction, &QAction::triggered, this, &QuorixMonitor::_chooseNonTuningZonesColor);
    adapter->addContextMenuAction(m_smcTuningColorsAction, true);
}

void QuorixMonitor::_chooseNonTuningZonesColor()
{
    const QColor chosen = QColorDialog::getColor(m_nonTuningZonesColor, nullptr, QString());
    if (!chosen.isValid())
        return;
    m_nonTuningZonesColor = chosen;
    m_lowerNonTuningZone->setBrush(QBrush(chosen, Qt::SolidPattern));
    m_upperNonTuningZone->setBrush(QBrush(chosen, Qt::SolidPattern));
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
    if (!scale || !pan || !autoscale)
        melix::LogMessage(melix::LogMessage::Error).setText(QStringLiteral("Cannot connect slots\n")).publish();
}

void QuorixMonitor::_savePlotOffset()
{
    const QwtScaleDiv div = plot()->axisScaleDiv(QwtPlot::xBottom);
    m_panStartCentre = (div.lowerBound() + div.upperBound()) / 2.0;
    // Without a scan offset parameter the offset of the last pan start stays.
    if (m_scanOffsetParameter)
        m_panStartOffset = m_scanOffsetParameter->synchronousGetCachedRealParam();
}

void QuorixMonitor::setUpLockLed()
{
    const QString locked = m_config->lockPaths.value(Config::LockEnabledAndLocked);
    if (locked.isEmpty())
        return;
    auto *led = new MelixTristateLED(this);
    led->setNexalObjectName(m_config->lockPaths.value(Config::LockEnabledAndNotLocked));
    led->setStyle1(MelixLED::YellowOn);
    led->setNexalObjectName2(locked);
    led->setStyle2(MelixLED::GreenOn);
    led->setStyleElse(MelixLED::GreenOff);
    m_ui->_LockEnabledLedToggleButton->setLed(led);
}

void QuorixMonitor::setUpCurves()
{
    const auto addCurve = [this](const QString &title, int yAxis) {
        auto *curve = new QwtPlotCurve(title);
        curve->setYAxis(yAxis);
        curve->attach(plot());
        auto *adapter = new MelixQwtPlotCurveAdapter(curve);
        adapter->setVisibilityConfigurable(false);
        return std::make_pair(curve, adapter);
    };
    const auto addIntervalCurve = [this](const QString &title, int yAxis) {
        auto *curve = new QwtPlotIntervalCurve(title);
        curve->setYAxis(yAxis);
        curve->attach(plot());
        auto *adapter = new MelixQwtPlotIntervalCurveAdapter(curve);
        adapter->setVisibilityConfigurable(false);
        return std::make_pair(curve, adapter);
    };

    if (m_config->lockKind == Config::WideScan) {
        std::tie(m_channel1IntervalCurve, m_channel1IntervalCurveAdapter) =
            addIntervalCurve(QStringLiteral("Channel 1"), QwtPlot::yLeft);
        std::tie(m_channel2IntervalCurve, m_channel2IntervalCurveAdapter) =
            addIntervalCurve(QStringLiteral("Channel 2"), QwtPlot::yRight);
        m_config->displayMode = Config::XyMode;
    } else {
        std::tie(m_channel1Curve, m_channel1CurveAdapter) = addCurve(QStringLiteral("Channel 1"), QwtPlot::yLeft);
        std::tie(m_channel2Curve, m_channel2CurveAdapter) = addCurve(QStringLiteral("Channel 2"), QwtPlot::yRight);
        std::tie(m_backgroundTraceCurve, m_backgroundTraceCurveAdapter) =
            addCurve(QStringLiteral("Background Trace"), QwtPlot::yLeft);
    }

    auto *grid = new QwtPlotGrid;
    grid->setTitle(QStringLiteral("Grid"));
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
    adapters.removeAll(nullptr);
    return adapters;
}

void QuorixMonitor::loadItemSettings()
{
    MelixQwtPlotAdapter *plotAdapter = plot()->plotAdapter();
    QList<MelixQwtAdapter *> adapters;
    adapters << plotAdapter << itemAdapters();
    // Factory values first, then the user's, which win and receive changes.
    for (QSettings *store : {m_factorySettings.data(), m_userSettings.data()}) {
        if (!store)
            continue;
        for (MelixQwtAdapter *adapter : adapters) {
            adapter->setSettings(store);
            adapter->loadSettings();
        }
    }
}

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
    const int kind = m_config->lockKind;
    const bool xy = m_config->hasToolChoice(kind, Config::XyMode);
    const bool time = m_config->hasToolChoice(kind, Config::TimeMode);
    const bool frequency = m_config->hasToolChoice(kind, Config::FrequencyMode);
    m_ui->_DisplayModeXy_PushButton->setVisible(xy);
    m_ui->_DisplayModeTime_PushButton->setVisible(time);
    m_ui->_DisplayModeFrequency_PushButton->setVisible(frequency);
    m_ui->_DisplayModeLabel->setVisible(xy || time || frequency);

    const QVector<int> xyTools = m_config->toolChoice(kind, Config::XyMode).tools;
    m_ui->_ToolZoom_PushButton->setVisible(xyTools.contains(ToolChoice::ZoomTool));
    m_ui->labelTools->setVisible(!xyTools.isEmpty());

    m_ui->_LowerControlsLeftLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_ui->_LowerControlsRightLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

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
    selector->setSendIndexNotUserData(false);
    selector->setReceiveIndexNotUserData(false);
    for (int id : m_config->availableSignals) {
        const char *name = m_config->signalNameOverrides.value(id, nullptr);
        if (!name)
            name = signalNameMap.value(id, nullptr);
        selector->addItem(name ? QString::fromUtf8(name) : QString::number(id), id);
    }
    selector->setMinimumWidth(selector->minimumSizeHint().width() + 25);
    return selector;
}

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
        for (int rate : {1, 2, 3, 4, 5, 10})
            m_refreshRateSelector->addItem(QStringLiteral("%1 Hz").arg(rate), rate);
        auto *field = new QHBoxLayout;
        field->addStretch();
        field->addWidget(m_refreshRateSelector);
        left->addRow(rowLabel(QStringLiteral("Display Refresh Rate"), this), field);
    }

    const QString timeBase = scope.value(Config::TimeBase);
    const QString frequencyRange = scope.value(Config::FrequencyRange);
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

    const auto checkBoxRow = [this, right](const QString &text) {
        auto *box = new QCheckBox(text, this);
        auto *field = new QHBoxLayout;
        field->addStretch();
        field->addWidget(box);
        field->addSpacing(6);
        right->addRow(field);
        return box;
    };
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

void QuorixMonitor::wireParameters()
{
    using String = melix::NexalStringParameter;
    using Int = melix::NexalIntParameter;
    using Real = melix::NexalRealParameter;
    using Binary = melix::NexalBinaryParameter;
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
            connect(m_candidatesItem, SIGNAL(lockpointActivated(bool)), m_lockEnabledParameter, SLOT(setValue(bool)));
        } else {
            QPointer<melix::NexalParameter> target = m_lockEnabledParameter;
            connect(m_candidatesItem, &QuorixCandidatesLockHandlerPlotItem::lockpointActivated, this,
                    [target](bool activated) {
                        if (target)
                            target->setValue(QVariant(activated));
                    });
        }
    }

    if (m_edgeLevelParameter) {
        connect(m_edgeLevelParameter, qOverload<double>(&Real::valueChanged), m_candidatesItem,
                &QuorixCandidatesLockHandlerPlotItem::setEdgeLevel);
        connect(m_candidatesItem, &QuorixCandidatesLockHandlerPlotItem::edgeLevelChanged, this,
                &QuorixMonitor::_candidatesEdgeLevelChanged);
    }
    if (m_lockTypeParameter)
        connect(m_lockTypeParameter, qOverload<int>(&Int::valueChanged), this, &QuorixMonitor::_lockTypeChanged);
    else
        m_candidatesItem->setShowEdgeLevelLine(false);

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
        connect(m_setpointParameter, qOverload<double>(&Real::valueChanged), m_setpointLineItem,
                &QuorixSetpointLinePlotItem::setSetpoint);
        connect(m_setpointLineItem, &QuorixSetpointLinePlotItem::setpointChanged, this,
                &QuorixMonitor::_setpointChanged);
    }
    if (m_errorChannelParameter)
        connect(m_errorChannelParameter, qOverload<int>(&Int::valueChanged), this, [this] { updateSetpointLine(); });
    if (m_recorderStateParameter)
        connect(m_recorderStateParameter, qOverload<int>(&Int::valueChanged), this,
                &QuorixMonitor::_recorderStateChanged);

    connect(m_candidatesItem, &QuorixCandidatesLockHandlerPlotItem::lockpointChanged, this,
            &QuorixMonitor::_candidatesPlotItemLockpointChanged);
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
    watcher->emitVisibility();
}

void QuorixMonitor::setUpScopeEnable()
{
    const QString path = QStringLiteral("laser%1:daq-connected").arg(m_laser);
    m_daqConnectedParameter = lookUp<melix::NexalBoolParameter>(m_pool, path);
    if (!m_daqConnectedParameter)
        return;
    QAbstractButton *button = m_ui->_ScopeEnableButton;
    connect(m_daqConnectedParameter, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), button,
            &QAbstractButton::setChecked);
    m_ui->_ScopeEnableButton->setAutoLedParameterName(path);
    m_ui->_ScopeEnableLabel->setProperty("ParameterName", path);
    if (m_systemModel.lasers().size() <= ScopeEnginesControl::ScopeEngineCount) {
        QLabel *label = m_ui->_ScopeEnableLabel;
        connect(m_daqConnectedParameter, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), this,
                [this, button, label](bool assigned) {
                    // A report of an engine the monitor took when shown hides
                    // them again: a read answered before the engine was
                    // written must not leave them shown for an engine held.
                    const bool shown = !assigned || !m_scopeEngineTakenOnShow;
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
        if (!ScopeEnginesControl::ensureScopeEngineForLaser(LaserIndex(m_laser)))
            m_ui->_ScopeEnableButton->setChecked(false);
    } else {
        ScopeEnginesControl::releaseScopeEngineForLaser(LaserIndex(m_laser));
    }
}

void QuorixMonitor::_plotExportStarted()
{
    m_savedHold = m_hold;
    _holdCheckBoxToggled(true);
}

void QuorixMonitor::_plotExportDone()
{
    _holdCheckBoxToggled(m_savedHold);
}

void QuorixMonitor::_systemConnected()
{
    const auto lasers = m_systemModel.lasers();
    const auto laser = lasers.constFind(uint(m_laser));
    const bool hasSmc = laser != lasers.constEnd() && laser->hasSmc();
    if (!hasSmc) {
        if (m_smcTuningColorsAction)
            m_smcTuningColorsAction->setVisible(false);
        return;
    }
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

QPair<int, int> QuorixMonitor::visibleSampleRange(const QVector<double> &x, double lower, double upper)
{
    const auto inside = [lower, upper](double value) { return lower <= value && value <= upper; };
    for (int first = 0; first < x.size(); ++first) {
        if (!inside(x.at(first)))
            continue;
        int count = 1;
        while (first + count < x.size() && inside(x.at(first + count)))
            ++count;
        return qMakePair(first, count);
    }
    return qMakePair(0, 0);
}

QPair<int, int> QuorixMonitor::visibleSampleRange() const
{
    const QwtScaleDiv div = plot()->axisScaleDiv(QwtPlot::xBottom);
    return visibleSampleRange(m_xValues, div.lowerBound(), div.upperBound());
}

bool QuorixMonitor::curveHasSignal(QwtPlotItem *item)
{
    if (!item || !item->plot())
        return false;
    const QString axisTitle = item->plot()->axisTitle(item->yAxis()).text();
    return !axisTitle.startsWith(QStringLiteral("(None)"));
}

// ---- Scope data, candidates and the background trace ----

void QuorixMonitor::scopeDataChanged(const QByteArray &value)
{
    // While held, values are dropped: nothing is shown.
    if (m_hold)
        return;
    updateFromDataBlocks(value);
    if (m_signalDisplayExport)
        m_signalDisplayExport->writeAutosaveFile();
}

void QuorixMonitor::candidatesChanged(const QByteArray &value)
{
    if (m_hold)
        return;
    // A value without candidates leaves none.
    if (m_candidatesItem) {
        m_candidatesItem->clearCandidates();
        m_candidatesItem->itemChanged();
    }
    updateFromDataBlocks(value);
}

void QuorixMonitor::updateFromDataBlocks(const QByteArray &value)
{
    using namespace SignalDisplay;
    QwtPlot *thePlot = plot();
    const bool autoReplot = thePlot->autoReplot();
    thePlot->setAutoReplot(false);
    // The item repaints once with the curves, not once per block.
    const bool itemReplots = m_candidatesItem && m_candidatesItem->replotImmediately();
    if (m_candidatesItem)
        m_candidatesItem->setReplotImmediately(false);

    BinaryDataBlockHandlerTable handlers;
    const auto floats = [&handlers](int type, QVector<double> *target) {
        handlers[type] = [target](const BinaryDataBlock &block) { assignFloatArray(block, *target); };
    };
    floats(BlockTypeX, &m_xValues);
    floats(BlockTypeChannel1, &m_channel1Values);
    floats(BlockTypeChannel2, &m_channel2Values);
    floats(BlockTypeChannel1Lower, &m_channel1Lower);
    floats(BlockTypeChannel1Upper, &m_channel1Upper);
    floats(BlockTypeChannel2Lower, &m_channel2Lower);
    floats(BlockTypeChannel2Upper, &m_channel2Upper);
    if (QuorixCandidatesLockHandlerPlotItem *item = m_candidatesItem) {
        using Item = QuorixCandidatesLockHandlerPlotItem;
        handlers[BlockTypeLockPoint] = [item](const BinaryDataBlock &block) {
            forwardLockPoint(block, item, &Item::setLockpoint);
        };
        handlers[BlockTypeTrackingPoint] = [item](const BinaryDataBlock &block) {
            forwardLockPoint(block, item, &Item::setLockTrackingPoint);
        };
        handlers[BlockTypeCandidates] = [item](const BinaryDataBlock &block) {
            forwardLockPointList(block, item, &Item::addCandidate);
        };
    }
    dispatchBinaryDataBlocks(parseBinaryDataBlocks(value), handlers);

    if (m_candidatesItem)
        m_candidatesItem->updateHover();
    refreshCurves();

    if (m_candidatesItem)
        m_candidatesItem->setReplotImmediately(itemReplots);
    thePlot->setAutoReplot(autoReplot);
}

void QuorixMonitor::refreshCurves()
{
    if (m_xValues.isEmpty())
        return;
    int start = 0;
    int count = m_xValues.size();
    const int mode = m_config->displayMode;
    if ((mode == Config::TimeMode || mode == Config::FrequencyMode) && !plot()->axisAutoScale(QwtPlot::xBottom)) {
        // Only the run of samples inside the manual x range.
        const QPair<int, int> range = visibleSampleRange();
        start = range.first;
        count = range.second;
    }
    const QVector<double> x = m_xValues.mid(start, count);
    if (m_channel1Curve && m_channel1Values.size() == m_xValues.size())
        m_channel1Curve->setSamples(x, m_channel1Values.mid(start, count));
    if (m_channel2Curve && m_channel2Values.size() == m_xValues.size())
        m_channel2Curve->setSamples(x, m_channel2Values.mid(start, count));
    if (mode == Config::XyMode && m_backgroundTraceCurve && m_backgroundXValues.size() == m_backgroundYValues.size())
        m_backgroundTraceCurve->setSamples(m_backgroundXValues, m_backgroundYValues);

    // The bands always cover every sample.
    const auto bands = [this](QwtPlotIntervalCurve *curve, const QVector<double> &lower,
                              const QVector<double> &upper) {
        if (!curve || lower.size() != m_xValues.size() || upper.size() != m_xValues.size())
            return;
        QVector<QwtIntervalSample> samples;
        samples.reserve(m_xValues.size());
        for (int i = 0; i < m_xValues.size(); ++i)
            samples.append(QwtIntervalSample(m_xValues.at(i), lower.at(i), upper.at(i)));
        curve->setSamples(samples);
    };
    bands(m_channel1IntervalCurve, m_channel1Lower, m_channel1Upper);
    bands(m_channel2IntervalCurve, m_channel2Lower, m_channel2Upper);
    plot()->replot();
}

void QuorixMonitor::lockBackgroundTraceChanged(const QByteArray &value)
{
    const int result = SignalDisplay::readBackgroundTrace(value, m_backgroundXValues, m_backgroundYValues);
    if (result > 0) {
        if (m_backgroundTraceCurve)
            m_backgroundTraceCurve->setVisible(true);
        refreshCurves();
    } else if (m_backgroundTraceCurve) {
        m_backgroundTraceCurve->setVisible(false);
    }
}

// ---- Names, units and colours ----

void QuorixMonitor::channel1NameChanged(const QString &name)
{
    m_channel1Name = name;
    updateAxisTitles();
}

void QuorixMonitor::channel1UnitChanged(const QString &unit)
{
    m_channel1Unit = unit;
    updateAxisTitles();
}

void QuorixMonitor::channel2NameChanged(const QString &name)
{
    m_channel2Name = name;
    updateAxisTitles();
}

void QuorixMonitor::channel2UnitChanged(const QString &unit)
{
    m_channel2Unit = unit;
    updateAxisTitles();
}

void QuorixMonitor::channelXNameChanged(const QString &name)
{
    m_channelXName = name;
    updateAxisTitles();
}

void QuorixMonitor::channelXUnitChanged(const QString &unit)
{
    m_channelXUnit = unit;
    updateAxisTitles();
}

void QuorixMonitor::setAxisTitleText(int axis, const QString &text)
{
    // Names and units come from the controller: shown as they are.
    QwtText title = plot()->axisTitle(axis);
    title.setText(text, QwtText::PlainText);
    plot()->setAxisTitle(axis, title);
}

void QuorixMonitor::updateAxisTitles()
{
    if (m_hold)
        return;
    const auto withUnit = [](const QString &name, const QString &unit) {
        return name + QStringLiteral(" (") + unit + QStringLiteral(")");
    };
    setAxisTitleText(QwtPlot::yLeft, withUnit(m_channel1Name, m_channel1Unit));
    setAxisTitleText(QwtPlot::yRight, withUnit(m_channel2Name, m_channel2Unit));
    const QString x = withUnit(m_channelXName, m_channelXUnit);
    setAxisTitleText(QwtPlot::xBottom, x);
    setAxisTitleText(QwtPlot::xTop, x);
    resetSmoothAutoScale();
}

void QuorixMonitor::resetSmoothAutoScale()
{
    for (int axis : {int(QwtPlot::yLeft), int(QwtPlot::yRight)}) {
        if (auto *engine = dynamic_cast<MelixQwtSmoothAutoScaleEngine *>(plot()->axisScaleEngine(axis)))
            engine->reset();
    }
}

void QuorixMonitor::channel1CurveColorChanged(QColor color)
{
    m_channel1Color = color;
    if (!m_channel1Swatch)
        return;
    QPixmap swatch(16, 16);
    swatch.fill(color);
    m_channel1Swatch->setPixmap(swatch);
    QwtText title = plot()->axisTitle(QwtPlot::yLeft);
    title.setColor(color);
    plot()->setAxisTitle(QwtPlot::yLeft, title);
}

void QuorixMonitor::channel2CurveColorChanged(QColor color)
{
    m_channel2Color = color;
    if (!m_channel2Swatch)
        return;
    QPixmap swatch(16, 16);
    swatch.fill(color);
    m_channel2Swatch->setPixmap(swatch);
    QwtText title = plot()->axisTitle(QwtPlot::yRight);
    title.setColor(color);
    plot()->setAxisTitle(QwtPlot::yRight, title);
}

// ---- The signals of the channels ----

void QuorixMonitor::_channel1SignalChanged(const QVariant &signal)
{
    // An error reply carries no signal.
    if (!signal.isValid())
        return;
    const int id = signal.toInt();
    const bool shown = id != m_config->noSignalId;
    if (m_channel1Curve) {
        m_channel1Curve->setVisible(shown);
        // The lock-candidates tool needs the lock input on channel 1.
        if (id != 100 && m_tool == 1)
            setTool(0);
    }
    if (m_channel1IntervalCurve)
        m_channel1IntervalCurve->setVisible(shown);
    updateSetpointLine();
}

void QuorixMonitor::_channel2SignalChanged(const QVariant &signal)
{
    if (!signal.isValid())
        return;
    const bool shown = signal.toInt() != m_config->noSignalId;
    if (m_channel2Curve)
        m_channel2Curve->setVisible(shown);
    if (m_channel2IntervalCurve)
        m_channel2IntervalCurve->setVisible(shown);
    updateSetpointLine();
}

void QuorixMonitor::_channelxSignalChanged(const QVariant &signal)
{
    if (!signal.isValid())
        return;
    // The lock-candidates tool needs the scan output on the x axis.
    if (signal.toInt() != 101 && m_tool == 1)
        setTool(0);
    updateSmcTuningZones();
}

// ---- Display mode ----

void QuorixMonitor::_paramScopeVariantChanged(int value, QDateTime timestamp, melix::NexalRequestError error,
                                              melix::NexalParameterRequestType request_type)
{
    Q_UNUSED(timestamp)
    Q_UNUSED(request_type)
    if (error.code() < 0) {
        // Read once more; a controller that keeps refusing is not asked
        // again until it has answered with a value.
        if (!m_scopeVariantRequeried && m_scopeVariantParameter) {
            m_scopeVariantRequeried = true;
            m_scopeVariantParameter->query();
        }
        return;
    }
    m_scopeVariantRequeried = false;
    if (value < Config::XyMode || value > Config::FrequencyMode) {
        melix::LogMessage(melix::LogMessage::Warning)
            .setInternal(true)
            .setText(QStringLiteral("Unknown scope variant value '%1' received").arg(value))
            .publish();
        return;
    }
    if (value != m_config->displayMode)
        setDisplayMode(value);
    updateSetpointLine();
}

void QuorixMonitor::applyXAxisStates(bool autoScale)
{
    m_xTopState.setAutoScale(autoScale);
    m_xBottomState.setAutoScale(autoScale);
    m_xTopState.apply(plot());
    m_xBottomState.apply(plot());
}

bool QuorixMonitor::lockEnabledReadsTrue() const
{
    return m_lockEnabledParameter && m_lockEnabledParameter->synchronousGetParamCachedVariant().toBool();
}

void QuorixMonitor::setDisplayMode(int mode)
{
    m_ui->_DisplayModeXy_PushButton->setChecked(mode == Config::XyMode);
    m_ui->_DisplayModeTime_PushButton->setChecked(mode == Config::TimeMode);
    m_ui->_DisplayModeFrequency_PushButton->setChecked(mode == Config::FrequencyMode);

    setScanCoupling(false, true);
    const int leaving = m_config->displayMode;
    if (leaving >= Config::XyMode && leaving <= Config::FrequencyMode)
        m_toolPerDisplayMode[leaving] = m_tool;

    if (mode == Config::TimeMode || mode == Config::FrequencyMode) {
        const bool time = mode == Config::TimeMode;
        if (m_baseLabel) {
            m_baseLabel->setText(time ? QStringLiteral("Time Base") : QStringLiteral("Frequency Base"));
            m_baseLabel->show();
        }
        if (m_timeBaseSelector)
            m_timeBaseSelector->setVisible(time);
        if (m_frequencyRangeSelector)
            m_frequencyRangeSelector->setVisible(!time);
        if (m_backgroundTraceCurve)
            m_backgroundTraceCurve->setVisible(false);
        if (m_candidatesItem)
            m_candidatesItem->setVisible(false);
        applyXAxisStates(true);
        if (!m_hold)
            plot()->replot();
        setTool(m_toolPerDisplayMode[mode]);
    } else if (mode == Config::XyMode) {
        setScanCoupling(true, true);
        applyXAxisStates(false);
        if (!m_hold)
            plot()->replot();
        if (m_backgroundTraceCurve)
            m_backgroundTraceCurve->setVisible(lockEnabledReadsTrue());
        if (m_baseLabel)
            m_baseLabel->hide();
        if (m_timeBaseSelector)
            m_timeBaseSelector->hide();
        if (m_frequencyRangeSelector)
            m_frequencyRangeSelector->hide();
        // The lock-candidates tool only while channel 1 shows the lock input
        // and x the scan output.
        int tool = m_toolPerDisplayMode[Config::XyMode];
        if (tool == 1) {
            const bool lockInput =
                m_channel1SignalParameter && m_channel1SignalParameter->synchronousGetCachedIntParam() == 100;
            const bool scanOutput =
                m_channelXXySignalParameter && m_channelXXySignalParameter->synchronousGetCachedIntParam() == 101;
            if (!lockInput || !scanOutput)
                tool = 0;
        }
        setTool(tool);
        _changexAxisScale();
        if (lockEnabledReadsTrue()) {
            if (m_backgroundTraceCurve)
                m_backgroundTraceCurve->setVisible(true);
            setScanCoupling(false, false);
        }
        if (m_tool == 0 && m_candidatesItem)
            m_candidatesItem->setVisible(m_lockEnabledAndLocked);
    }

    updateSetpointLine();
    m_config->displayMode = mode;
    updateSmcTuningZones();
    applyToolChoices();
    resetSmoothAutoScale();
}

// ---- Scan coupling of the XY x axis ----

void QuorixMonitor::setScanCoupling(bool coupled, bool keepYAxisAutoScale)
{
    m_scanCoupled = coupled;
    if (MelixQwtPlotPanner *panner = plot()->plotAdapter()->panner())
        panner->setKeepYAxisAutoScale(keepYAxisAutoScale);
}

void QuorixMonitor::_scanOffsetValueChanged(const QVariant &value)
{
    if (!value.isValid())
        return;
    m_scanOffset = m_sentScanOffset = value.toDouble();
    resetSmoothAutoScale();
}

void QuorixMonitor::_scanAmplitudeValueChanged(const QVariant &value)
{
    if (!value.isValid())
        return;
    m_scanAmplitude = m_sentScanAmplitude = value.toDouble();
    resetSmoothAutoScale();
}

void QuorixMonitor::_scanOutputChannelSignalChanged(int)
{
    updateSmcTuningZones();
}

void QuorixMonitor::plotScaleChanged(int axis, double min, double max)
{
    if (m_config->displayMode != Config::XyMode && m_config->lockKind != Config::WideScan)
        return;
    if (axis != QwtPlot::xBottom && axis != QwtPlot::xTop)
        return;
    double centre = min + (max - min) / 2.0;
    if (m_xBottomState.autoScale())
        centre = centre - m_panStartCentre + m_panStartOffset;
    m_scanOffset = centre;
    m_scanAmplitude = max - min;
}

bool QuorixMonitor::valuesDiffer(double a, double b)
{
    const double tolerance = 1e-12;
    if (std::fabs(a) <= tolerance && std::fabs(b) <= tolerance)
        return false;
    return std::fabs(a - b) * 1e12 > std::min(std::fabs(a), std::fabs(b));
}

void QuorixMonitor::_changexAxisScale()
{
    if (m_hold) {
        refreshCurves();
        return;
    }
    if (m_config->displayMode != Config::XyMode && m_config->lockKind != Config::WideScan)
        return;

    melix::AbstractSystem *system = m_pool ? m_pool->system(0) : nullptr;
    if (m_scanOffsetParameter && m_scanAmplitudeParameter && system && system->isConnected()) {
        if (valuesDiffer(m_scanAmplitude, m_sentScanAmplitude) || valuesDiffer(m_scanOffset, m_sentScanOffset)) {
            if (m_scanCoupled) {
                m_scanOffsetParameter->setValue(m_scanOffset);
                m_scanAmplitudeParameter->setValue(m_scanAmplitude);
            }
            m_sentScanOffset = m_scanOffset;
            m_sentScanAmplitude = m_scanAmplitude;
        }
    }

    MelixQwtPlotPanner *panner = plot()->plotAdapter()->panner();
    if (panner && panner->isDragging())
        return;
    if (!m_xBottomState.autoScale()) {
        const double lower = m_scanOffset - m_scanAmplitude / 2.0;
        const double upper = m_scanOffset + m_scanAmplitude / 2.0;
        plot()->setAxisScale(QwtPlot::xTop, lower, upper);
        plot()->setAxisScale(QwtPlot::xBottom, lower, upper);
    }
    plot()->replot();
    plot()->setAxisAutoScale(QwtPlot::xBottom, m_xBottomState.autoScale());
    plot()->setAxisAutoScale(QwtPlot::xTop, m_xTopState.autoScale());
}

void QuorixMonitor::enableAxisAutoScaling(int axis, bool enable)
{
    if (axis != QwtPlot::xBottom && axis != QwtPlot::xTop)
        return;
    applyXAxisStates(enable);
    if (!m_hold)
        plot()->replot();
}

// ---- Lock state, setpoint line and lock type ----

void QuorixMonitor::_quorixLockStateLockEnabledAndLockedChanged(bool value)
{
    m_lockEnabledAndLocked = value;
    updateLockState();
}

void QuorixMonitor::_quorixLockStateLockEnabledAndNotLockedChanged(bool value)
{
    m_lockEnabledAndNotLocked = value;
    updateLockState();
}

void QuorixMonitor::updateLockState()
{
    const bool lockEnabled = m_lockEnabledAndLocked || m_lockEnabledAndNotLocked;
    if (m_config->displayMode == Config::XyMode) {
        if (lockEnabled) {
            setScanCoupling(false, false);
        } else {
            setScanCoupling(true, true);
            if (m_scanAmplitudeParameter && m_scanOffsetParameter) {
                m_scanAmplitude = m_sentScanAmplitude = m_scanAmplitudeParameter->synchronousGetCachedRealParam();
                m_scanOffset = m_sentScanOffset = m_scanOffsetParameter->synchronousGetCachedRealParam();
            }
        }
        if (m_tool == 0 && m_candidatesItem)
            m_candidatesItem->setVisible(m_lockEnabledAndLocked);
    }
    m_ui->_LockEnabledLedToggleButton->setChecked(lockEnabled);
}

void QuorixMonitor::updateSetpointLine()
{
    if (!m_scopeVariantParameter || !m_setpointLineItem)
        return;
    const int variant = m_scopeVariantParameter->synchronousGetCachedIntParam();
    const auto hideLine = [this] {
        m_setpointLineItem->setVisible(false);
        m_setpointLineItem->setEnabled(false);
    };
    if (variant == Config::FrequencyMode) {
        hideLine();
        return;
    }
    int signal = m_config->setpointSignal;
    if (m_lockTypeParameter && m_lockWithoutLockpointParameter && m_errorChannelParameter) {
        switch (m_lockTypeParameter->synchronousGetCachedIntParam()) {
        case 1:
            signal = 30; // "Lock-In Output"
            break;
        case 3:
            signal = m_errorChannelParameter->synchronousGetCachedIntParam();
            break;
        case 2:
            if (m_lockWithoutLockpointParameter->synchronousGetCachedBoolParam() || variant == Config::TimeMode)
                signal = 100; // "Lock Input"
            break;
        default:
            break;
        }
    }
    // Channel 2 wins when both channels show the signal.
    int axis = -1;
    if (m_channel2SignalParameter && m_channel2SignalParameter->synchronousGetCachedIntParam() == signal)
        axis = QwtPlot::yRight;
    else if (m_channel1SignalParameter && m_channel1SignalParameter->synchronousGetCachedIntParam() == signal)
        axis = QwtPlot::yLeft;
    if (axis < 0) {
        hideLine();
        return;
    }
    m_setpointLineItem->setYAxis(axis);
    m_setpointLineItem->setVisible(true);
    m_setpointLineItem->setEnabled(true);
}

void QuorixMonitor::_lockTypeChanged(int type)
{
    if (m_candidatesItem)
        m_candidatesItem->setShowEdgeLevelLine(type != 1 && type != 3);
    updateSetpointLine();
}

// ---- Non-tuning zones ----

void QuorixMonitor::updateSmcTuningZones()
{
    if (!m_channelXXySignalParameter || !m_scanOutputChannelParameter)
        return;
    const int x = m_channelXXySignalParameter->synchronousGetCachedIntParam();
    const int output = m_scanOutputChannelParameter->synchronousGetCachedIntParam();
    // The laser current on the x axis: "CC Current", or "SC Output" driving it.
    const bool shown = m_config->displayMode == Config::XyMode && (x == 51 || (x == 101 && output == 51));
    const bool changed = m_lowerNonTuningZone->isVisible() != shown || m_upperNonTuningZone->isVisible() != shown;
    m_lowerNonTuningZone->setVisible(shown);
    m_upperNonTuningZone->setVisible(shown);
    if (changed && !m_hold)
        plot()->replot();
}

// ---- Tool choices and subscriptions ----

void QuorixMonitor::_paramLockWithoutLockpointChanged(bool withoutLockpoint)
{
    m_config->lockKind = withoutLockpoint ? Config::LockWithoutLockpointKind : Config::LockWithLockpoint;
    applyToolChoices();
}

void QuorixMonitor::applyToolChoices()
{
    const ToolChoice choice = m_config->toolChoice(m_config->lockKind, m_config->displayMode);
    const bool candidatesTool = choice.tools.contains(ToolChoice::CandidatesTool);
    m_ui->_ToolCandidates_PushButton->setVisible(candidatesTool);
    if (!candidatesTool && m_tool == 1)
        setTool(0);
    for (QWidget *control : {static_cast<QWidget *>(m_ui->_LockEnabledLabel),
                             static_cast<QWidget *>(m_ui->_LockEnabledLedToggleButton),
                             static_cast<QWidget *>(m_ui->_LockStatusLabel),
                             static_cast<QWidget *>(m_ui->_LockStatusBoxLabel)})
        control->setVisible(choice.lockControlsVisible);
    applyToolChoiceSubscriptions();
}

void QuorixMonitor::applyToolChoiceSubscriptions()
{
    const ToolChoice choice = m_config->toolChoice(m_config->lockKind, m_config->displayMode);
    setLockToolParametersSubscribed(choice.tools.contains(ToolChoice::CandidatesTool));
    setLockDisplayParametersSubscribed(choice.lockControlsVisible);
}

void QuorixMonitor::setParametersSubscribed(const QList<melix::NexalParameter *> &parameters, bool on)
{
    for (melix::NexalParameter *parameter : parameters) {
        if (!parameter)
            continue;
        if (on)
            parameter->subscribe(this, nullptr, 0, 0.0);
        else
            parameter->unsubscribe(this, nullptr);
    }
}

void QuorixMonitor::setChannelParametersSubscribed(bool on)
{
    setParametersSubscribed({m_channel1NameParameter, m_channel1UnitParameter, m_channel1SignalParameter,
                             m_channel2NameParameter, m_channel2UnitParameter, m_channel2SignalParameter,
                             m_channelXNameParameter, m_channelXUnitParameter, m_channelXXySignalParameter,
                             m_scopeDataParameter, m_scopeVariantParameter},
                            on);
}

void QuorixMonitor::setLockToolParametersSubscribed(bool on)
{
    setParametersSubscribed({m_edgeLevelParameter, m_lockTypeParameter, m_lockWithoutLockpointParameter,
                             m_zorfSelectionParameter, m_errorChannelParameter},
                            on);
}

void QuorixMonitor::setLockDisplayParametersSubscribed(bool on)
{
    setParametersSubscribed({m_candidatesParameter, m_backgroundTraceParameter, m_lockEnabledParameter,
                             m_lockEnabledAndLockedParameter, m_lockEnabledAndNotLockedParameter,
                             m_setpointParameter},
                            on);
}

void QuorixMonitor::_visibilityChanged(bool visible)
{
    // Device traffic only while the monitor is shown.
    setChannelParametersSubscribed(visible);
    if (visible) {
        applyToolChoiceSubscriptions();
    } else {
        setLockToolParametersSubscribed(false);
        setLockDisplayParametersSubscribed(false);
    }
}

// ---- Tools ----

void QuorixMonitor::setTool(int tool)
{
    MelixQwtPlotZoomer *zoomer = plot()->plotAdapter()->zoomer();
    if (tool != 0) {
        if (!ScopeEnginesControl::ensureScopeEngineForLaser(LaserIndex(m_laser))) {
            m_ui->_ToolCandidates_PushButton->setChecked(false);
            m_ui->_ToolZoom_PushButton->setChecked(true);
            return;
        }
        if (zoomer)
            zoomer->setZoomModifiers(Qt::ShiftModifier);
    } else if (zoomer) {
        zoomer->setZoomModifiers(Qt::NoModifier);
    }
    if (zoomer)
        zoomer->setEnabled(true);
    if (m_candidatesItem) {
        const bool shown = tool == 1 || m_config->candidatesAlwaysEnabled;
        m_candidatesItem->setEnabled(shown);
        m_candidatesItem->setVisible(shown);
        m_candidatesItem->setPickingEnabled(tool == 1);
        if (m_candidateFilterAction)
            m_candidateFilterAction->setVisible(tool == 1);
    }
    if (m_channel1Selector)
        m_channel1Selector->setEnabled(tool == 0 && !m_hold);
    m_ui->_ToolCandidates_PushButton->setChecked(tool == 1);
    m_ui->_ToolZoom_PushButton->setChecked(tool == 0);
    m_tool = tool;
}

// ---- Display-mode and tool buttons ----

void QuorixMonitor::on__DisplayMode_ButtonGroup_buttonClicked(QAbstractButton *button)
{
    int mode = Config::XyMode;
    if (button == m_ui->_DisplayModeTime_PushButton)
        mode = Config::TimeMode;
    else if (button == m_ui->_DisplayModeFrequency_PushButton)
        mode = Config::FrequencyMode;
    if (mode == m_config->displayMode)
        return;
    if (m_scopeVariantParameter)
        m_scopeVariantParameter->setValue(mode);
    // At once: the controller's echo then finds the mode already set.
    setDisplayMode(mode);
}

void QuorixMonitor::on__ToolCandidates_PushButton_clicked()
{
    // The candidates need the lock input on channel 1 and the scan output on x.
    if (m_channel1SignalParameter)
        m_channel1SignalParameter->setValue(100); // "Lock Input"
    if (m_channelXXySignalParameter)
        m_channelXXySignalParameter->setValue(101); // "SC Output"
    setTool(1);
}

void QuorixMonitor::on__ToolZoom_PushButton_clicked()
{
    setTool(0);
}

// ---- Hold ----

void QuorixMonitor::setHoldControlsEnabled(bool enabled)
{
    const QList<QWidget *> controls = {m_ui->_DisplayModeXy_PushButton,
                                       m_ui->_DisplayModeTime_PushButton,
                                       m_ui->_DisplayModeFrequency_PushButton,
                                       m_ui->_ToolZoom_PushButton,
                                       m_ui->_ToolCandidates_PushButton,
                                       m_ui->_LockEnabledLedToggleButton,
                                       m_timeBaseSelector.data(),
                                       m_frequencyRangeSelector.data(),
                                       m_channel2Selector.data(),
                                       m_refreshRateSelector.data()};
    for (QWidget *control : controls) {
        if (control)
            control->setEnabled(enabled);
    }
    // Channel 1 also stays fixed while the lock-candidates tool needs it.
    if (m_channel1Selector)
        m_channel1Selector->setEnabled(enabled && m_tool == 0);
}

void QuorixMonitor::_holdCheckBoxToggled(bool checked)
{
    m_hold = checked;
    setHoldControlsEnabled(!checked);
    if (checked)
        return;
    // What arrived meanwhile was dropped; the kept values and the names are
    // shown again.
    refreshCurves();
    updateAxisTitles();
    plot()->replot();
}

// ---- Edge level and setpoint dragged in the plot ----

void QuorixMonitor::_candidatesEdgeLevelChanged(double level)
{
    m_edgeLevel = level;
}

void QuorixMonitor::_candidatesEdgeLevelDidNotChange(double)
{
    // The controller's value moves the line back.
    if (m_edgeLevelParameter)
        m_edgeLevelParameter->query();
}

void QuorixMonitor::_setpointChanged(double level)
{
    m_setpoint = level;
}

void QuorixMonitor::_setpointDidNotChange(double)
{
    if (m_setpointParameter)
        m_setpointParameter->query();
}

void QuorixMonitor::_zorfSelectionChanged(int selection)
{
    if (!m_candidatesItem)
        return;
    using Item = QuorixCandidatesLockHandlerPlotItem;
    // With a linewidth-control board the controller owns the edge level:
    // drags of the line are undone.
    disconnect(m_candidatesItem, &Item::edgeLevelChanged, this, &QuorixMonitor::_candidatesEdgeLevelChanged);
    disconnect(m_candidatesItem, &Item::edgeLevelChanged, this, &QuorixMonitor::_candidatesEdgeLevelDidNotChange);
    if (selection != 0)
        connect(m_candidatesItem, &Item::edgeLevelChanged, this, &QuorixMonitor::_candidatesEdgeLevelDidNotChange,
                Qt::UniqueConnection);
    else
        connect(m_candidatesItem, &Item::edgeLevelChanged, this, &QuorixMonitor::_candidatesEdgeLevelChanged,
                Qt::UniqueConnection);
}

void QuorixMonitor::_submitCandidatesEdgeLevel()
{
    // Two independent steps: the edge level only where it is edited, the
    // setpoint in every mode and with either tool.
    if (m_edgeLevelParameter && m_config->displayMode == Config::XyMode && m_tool == 1
        && valuesDiffer(m_edgeLevel, m_sentEdgeLevel)) {
        m_edgeLevelParameter->setValue(m_edgeLevel);
        m_sentEdgeLevel = m_edgeLevel;
    }
    if (m_setpointParameter && valuesDiffer(m_setpoint, m_sentSetpoint)) {
        m_setpointParameter->setValue(m_setpoint);
        m_sentSetpoint = m_setpoint;
    }
}

// ---- Lock point and lock button ----

void QuorixMonitor::_candidatesPlotItemLockpointChanged(QVariantList x_y_type)
{
    // A running lock keeps its lock point.
    if (m_lockEnabledAndLocked || !m_selectLockpointCommand)
        return;
    m_selectLockpointCommand->exec(x_y_type, QByteArray(), nullptr);
}

void QuorixMonitor::_lockEnabledButtonClicked(bool checked)
{
    applyLockButtonState(m_ui->_LockEnabledLedToggleButton, QPointer<QObject>(m_lockEnabledParameter.data()), m_laser,
                         checked);
}

// ---- Dialogs ----

void QuorixMonitor::_openCandidateFilterDialog()
{
    const QHash<int, QString> &lock = m_config->lockPaths;
    CandidateFilterParameterNames names;
    names.topPath = lock.value(Config::FilterTop);
    names.bottomPath = lock.value(Config::FilterBottom);
    names.positiveEdgePath = lock.value(Config::FilterPositiveEdge);
    names.negativeEdgePath = lock.value(Config::FilterNegativeEdge);
    names.peakNoiseTolerancePath = lock.value(Config::PeakNoiseTolerance);
    names.edgeMinDistancePath = lock.value(Config::EdgeMinDistance);
    names.lockTypeParameter = m_lockTypeParameter;
    auto *dialog = new CandidateFilterDialog(m_pool ? m_pool.data() : nullptr, names);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}

// ---- Export and autosave ----

void QuorixMonitor::setUpExports()
{
    if (m_config->lockKind == Config::WideScan) {
        const QHash<int, QString> &scope = m_config->scopePaths;
        WideScanDataExport::Paths paths;
        paths.xName = scope.value(Config::ChannelXName);
        paths.xUnit = scope.value(Config::ChannelXUnit);
        paths.channel1Name = scope.value(Config::Channel1Name);
        paths.channel1Unit = scope.value(Config::Channel1Unit);
        paths.channel2Name = scope.value(Config::Channel2Name);
        paths.channel2Unit = scope.value(Config::Channel2Unit);
        paths.recorderGetData = m_config->recorderPaths.value(Config::RecorderGetData);
        paths.recorderSampleCount = m_config->recorderPaths.value(Config::RecorderSampleCount);
        paths.recorderState = m_config->recorderPaths.value(Config::RecorderState);
        paths.continuousMode = m_config->wideScanPaths.value(Config::WideScanContinuousMode);
        m_wideScanExport =
            new WideScanDataExport(this, m_pool, m_laser, paths, m_autosaveCheckBox, [this] {
                return WideScanDataExport::ChannelTexts{m_channelXName, m_channelXUnit, m_channel1Name,
                                                        m_channel1Unit, m_channel2Name, m_channel2Unit};
            });
        return;
    }
    SignalDisplayDataExport::HoldAccess hold;
    hold.isHeld = [this] { return m_hold; };
    hold.setHeld = [this](bool held) { _holdCheckBoxToggled(held); };
    QList<QwtPlotItem *> curves;
    if (m_channel1Curve)
        curves << m_channel1Curve;
    if (m_channel2Curve)
        curves << m_channel2Curve;
    m_signalDisplayExport = new SignalDisplayDataExport(this, curves, m_scopeDataParameter, m_serialNumberParameter,
                                                        m_autosaveCheckBox, hold);
}

void QuorixMonitor::_openExportSignalDisplayDataDialog(bool autosave)
{
    if (m_signalDisplayExport)
        m_signalDisplayExport->openExportDialog(autosave);
}

void QuorixMonitor::_openExportWideScanDataDialog(bool autosave)
{
    if (m_wideScanExport)
        m_wideScanExport->openExportDialog(autosave);
}

void QuorixMonitor::_autosaveCheckBoxToggledSignalDisplay(bool checked)
{
    if (m_signalDisplayExport)
        m_signalDisplayExport->autosaveCheckBoxToggled(checked);
}

void QuorixMonitor::_autosaveCheckBoxToggledWideScan(bool checked)
{
    if (m_wideScanExport)
        m_wideScanExport->autosaveCheckBoxToggled(checked);
}

void QuorixMonitor::_recorderStateChanged(int state)
{
    if (m_wideScanExport)
        m_wideScanExport->recorderStateChanged(state);
}

// ---- Show and close ----

void QuorixMonitor::closeEvent(QCloseEvent *event)
{
    // The scope engine stays with the laser: other views may still need it.
    emit close_requested();
    QWidget::closeEvent(event);
}

void QuorixMonitor::showEvent(QShowEvent *event)
{
    // With at most two heads every head can hold an engine: the monitor takes
    // one and needs no scope switch (it returns when the engine is lost).
    if (m_systemModel.lasers().size() <= ScopeEnginesControl::ScopeEngineCount) {
        m_scopeEngineTakenOnShow = ScopeEnginesControl::ensureScopeEngineForLaser(LaserIndex(m_laser));
        if (m_scopeEngineTakenOnShow) {
            m_ui->_ScopeEnableButton->hide();
            m_ui->_ScopeEnableLabel->hide();
        }
    }
    emit show_requested();
    QWidget::showEvent(event);
}
