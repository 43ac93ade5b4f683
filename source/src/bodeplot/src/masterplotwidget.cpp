/*
 * Draws the PID loops of a laser head, each on its own handler and y axis. Parameter signals
 * update the handler's model and mark which inputs have arrived, and recompute shows the result.
 * The output channel takes a separate path: it leaves the model alone and rewrites the unit in the
 * magnitude axis title.
 */
#include "BodePlot/masterplotwidget.h"

#include "BodePlot/masterfrequencyresponse.h"

#include <MelixPlot/melixplot.h>

#include <qwt_text.h>

namespace {

// The sum of the bits marked by the slots: 1 P, 2 I, 4 D, 8 gain, 16 cutoff.
constexpr int kAllArrived = 31;
constexpr uint kUpdateIntervalMs = 100;

} // namespace

_MasterPlotWidgetHandler::_MasterPlotWidgetHandler(const MasterCurveDescription &description,
                                                   int axis, QObject *parent)
    : BodeCurveHandler(kAllArrived, parent)
    , m_description(description)
    , m_model(std::make_unique<MasterFrequencyResponse>(
          gridSettings(description.minFrequency, description.maxFrequency)))
    , m_axis(axis)
{
    connect(m_description.pParameter, SIGNAL(valueChanged(double)), this, SLOT(_pSlot(double)));
    connect(m_description.iParameter, SIGNAL(valueChanged(double)), this, SLOT(_iSlot(double)));
    connect(m_description.dParameter, SIGNAL(valueChanged(double)), this, SLOT(_dSlot(double)));
    // Gain and cutoff are optional. For a missing one the constructor sets a substitute and marks
    // its bit, since no signal will ever do so.
    if (m_description.gainParameter) {
        connect(m_description.gainParameter, SIGNAL(valueChanged(double)), this,
                SLOT(_gainSlot(double)));
    } else {
        m_model->setGain(1.0);
        markArrived(8);
    }
    if (m_description.cutoffParameter) {
        connect(m_description.cutoffParameter, SIGNAL(valueChanged(QVariant)), this,
                SLOT(_iCutoffSlot(QVariant)));
    } else {
        m_model->setCutoffFrequency(0.0);
        markArrived(16);
    }
    // Has no bit in the mask, so the curves don't wait for a channel.
    if (m_description.outputChannelParameter) {
        connect(m_description.outputChannelParameter, SIGNAL(valueChanged(int)), this,
                SLOT(_outputChannelSlot(int)));
    }
}

_MasterPlotWidgetHandler::~_MasterPlotWidgetHandler() = default;

void _MasterPlotWidgetHandler::_pSlot(double value)
{
    m_model->setProportional(value);
    markArrived(1);
}

void _MasterPlotWidgetHandler::_iSlot(double value)
{
    m_model->setIntegral(value);
    markArrived(2);
}

void _MasterPlotWidgetHandler::_dSlot(double value)
{
    m_model->setDerivative(value);
    markArrived(4);
}

void _MasterPlotWidgetHandler::_gainSlot(double value)
{
    m_model->setGain(value);
    markArrived(8);
}

// The cutoff comes as a QVariant. A value that isn't a number is dropped without marking the bit,
// so the model keeps its previous cutoff.
void _MasterPlotWidgetHandler::_iCutoffSlot(QVariant value)
{
    bool converted = false;
    const double hz = value.toDouble(&converted);
    if (!converted)
        return;
    m_model->setCutoffFrequency(hz);
    markArrived(16);
}

// Channels not listed get plain dB, which makes the function valid for every number.
QString _MasterPlotWidgetHandler::magnitudeUnit(int channel)
{
    switch (channel) {
    case 51: // CC Current
        return QStringLiteral("(dB mA/V)");
    case 20: // Out A
    case 21: // Out B
    case 50: // PC Voltage
    case 58: // EOM Voltage Slow
        return QStringLiteral("(dB V/V)");
    default:
        return QStringLiteral("(dB)");
    }
}

// Replaces the title from the first bracket on: "PID 1 (dB)" with channel 20 becomes "PID 1 (dB
// V/V)". A title without a bracket is kept whole and the unit appended.
void _MasterPlotWidgetHandler::_outputChannelSlot(int channel)
{
    // The handler reaches the plot through its parent, so it has to be created as a child of a
    // MasterPlotWidget; with another parent the title stays unchanged.
    auto *widget = qobject_cast<MasterPlotWidget *>(parent());
    if (!widget)
        return;
    QwtPlot *plot = widget->magnitudePlot();
    const int yAxis = m_axis == 0 ? QwtPlot::yLeft : QwtPlot::yRight;
    QwtText title = plot->axisTitle(yAxis);
    const QString head = title.text().section(QLatin1Char('('), 0, 0);
    title.setText(head + magnitudeUnit(channel), QwtText::PlainText);
    plot->setAxisTitle(yAxis, title);
}

void _MasterPlotWidgetHandler::recompute()
{
    showModel(*m_model);
}

// The cutoff is requested with interval 0, the others with 100. Optional parameters that are
// absent appear as null entries.
QList<BodeCurveHandler::Subscription> _MasterPlotWidgetHandler::subscriptions() const
{
    return {{m_description.pParameter, kUpdateIntervalMs},
            {m_description.iParameter, kUpdateIntervalMs},
            {m_description.dParameter, kUpdateIntervalMs},
            {m_description.gainParameter, kUpdateIntervalMs},
            {m_description.cutoffParameter, 0},
            {m_description.outputChannelParameter, kUpdateIntervalMs}};
}

MasterPlotWidget::MasterPlotWidget(int laser, QList<MasterCurveDescription *> curves,
                                   QWidget *parent)
    : AxisCurvesPlotWidget(parent)
{
    buildPlotPair(QStringLiteral("laser%1_bodeplot_magnitude").arg(laser),
                  QStringLiteral("laser%1_bodeplot_phase").arg(laser));

    for (const MasterCurveDescription *description : curves) {
        // The axis index has to agree with leftAxis, as it tells the handler which title to
        // rewrite: 0 for left, 1 for right.
        addHandler(new _MasterPlotWidgetHandler(*description, description->leftAxis ? 0 : 1, this),
                   description->leftAxis, description->colour);
    }
    // With an empty curve list value(0) is null, and addGrids then does nothing.
    addGrids(handlers().value(0));

    finishPlotPair();
}

MasterPlotWidget::~MasterPlotWidget() = default;
