/*
 * Base for widgets that show a magnitude plot above a phase plot, divided by a movable splitter. A
 * derived constructor calls buildPlotPair first, then attaches its curves and grids, and ends with
 * finishPlotPair. From then on showing and hiding the widget switches the parameter subscriptions
 * of its curve handlers. The export action in both context menus collects the curves by y axis and
 * passes them to a dialog.
 */
#include "BodePlot/bodeplotpairwidget.h"

#include "BodePlot/bodecurvehandler.h"

#include <MelixMain/melixsettings.h>
#include <MelixMain/stylesheet.h>
#include <MelixPlot/exportcurvedatadialog.h>
#include <MelixPlot/linkedaxisadapter.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/melixqwtplotaxisaligner.h>

#include <QAction>
#include <QListWidgetItem>
#include <QSplitter>
#include <QVBoxLayout>

#include <qwt_plot_curve.h>
#include <qwt_scale_engine.h>
#include <qwt_text.h>

BodePlotPairWidget::BodePlotPairWidget(QWidget *parent)
    : SplittedPlotWidget(parent)
{
}

BodePlotPairWidget::~BodePlotPairWidget() = default;

// Has to run before anything that touches the plots, and once only, since it installs the layout.
// The two store names keep the settings of the plots apart.
void BodePlotPairWidget::buildPlotPair(const QString &magnitudeStoreName,
                                       const QString &phaseStoreName)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);

    m_splitter = new QSplitter(this);
    melix::setStyleSheetRole(m_splitter, QStringLiteral("TransparentWidget"));
    m_splitter->setOrientation(Qt::Vertical);
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);

    // Created before the plots, because createPlot adds it to each context menu.
    m_exportAction = new QAction(QStringLiteral("Export Data"), this);
    connect(m_exportAction, &QAction::triggered, this, &BodePlotPairWidget::exportData);

    // The order of creation is the order in the splitter, so magnitude ends up on top.
    m_magnitudePlot = createPlot(magnitudeStoreName, &m_magnitudeSettings);
    m_phasePlot = createPlot(phaseStoreName, &m_phaseSettings);

    for (int axis : {int(QwtPlot::yLeft), int(QwtPlot::yRight)}) {
        auto *aligner = new MelixQwtPlotAxisAligner(axis, this);
        aligner->addPlot(m_phasePlot);
        aligner->addPlot(m_magnitudePlot);
    }
}

// Returns the plot and hands its settings object back through the second argument; the settings
// are a child of the plot and die with it.
MelixPlot *BodePlotPairWidget::createPlot(const QString &storeName,
                                          melix::MelixSettings **settings)
{
    auto *plot = new MelixPlot(m_splitter);

    // The plot's own adapter gives way to one set up for the Bode plots.
    delete plot->plotAdapter();
    auto *adapter = new MelixQwtPlotAdapter(plot);
    plot->setPlotAdapter(adapter);
    adapter->createInteractionTools();
    adapter->resetAxisScaleModes();
    adapter->setCurveXAxisSelectionDisabled(true);
    adapter->setCurveYAxisSelectionDisabled(true);
    adapter->setBackgroundColor(QColor(0x2f, 0x2f, 0x2f), false);
    adapter->setupContextMenu(0);
    adapter->addContextMenuAction(m_exportAction, true);

    plot->setMinimumSize(250, 150);
    // Keeps Qwt from deleting attached items when the plot is destroyed, so curves and grids must
    // be owned elsewhere.
    plot->setAutoDelete(false);
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
        plot->enableAxis(axis, false);
    // A logarithmic axis needs frequencies above 0. The plot takes ownership of the engines.
    plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    plot->setAxisScaleEngine(QwtPlot::xTop, new QwtLogScaleEngine(10));
    m_splitter->addWidget(plot);

    *settings = new melix::MelixSettings(storeName, plot);
    // The settings must be set before they can be loaded.
    adapter->setSettings(*settings);
    adapter->loadSettings();
    return plot;
}

// Puts both curves of a handler on the same y side of their plots, with frequency on the bottom
// axis, so one loop reads against one side throughout.
void BodePlotPairWidget::attachCurves(BodeCurveHandler *handler, int yAxis, const QColor &colour)
{
    handler->magnitudeAdapter()->attachToPlot(m_magnitudePlot, QwtPlot::xBottom, yAxis, colour,
                                              m_magnitudeSettings);
    handler->phaseAdapter()->attachToPlot(m_phasePlot, QwtPlot::xBottom, yAxis, colour, m_phaseSettings);
}

void BodePlotPairWidget::addGrids(BodeCurveHandler *handler)
{
    // Callers pass handlers().value(0), which is null when there are no curves.
    if (!handler)
        return;
    handler->magnitudeAdapter()->addGrid(m_magnitudeSettings);
    handler->phaseAdapter()->addGrid(m_phaseSettings);
}

void BodePlotPairWidget::finishPlotPair()
{
    // A widget that is already visible gets no show event for handlers added since, so they are
    // subscribed here.
    if (isVisible())
        setHandlersSubscribed(true);
    // Turned on last, so that attaching curves and grids doesn't trigger a repaint for each
    // change.
    m_phasePlot->setAutoReplot(true);
    m_magnitudePlot->setAutoReplot(true);
    connect(m_splitter, &QSplitter::splitterMoved, this, &SplittedPlotWidget::splitterMoved);
}

void BodePlotPairWidget::showEvent(QShowEvent *event)
{
    SplittedPlotWidget::showEvent(event);
    setHandlersSubscribed(true);
}

// Counterpart of showEvent: a hidden plot doesn't keep its parameters subscribed.
void BodePlotPairWidget::hideEvent(QHideEvent *event)
{
    SplittedPlotWidget::hideEvent(event);
    setHandlersSubscribed(false);
}

// "PID 1" becomes "PID 1 ", while an empty prefix stays empty and leaves no leading blank in the
// title.
QString BodePlotPairWidget::spacedPrefix(const QString &prefix)
{
    return prefix.isEmpty() ? prefix : prefix + QLatin1Char(' ');
}

void BodePlotPairWidget::setAxisTitleText(QwtPlot *plot, int axis, const QString &text)
{
    // Works on a copy of the current title, which keeps its font and colour. Plain text stops Qwt
    // from interpreting markup in it.
    QwtText title = plot->axisTitle(axis);
    title.setText(text, QwtText::PlainText);
    title.setRenderFlags(title.renderFlags() | Qt::TextWordWrap);
    plot->setAxisTitle(axis, title);
}

void BodePlotPairWidget::setFrequencyAxisTitle(QString prefix, QColor colour)
{
    const QString text = spacedPrefix(prefix) + QStringLiteral("Frequency (Hz)");
    for (QwtPlot *plot : {static_cast<QwtPlot *>(m_magnitudePlot),
                          static_cast<QwtPlot *>(m_phasePlot)}) {
        QwtText title = plot->axisTitle(QwtPlot::xBottom);
        title.setText(text, QwtText::PlainText);
        title.setColor(colour);
        plot->setAxisTitle(QwtPlot::xBottom, title);
    }
}

// Makes one checked item for each y axis of each plot, labelled with the axis title, and maps it
// to the curve on that axis. A single pair on the left axes gives two entries, and the two
// right-hand items are dropped. If two pairs share an axis, the later curve replaces the earlier
// one. The caller owns the returned items.
QMap<QListWidgetItem *, QwtPlotCurve *> BodePlotPairWidget::axisEntries(
    const QList<QPair<LinkedAxisAdapter *, LinkedAxisAdapter *>> &curvePairs) const
{
    auto makeItem = [](QwtPlot *plot, int axis) {
        auto *item = new QListWidgetItem(plot->axisTitle(axis).text());
        item->setCheckState(Qt::Checked);
        return item;
    };
    // By y axis (0 left, 1 right): the items of the magnitude and phase plot.
    QListWidgetItem *magnitudeItems[2] = {makeItem(m_magnitudePlot, QwtPlot::yLeft),
                                          makeItem(m_magnitudePlot, QwtPlot::yRight)};
    QListWidgetItem *phaseItems[2] = {makeItem(m_phasePlot, QwtPlot::yLeft),
                                      makeItem(m_phasePlot, QwtPlot::yRight)};

    QMap<QListWidgetItem *, QwtPlotCurve *> entries;
    for (const auto &pair : curvePairs) {
        QwtPlotCurve *magnitudeCurve = pair.first->curve();
        QwtPlotCurve *phaseCurve = pair.second->curve();
        entries.insert(magnitudeItems[magnitudeCurve->yAxis() == QwtPlot::yRight ? 1 : 0],
                       magnitudeCurve);
        entries.insert(phaseItems[phaseCurve->yAxis() == QwtPlot::yRight ? 1 : 0], phaseCurve);
    }
    // Items without a curve are in no map or list that could free them, so they are deleted here.
    for (QListWidgetItem *item : {magnitudeItems[0], magnitudeItems[1], phaseItems[0],
                                  phaseItems[1]}) {
        if (!entries.contains(item))
            delete item;
    }
    return entries;
}

void BodePlotPairWidget::exportData()
{
    // The inner block destroys the dialog before the items are deleted, so it can't be left
    // pointing at freed items.
    const QMap<QListWidgetItem *, QwtPlotCurve *> entries = exportEntries();
    {
        melix::ExportCurveDataDialog dialog(entries, this);
        dialog.exec();
    }
    qDeleteAll(entries.keys());
}
