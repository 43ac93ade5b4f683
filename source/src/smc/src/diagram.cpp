/*
 * Shows up to two curves in one plot, the first against the left axis and the second against the
 * right, with an optional plateau curve and plateau selection on the right axis. The constructor
 * attaches the two main curves and creates a setpoint line and a marker, which
 * placeSetpointItems() ties to the side that plots Stokes data. Plateau items are handed over
 * later through their setters. The diagram takes over every curve it is given and deletes it in
 * the destructor.
 */
#include "Smc/diagram.h"

#include <MelixPlot/exportcurvedatadialog.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtlinearscaleengine.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/melixqwtplotcurveadapter.h>
#include <MelixPlot/readableaxistitle.h>
#include <SignalDisplay/quorixsetpointlineplotitem.h>

#include <QAction>
#include <QFont>
#include <QHBoxLayout>
#include <QListWidgetItem>
#include <QMap>
#include <QPen>

#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_engine.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

namespace {

const QColor canvasColour(156, 156, 156);
const QColor titleColour(255, 255, 255);

QwtText titleText(const QString &text, const QColor &colour)
{
    QwtText title(text);
    QFont font = title.font();
    font.setWeight(63);
    font.setPixelSize(20);
    title.setFont(font);
    title.setColor(colour);
    return title;
}

// The item's adapter goes below the plot's adapter, so that the plot
// configuration dialog uses it (and offers no visibility check box).
void attachAdapter(MelixQwtPlotCurveAdapter *adapter)
{
    if (adapter)
        adapter->attachToPlotAdapter();
}

} // namespace

Diagram::Diagram(const QPointer<Curve> &leftCurve, const QPointer<Curve> &rightCurve,
                 QWidget *parent, QObject *actionParent)
    : QWidget(parent)
    , m_plot(new MelixPlot(this))
    , m_leftCurve(leftCurve)
    , m_rightCurve(rightCurve)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);
    m_plot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    MelixQwtPlotAdapter *adapter = m_plot->plotAdapter();
    adapter->createInteractionTools();
    adapter->resetAxisScaleModes();
    adapter->setCurveXAxisSelectionDisabled(true);
    adapter->setCurveYAxisSelectionDisabled(true);
    adapter->setBackgroundColor(canvasColour, true);
    adapter->setRubberBandPen(QPen(Qt::white));
    adapter->setAxisScaleMode(QwtPlot::yLeft, 3);
    adapter->setAxisScaleMode(QwtPlot::yRight, 3);

    // The action belongs to actionParent and may outlive the diagram. The connection still ends
    // with the diagram, because the diagram is its receiver.
    auto *exportAction = new QAction(tr("Export Data"), actionParent);
    connect(exportAction, &QAction::triggered, this, &Diagram::exportCurves);
    adapter->addContextMenuAction(exportAction, true);

    m_plot->setMinimumSize(250, 150);
    // Leaves attached items with their owners. The destructor relies on this and deletes them one
    // by one.
    m_plot->setAutoDelete(false);
    m_plot->setAutoReplot(true);
    // The plot emits this when an item with a legend entry is attached or changes its look, so the
    // axis titles can follow a new curve colour.
    connect(m_plot, &QwtPlot::legendDataChanged, this, &Diagram::_refreshAxisTitles);

    // Names are joined only when both sides exist: "A" and "B" give "A + B", while a right curve
    // alone gives just "B" with no separator.
    QString title;
    if (m_leftCurve) {
        setupAxis(QwtPlot::yLeft, m_leftCurve->title(), m_leftCurve->colour(),
                  MelixQwtLinearScaleEngine::Top);
        m_leftCurve->plotCurve()->attach(m_plot);
        attachAdapter(m_leftCurve->adapter());
        title = m_leftCurve->name();
    }
    if (m_rightCurve) {
        if (!title.isEmpty())
            title += QStringLiteral(" + ");
        setupAxis(QwtPlot::yRight, m_rightCurve->title(), m_rightCurve->colour(),
                  MelixQwtLinearScaleEngine::Bottom);
        m_rightCurve->plotCurve()->attach(m_plot);
        attachAdapter(m_rightCurve->adapter());
        m_rightCurve->setRightAxis(true);
        title += m_rightCurve->name();
    }
    setupAxis(QwtPlot::xBottom, QStringLiteral("V"), titleColour, MelixQwtLinearScaleEngine::Plain);
    m_plot->setTitle(titleText(title, titleColour));

    m_setpointLine = new QuorixSetpointLinePlotItem(m_plot);
    connect(m_setpointLine, &QuorixSetpointLinePlotItem::setpointChanged, this,
            &Diagram::setpointLineChanged);

    // The marker takes ownership of the symbol, so deleting the marker in the destructor frees
    // both.
    m_marker = new QwtPlotMarker();
    m_marker->setSymbol(
        new QwtSymbol(QwtSymbol::Cross, QBrush(Qt::red, Qt::SolidPattern), QPen(Qt::cyan), QSize(10, 10)));
    m_marker->setValue(0.0, 0.0);
    m_marker->attach(m_plot);

    // Has to run after the line and the marker are created, since it uses both without a null
    // check.
    placeSetpointItems();
}

Diagram::~Diagram()
{
    // A curve that was already deleted elsewhere reads as null here, and deleting null does
    // nothing. This body runs before QWidget deletes its children, so m_plot still exists while
    // the items detach from it.
    delete m_leftCurve.data();
    delete m_rightCurve.data();
    delete m_plateauCurve.data();
    delete m_plateauSelection.data();
    // The plot deletes no items of its own accord.
    delete m_setpointLine;
    delete m_marker;
}

void Diagram::setupAxis(int axis, const QString &title, const QColor &colour, int rangeMode)
{
    m_plot->enableAxis(axis, true);
    // The plot takes ownership of the engine and drops the one it had. Floating means the ends of
    // the scale need not fall on whole steps.
    auto *engine = new MelixQwtLinearScaleEngine;
    engine->setAttribute(QwtScaleEngine::Floating, true);
    engine->setMode(rangeMode);
    m_plot->setAxisScaleEngine(axis, engine);
    m_plot->setAxisTitle(axis, melix::withReadableBacking(titleText(title, colour),
                                                          melix::axisTitleBackground(m_plot)));
}

void Diagram::placeSetpointItems()
{
    // The left side wins if both curves plot Stokes. If neither does, axis stays -1 and both items
    // are hidden, so that a setpoint is not drawn against a scale of another quantity.
    int axis = -1;
    if (m_leftCurve && m_leftCurve->description().yData == SmcScanData::Stokes)
        axis = QwtPlot::yLeft;
    else if (m_rightCurve && m_rightCurve->description().yData == SmcScanData::Stokes)
        axis = QwtPlot::yRight;

    if (axis < 0) {
        m_setpointLine->setVisible(false);
        m_setpointLine->setEnabled(false);
        m_marker->setVisible(false);
        return;
    }
    m_setpointLine->setYAxis(axis);
    m_setpointLine->setVisible(true);
    m_setpointLine->setEnabled(true);
    m_marker->setAxes(QwtPlot::xBottom, axis);
    m_marker->setVisible(true);
}

void Diagram::setPlateauCurve(const QPointer<PlateauCurve> &curve)
{
    // Only one plateau curve is taken while it lives. A later one is ignored and stays with the
    // caller, because the destructor deletes only the stored pointer. Null is ignored as well.
    if (m_plateauCurve || !curve)
        return;
    m_plateauCurve = curve;
    m_plateauCurve->plotCurve()->attach(m_plot);
    attachAdapter(m_plateauCurve->adapter());
    m_plateauCurve->setRightAxis(true);
    m_plot->replot();
}

void Diagram::setPlateauSelection(const QPointer<PlateauSelection> &selection)
{
    // Same rule as in setPlateauCurve(): the first selection stays, and a refused one remains the
    // caller's to delete.
    if (m_plateauSelection || !selection)
        return;
    m_plateauSelection = selection;
    m_plateauSelection->plotCurve()->attach(m_plot);
    attachAdapter(m_plateauSelection->adapter());
    // PlateauSelection is not a Curve, so the right axis is set directly on its QwtPlotCurve.
    m_plateauSelection->plotCurve()->setYAxis(QwtPlot::yRight);
    m_plot->replot();
}

QString Diagram::plotTitle() const
{
    return m_plot->title().text();
}

void Diagram::setSetpointLine(double value)
{
    m_setpointLine->setSetpoint(value);
}

void Diagram::setMarkerPosition(double x, double y)
{
    m_marker->setValue(x, y);
}

void Diagram::_refreshAxisTitles()
{
    // Pairs each curve with its axis so that one loop serves both. A side without a curve is
    // skipped and its axis title stays as it is.
    const struct
    {
        Curve *curve;
        int axis;
    } sides[] = {{m_leftCurve.data(), QwtPlot::yLeft}, {m_rightCurve.data(), QwtPlot::yRight}};
    for (const auto &side : sides) {
        if (!side.curve)
            continue;
        const QColor colour = side.curve->colour();
        side.curve->setColour(colour);
        m_plot->setAxisTitle(side.axis,
                             melix::withReadableBacking(titleText(side.curve->title(), colour),
                                                        melix::axisTitleBackground(m_plot)));
    }
}

void Diagram::exportCurves()
{
    // Each list item is the key to the curve it stands for, which lets the dialog get from a
    // ticked entry to the samples.
    QMap<QListWidgetItem *, QwtPlotCurve *> curves;
    // Null curves are left out, so the list holds just what the diagram has at the moment. The
    // plateau selection is not offered.
    const auto offer = [&curves](Curve *curve) {
        if (!curve)
            return;
        auto *item = new QListWidgetItem(curve->name());
        item->setCheckState(Qt::Checked);
        curves.insert(item, curve->plotCurve());
    };
    offer(m_leftCurve.data());
    offer(m_rightCurve.data());
    offer(m_plateauCurve.data());
    // Without curves there is nothing to choose from, and no dialog opens.
    if (curves.isEmpty())
        return;
    {
        // The block ends the dialog's life before the list items are deleted below.
        melix::ExportCurveDataDialog dialog(curves, this);
        dialog.exec();
    }
    qDeleteAll(curves.keys());
}
