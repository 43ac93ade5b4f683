#include "BodePlot/bodeplotwidgets.h"

#include "BodePlot/pidfrequencyresponse.h"

#include <MelixMain/melixsettings.h>
#include <MelixPlot/linkedaxisadapter.h>
#include <MelixPlot/melixplot.h>

#include <qwt_plot_curve.h>

namespace {

constexpr int kPointCount = 1000;
constexpr int kAllArrived = 31;

} // namespace

_BodePlotWidgetsPidHandler::_BodePlotWidgetsPidHandler(const PidCurveDescription &description,
                                                       QObject *parent)
    : QObject(parent)
    , m_magnitudeAdapter(new LinkedAxisAdapter)
    , m_phaseAdapter(new LinkedAxisAdapter)
    , m_description(description)
{
    FrequencyResponseSettings settings;
    settings.minFrequency = description.minFrequency;
    settings.maxFrequency = description.maxFrequency;
    settings.pointCount = kPointCount;
    settings.computeMagnitude = true;
    settings.computePhase = true;
    m_model = std::make_unique<PidFrequencyResponse>(settings);

    connect(m_description.pParameter, SIGNAL(valueChanged(double)), this, SLOT(_pSlot(double)));
    connect(m_description.iParameter, SIGNAL(valueChanged(double)), this, SLOT(_iSlot(double)));
    connect(m_description.dParameter, SIGNAL(valueChanged(double)), this, SLOT(_dSlot(double)));
    if (m_description.gainParameter) {
        connect(m_description.gainParameter, SIGNAL(valueChanged(double)), this,
                SLOT(_overallGainSlot(double)));
    } else {
        m_model->setGain(1.0);
        m_arrived |= 8;
    }
    if (m_description.cutoffParameter) {
        connect(m_description.cutoffParameter, SIGNAL(valueChanged(double)), this,
                SLOT(_cutOffSlot(double)));
    } else {
        m_model->setCutoffFrequency(0.0);
        m_arrived |= 16;
    }
}

// The adapters are not QObject children of the handler: the plots' adapters
// adopt them when they are attached.
_BodePlotWidgetsPidHandler::~_BodePlotWidgetsPidHandler() = default;

void _BodePlotWidgetsPidHandler::_pSlot(double value)
{
    m_model->setProportional(value * m_description.pScale);
    markArrived(1);
}

void _BodePlotWidgetsPidHandler::_iSlot(double value)
{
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

void _BodePlotWidgetsPidHandler::markArrived(int bit)
{
    m_arrived |= bit;
    if (m_arrived != kAllArrived)
        return;
    m_model->compute();
    m_magnitudeAdapter->curve()->setRawSamples(m_model->frequencies(), m_model->magnitude(),
                                               m_model->pointCount());
    m_phaseAdapter->curve()->setRawSamples(m_model->frequencies(), m_model->phase(),
                                           m_model->pointCount());
}

void _BodePlotWidgetsPidHandler::setSubscribed(bool subscribed)
{
    for (const QPointer<melix::NexalParameter> &parameter :
         {m_description.pParameter, m_description.iParameter, m_description.dParameter,
          m_description.gainParameter, m_description.cutoffParameter}) {
        if (!parameter)
            continue;
        if (subscribed)
            parameter->subscribe(this, nullptr, 0, 0.0);
        else
            parameter->unsubscribe(this, nullptr);
    }
}

BodePlotWidgets::BodePlotWidgets(QString prefix, QList<PidCurveDescription *> curves,
                                 QWidget *parent)
    : BodePlotPairWidget(parent)
{
    buildPlotPair(QStringLiteral("%1_bodeplot_magnitude").arg(prefix),
                  QStringLiteral("%1_bodeplot_phase").arg(prefix));

    for (const PidCurveDescription *description : curves) {
        const int yAxis = description->leftAxis ? QwtPlot::yLeft : QwtPlot::yRight;
        auto *handler = new _BodePlotWidgetsPidHandler(*description, this);
        m_handlers.append(handler);
        handler->magnitudeAdapter()->attachToPlot(magnitudePlot(), QwtPlot::xBottom, yAxis,
                                                  description->colour, magnitudeSettings());
        handler->phaseAdapter()->attachToPlot(phasePlot(), QwtPlot::xBottom, yAxis,
                                              description->colour, phaseSettings());
    }
    if (!m_handlers.isEmpty()) {
        m_handlers.first()->magnitudeAdapter()->addGrid(magnitudeSettings());
        m_handlers.first()->phaseAdapter()->addGrid(phaseSettings());
    }

    finishPlotPair();
}

BodePlotWidgets::~BodePlotWidgets() = default;

void BodePlotWidgets::setLeftAxisTitles(const QString &prefix)
{
    setAxisTitles(prefix, QwtPlot::yLeft);
}

void BodePlotWidgets::setRightAxisTitles(const QString &prefix)
{
    setAxisTitles(prefix, QwtPlot::yRight);
}

void BodePlotWidgets::setAxisTitles(QString prefix, int axis)
{
    prefix = spacedPrefix(prefix);
    setAxisTitleText(magnitudePlot(), axis, prefix + QStringLiteral("Magnitude (dB)"));
    setAxisTitleText(phasePlot(), axis, prefix + QStringLiteral("Phase (°)"));
    for (_BodePlotWidgetsPidHandler *handler : m_handlers) {
        QwtPlotCurve *magnitudeCurve = handler->magnitudeAdapter()->curve();
        if (magnitudeCurve->yAxis() == axis)
            magnitudeCurve->setTitle(prefix + QStringLiteral("Magnitude"));
        QwtPlotCurve *phaseCurve = handler->phaseAdapter()->curve();
        if (phaseCurve->yAxis() == axis)
            phaseCurve->setTitle(prefix + QStringLiteral("Phase"));
    }
}

QMap<QListWidgetItem *, QwtPlotCurve *> BodePlotWidgets::exportEntries() const
{
    QList<QPair<LinkedAxisAdapter *, LinkedAxisAdapter *>> pairs;
    for (_BodePlotWidgetsPidHandler *handler : m_handlers)
        pairs.append(qMakePair(handler->magnitudeAdapter(), handler->phaseAdapter()));
    return axisEntries(pairs);
}

void BodePlotWidgets::setHandlersSubscribed(bool subscribed)
{
    for (_BodePlotWidgetsPidHandler *handler : m_handlers)
        handler->setSubscribed(subscribed);
}
