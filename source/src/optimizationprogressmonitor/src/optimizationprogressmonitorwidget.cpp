/*
 * Builds the plot, its curves and their parameters in the constructor, after which data flows one
 * way: a parameter emits valueChanged, the slot function of the same number hands the bytes to
 * setProgressData, and that replaces the samples of the matching curve. The slot number is the
 * only link between curve and parameter, so both belong in members of the same number. Signal
 * connections last as long as the widget and the parameter, whereas subscriptions follow showEvent
 * and hideEvent through setSubscribed. A slot may lack its curve or its parameter, so both are
 * checked for null before use.
 */
#include "OptimizationProgressMonitor/optimizationprogressmonitorwidget.h"

#include "OptimizationProgressMonitor/progressdata.h"
#include "OptimizationProgressMonitor/shgoptimizationspecialsinglepointscaleengine.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/melixqwtplotcurveadapter.h>
#include <MelixPlot/melixqwtplotgridadapter.h>

#include <QColor>
#include <QPen>
#include <QVBoxLayout>
#include <QVarLengthArray>

#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_symbol.h>

namespace {

const int subscriptionIntervalMs = 100;
// Up to this many points the conversion stays on the stack.
const int stackPoints = 50;

const QColor gridColor(46, 46, 46);

struct CurveSpec
{
    QString title;
    QColor color;
};

// The settings group of a curve: its title with blanks and points as "_",
// lowered ("Amp. Power" gives "amp__power").
QString curveSettingsGroup(const QString &title)
{
    QString group = title;
    group.replace(QLatin1Char(' '), QLatin1Char('_'));
    group.replace(QLatin1Char('.'), QLatin1Char('_'));
    return group.toLower();
}

// Returns a curve that is not attached yet; attaching it hands it to the plot, which deletes its
// items by default. The curve in turn owns its symbol.
QwtPlotCurve *makeCurve(const QString &title, const QColor &color)
{
    auto *curve = new QwtPlotCurve(title);
    curve->setPen(QPen(color, 2, Qt::SolidLine));
    curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(color, Qt::SolidPattern), QPen(color), QSize(8, 8)));
    return curve;
}

// Gives null without a resource pool as well, which the constructor treats like a missing
// parameter: the slot gets no connection and no subscription.
melix::NexalBinaryParameter *findProgressParameter(const QString &path)
{
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    return pool ? pool->nexalObject<melix::NexalBinaryParameter>(path, 0) : nullptr;
}

} // namespace

OptimizationProgressMonitorWidget::OptimizationProgressMonitorWidget(int laser, bool laserSpecific,
                                                                     const LaserModel &model, QWidget *parent)
    : QWidget(parent)
{
    // 1. The plot.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    m_plot = new MelixPlot(this);
    layout->addWidget(m_plot);
    m_plot->setAxisTitle(QwtPlot::xBottom, QStringLiteral("Iterations"));
    m_plot->setAxisTitle(QwtPlot::yLeft, QStringLiteral("Power [mW]"));
    // With auto replot on, setSamples alone redraws the plot, so setProgressData needs no replot
    // call.
    m_plot->setAutoReplot(true);
    m_plot->setMinimumWidth(30);
    // The plot takes ownership of the engine. It matters for the first iteration, when the only
    // point lies at x = 0 and the axis range is 0 to 0.
    m_plot->setAxisScaleEngine(QwtPlot::xBottom, new ShgOptimizationSpecialSinglePointScaleEngine());

    // 2. A plot adapter of its own in place of the one the plot made.
    delete m_plot->plotAdapter();
    auto *adapter = new MelixQwtPlotAdapter(m_plot);
    // The previous adapter is already deleted here, so the new one is installed before it is
    // configured any further.
    m_plot->setPlotAdapter(adapter);
    adapter->createInteractionTools();
    adapter->resetAxisScaleModes();
    adapter->setCurveXAxisSelectionDisabled(true);
    adapter->setCurveYAxisSelectionDisabled(true);
    adapter->setupContextMenu(0);
    adapter->setBackgroundColor(Qt::black, false);

    // 3. The settings store of the plot and its items.
    m_settings = new melix::MelixSettings(storeName(laser, laserSpecific), m_plot);
    // The store is handed over before loadSettings. Curves and grid use the same store below, each
    // following the same order of setting it first and loading afterwards.
    adapter->setSettings(m_settings);
    adapter->loadSettings();

    // 4. The grid.
    auto *grid = new QwtPlotGrid;
    // Pen width 0 is a cosmetic pen in Qt: one pixel wide at any scale.
    grid->setMajorPen(QPen(gridColor, 0, Qt::SolidLine));
    grid->setMinorPen(QPen(gridColor, 0, Qt::DotLine));
    grid->attach(m_plot);

    // 5. Curves and progress parameters of the variant.
    if (model.isDefined()) {
        // An undefined model skips this whole block, so all slots stay null and the plot shows
        // just its grid and axes.
        if (laserSpecific) {
            // The stage becomes the middle part of the path: with OptionDl the first parameter is
            // the model's prefix plus ":dl:power-optimization:progress-data-amp", otherwise the
            // same with ":amp:".
            const QString stage = model.hasFeature(LaserModel::OptionDl) ? QStringLiteral("dl") : QStringLiteral("amp");
            const QString base = model.prefix() + QStringLiteral(":%1:power-optimization:progress-data-").arg(stage);
            // Slot 2 stays null in this variant; slots 3 and 4 keep their numbers, so their data
            // still arrives through _setProgressData3 and _setProgressData4.
            m_curve1 = makeCurve(QStringLiteral("Amp. Power"), QColor(255, 0, 0));
            m_curve3 = makeCurve(QStringLiteral("Probe Power"), QColor(0, 255, 0));
            m_curve4 = makeCurve(QStringLiteral("Fiber Power"), QColor(255, 255, 255));
            m_progressParameter1 = findProgressParameter(base + QStringLiteral("amp"));
            m_progressParameter3 = findProgressParameter(base + QStringLiteral("seed-probe"));
            m_progressParameter4 = findProgressParameter(base + QStringLiteral("fiber"));
        } else {
            // The path names laser 1 outright; the laser argument has no influence on it.
            const QString base = QStringLiteral("laser1:nlo:power-optimization:progress-data-");
            m_curve1 = makeCurve(QStringLiteral("Amp. Power"), QColor(255, 0, 0));
            m_curve2 = makeCurve(QStringLiteral("SHG Power"), QColor(0, 0, 255));
            m_curve3 = makeCurve(QStringLiteral("FHG Power"), QColor(0, 255, 0));
            m_curve4 = makeCurve(QStringLiteral("Fiber Power"), QColor(255, 255, 255));
            m_progressParameter1 = findProgressParameter(base + QStringLiteral("amp"));
            m_progressParameter2 = findProgressParameter(base + QStringLiteral("shg"));
            m_progressParameter3 = findProgressParameter(base + QStringLiteral("fhg"));
            m_progressParameter4 = findProgressParameter(base + QStringLiteral("fiber"));
        }
    }

    // 6. Attach the curves in slot order, each with its adapter and settings.
    for (QwtPlotCurve *curve : {m_curve1, m_curve2, m_curve3, m_curve4}) {
        if (!curve)
            continue;
        curve->attach(m_plot);
        auto *curveAdapter = new MelixQwtPlotCurveAdapter(curve);
        curveAdapter->setVisibilityConfigurable(false);
        curveAdapter->setSettings(m_settings);
        // The group comes from the visible title, so renaming a curve also makes it look for its
        // settings under another group.
        curveAdapter->setSettingsGroup(curveSettingsGroup(curve->title().text()));
        curveAdapter->loadSettings();
    }

    // 7. The grid's adapter.
    auto *gridAdapter = new MelixQwtPlotGridAdapter(grid);
    gridAdapter->setSettings(m_settings);
    gridAdapter->loadSettings();

    // 8. The data.
    if (m_progressParameter1)
        connect(m_progressParameter1.data(), qOverload<QByteArray>(&melix::NexalBinaryParameter::valueChanged), this,
                &OptimizationProgressMonitorWidget::_setProgressData1);
    // A slot without a parameter is left unconnected; its curve, if there is one, remains in the
    // plot without samples.
    if (m_progressParameter2)
        connect(m_progressParameter2.data(), qOverload<QByteArray>(&melix::NexalBinaryParameter::valueChanged), this,
                &OptimizationProgressMonitorWidget::_setProgressData2);
    if (m_progressParameter3)
        connect(m_progressParameter3.data(), qOverload<QByteArray>(&melix::NexalBinaryParameter::valueChanged), this,
                &OptimizationProgressMonitorWidget::_setProgressData3);
    if (m_progressParameter4)
        connect(m_progressParameter4.data(), qOverload<QByteArray>(&melix::NexalBinaryParameter::valueChanged), this,
                &OptimizationProgressMonitorWidget::_setProgressData4);
}

OptimizationProgressMonitorWidget::~OptimizationProgressMonitorWidget()
{
    // Needed for a widget destroyed while shown: once this destructor has finished, a hide event
    // sent by the base class no longer reaches the override here. A widget already hidden is
    // unsubscribed a second time.
    setSubscribed(false);
}

QString OptimizationProgressMonitorWidget::storeName(int laser, bool laserSpecific)
{
    // Laser 2 gives "laser2_qor_optimization_progress"; the other variant ignores the number.
    // Changing these names makes the plot read a different store.
    if (laserSpecific)
        return QStringLiteral("laser%1_qor_optimization_progress").arg(laser);
    return QStringLiteral("nlo_optimization_progress");
}

QwtPlotCurve *OptimizationProgressMonitorWidget::curve(int slot) const
{
    switch (slot) {
    case 1:
        return m_curve1;
    case 2:
        return m_curve2;
    case 3:
        return m_curve3;
    case 4:
        return m_curve4;
    default:
        return nullptr;
    }
}

melix::NexalBinaryParameter *OptimizationProgressMonitorWidget::progressParameter(int slot) const
{
    // The members are QPointers, so a slot also gives null once its parameter object has been
    // destroyed.
    switch (slot) {
    case 1:
        return m_progressParameter1;
    case 2:
        return m_progressParameter2;
    case 3:
        return m_progressParameter3;
    case 4:
        return m_progressParameter4;
    default:
        return nullptr;
    }
}

void OptimizationProgressMonitorWidget::_setProgressData1(QByteArray progress_data)
{
    setProgressData(m_curve1, progress_data);
}

void OptimizationProgressMonitorWidget::_setProgressData2(QByteArray progress_data)
{
    setProgressData(m_curve2, progress_data);
}

void OptimizationProgressMonitorWidget::_setProgressData3(QByteArray progress_data)
{
    setProgressData(m_curve3, progress_data);
}

void OptimizationProgressMonitorWidget::_setProgressData4(QByteArray progress_data)
{
    setProgressData(m_curve4, progress_data);
}

void OptimizationProgressMonitorWidget::setProgressData(QwtPlotCurve *curve, const QByteArray &progressData)
{
    // A size that is no multiple of 4 is reported but not rejected: 10 bytes publish the warning
    // and still plot 2 values.
    const int size = progressData.size();
    if (size % 4 != 0)
        melix::LogMessage(melix::LogMessage::Warning)
            .setInternal(true)
            .setText(QStringLiteral("Invalid Coupling-Optimization-Progress-Data (size in bytes=%1)").arg(size))
            .publish();
    // Checked after the size, so malformed data is reported even for a slot without a curve.
    if (!curve)
        return;
    const int count = progressValueCount(progressData);
    // Empty data gives count 0, and the curve is then left without points.
    QVarLengthArray<double, stackPoints> x(count);
    QVarLengthArray<double, stackPoints> y(count);
    for (int i = 0; i < count; ++i)
        x[i] = i;
    // x holds the index, so iterations count from 0: three values lie at 0, 1 and 2. y must have
    // room for count values, which holds because both sizes come from progressValueCount.
    readProgressValues(progressData, y.data());
    // Copies both arrays, so the local buffers may go out of scope. The old samples are replaced,
    // not extended, so each value has to carry the whole course so far.
    curve->setSamples(x.constData(), y.constData(), count);
}

void OptimizationProgressMonitorWidget::setSubscribed(bool subscribed)
{
    // data() yields null for a parameter destroyed in the meantime, so it is skipped like one that
    // was never found.
    for (melix::NexalBinaryParameter *parameter : {m_progressParameter1.data(), m_progressParameter2.data(),
                                                   m_progressParameter3.data(), m_progressParameter4.data()}) {
        if (!parameter)
            continue;
        // Both calls pass the same receiver and null second argument, so that unsubscribe refers
        // to the subscription made here; change them together.
        if (subscribed)
            parameter->subscribe(this, nullptr, subscriptionIntervalMs, 0.0);
        else
            parameter->unsubscribe(this, nullptr);
    }
}

void OptimizationProgressMonitorWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setSubscribed(true);
}

void OptimizationProgressMonitorWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Qt can also send hide events when the window is minimised, so the subscriptions may pause
    // then and resume with the next show event.
    setSubscribed(false);
}
