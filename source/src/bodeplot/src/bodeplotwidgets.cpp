/*
 * Draws PID loops whose inputs come from live parameters. Each description gets a handler that
 * feeds value changes, scaled where needed, into a frequency response model and marks the input as
 * arrived. Once recompute runs, the model goes to showModel to update the curves. The widget sets
 * up the plot pair, adds the handlers and then finishes the pair.
 */
#include "BodePlot/bodeplotwidgets.h"

#include "BodePlot/pidfrequencyresponse.h"

namespace {

// One bit for each input: 1 P, 2 I, 4 D, 8 gain, 16 cutoff. With gain and cutoff both absent, 24
// is marked in the constructor and 7 remains to arrive.
constexpr int kAllArrived = 31;

} // namespace

_BodePlotWidgetsPidHandler::_BodePlotWidgetsPidHandler(const PidCurveDescription &description,
                                                       QObject *parent)
    : BodeCurveHandler(kAllArrived, parent)
    , m_model(std::make_unique<PidFrequencyResponse>(
          gridSettings(description.minFrequency, description.maxFrequency)))
    , m_description(description)
{
    connect(m_description.pParameter, SIGNAL(valueChanged(double)), this, SLOT(_pSlot(double)));
    connect(m_description.iParameter, SIGNAL(valueChanged(double)), this, SLOT(_iSlot(double)));
    connect(m_description.dParameter, SIGNAL(valueChanged(double)), this, SLOT(_dSlot(double)));
    // An absent gain sends no signal, so a neutral 1.0 is set and its bit marked here; otherwise
    // the mask could not fill up.
    if (m_description.gainParameter) {
        connect(m_description.gainParameter, SIGNAL(valueChanged(double)), this,
                SLOT(_overallGainSlot(double)));
    } else {
        m_model->setGain(1.0);
        markArrived(8);
    }
    if (m_description.cutoffParameter) {
        connect(m_description.cutoffParameter, SIGNAL(valueChanged(double)), this,
                SLOT(_cutOffSlot(double)));
    } else {
        m_model->setCutoffFrequency(0.0);
        markArrived(16);
    }
}

_BodePlotWidgetsPidHandler::~_BodePlotWidgetsPidHandler() = default;

void _BodePlotWidgetsPidHandler::_pSlot(double value)
{
    m_model->setProportional(value * m_description.pScale);
    markArrived(1);
}

void _BodePlotWidgetsPidHandler::_iSlot(double value)
{
    // With an iScale of 1000, a value of 0.5 reaches the model as 500.
    m_model->setIntegral(value * m_description.iScale);
    markArrived(2);
}

void _BodePlotWidgetsPidHandler::_dSlot(double value)
{
    m_model->setDerivative(value * m_description.dScale);
    markArrived(4);
}

void _BodePlotWidgetsPidHandler::_overallGainSlot(double value)
{
    m_model->setGain(value);
    markArrived(8);
}

void _BodePlotWidgetsPidHandler::_cutOffSlot(double value)
{
    m_model->setCutoffFrequency(value);
    markArrived(16);
}

void _BodePlotWidgetsPidHandler::recompute()
{
    showModel(*m_model);
}

// Gain and cutoff entries hold null when the description has none, so code walking this list has
// to expect that.
QList<BodeCurveHandler::Subscription> _BodePlotWidgetsPidHandler::subscriptions() const
{
    return {{m_description.pParameter, 0},
            {m_description.iParameter, 0},
            {m_description.dParameter, 0},
            {m_description.gainParameter, 0},
            {m_description.cutoffParameter, 0}};
}

BodePlotWidgets::BodePlotWidgets(QString prefix, QList<PidCurveDescription *> curves,
                                 QWidget *parent)
    : AxisCurvesPlotWidget(parent)
{
    // The prefix "shg" gives the stores "shg_bodeplot_magnitude" and "shg_bodeplot_phase".
    buildPlotPair(QStringLiteral("%1_bodeplot_magnitude").arg(prefix),
                  QStringLiteral("%1_bodeplot_phase").arg(prefix));

    for (const PidCurveDescription *description : curves)
        addHandler(new _BodePlotWidgetsPidHandler(*description, this), description->leftAxis,
                   description->colour);
    // The grids are added through one handler, as all curves share the two plots.
    addGrids(handlers().value(0));

    finishPlotPair();
}

BodePlotWidgets::~BodePlotWidgets() = default;
