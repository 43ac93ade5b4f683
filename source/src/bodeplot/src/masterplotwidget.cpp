#include "BodePlot/masterplotwidget.h"

#include "BodePlot/masterfrequencyresponse.h"

#include <MelixMain/melixsettings.h>
#include <MelixPlot/linkedaxisadapter.h>
#include <MelixPlot/melixplot.h>

#include <qwt_plot_curve.h>
#include <qwt_text.h>

namespace {

constexpr int kPointCount = 1000;
constexpr int kAllArrived = 31;
constexpr uint kUpdateIntervalMs = 100;

} // namespace

_MasterPlotWidgetHandler::_MasterPlotWidgetHandler(const MasterCurveDescription &description,
                                                   int axis, QObject *parent)
    : QObject(parent)
    , m_magnitudeAdapter(new LinkedAxisAdapter)
    , m_phaseAdapter(new LinkedAxisAdapter)
    , m_description(description)
    , m_axis(axis)
{
    FrequencyResponseSettings settings;
    settings.minFrequency = description.minFrequency;
    settings.maxFrequency = description.maxFrequency;
    settings.pointCount = kPointCount;
    m_model = std::make_unique<MasterFrequencyResponse>(settings);

    connect(m_description.pParameter, SIGNAL(valueChanged(double)), this, SLOT(_pSlot(double)));
    connect(m_description.iParameter, SIGNAL(valueChanged(double)), this, SLOT(_iSlot(double)));
    connect(m_description.dParameter, SIGNAL(valueChanged(double)), this, SLOT(_dSlot(double)));
    if (m_description.gainParameter) {
        connect(m_description.gainParameter, SIGNAL(valueChanged(double)), this,
                SLOT(_gainSlot(double)));
    } else {
        m_model->setGain(1.0);
        m_arrived |= 8;
    }
    if (m_description.cutoffParameter) {
        connect(m_description.cutoffParameter, SIGNAL(valueChanged(QVariant)), this,
                SLOT(_iCutoffSlot(QVariant)));
    } else {
        m_model->setCutoffFrequency(0.0);
        m_arrived |= 16;
    }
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

void _MasterPlotWidgetHandler::_iCutoffSlot(QVariant value)
{
    bool converted = false;
    const double hz = value.toDouble(&converted);
    if (!converted)
        return;
    m_model->setCutoffFrequency(hz);
    markArrived(16);
}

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

void _MasterPlotWidgetHandler::_outputChannelSlot(int channel)
{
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

void _MasterPlotWidgetHandler::markArrived(int bit)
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

void _MasterPlotWidgetHandler::setSubscribed(bool subscribed)
{
    const struct
    {
        QPointer<melix::NexalParameter> parameter;
        uint intervalMs;
    } entries[] = {{m_description.pParameter, kUpdateIntervalMs},
                   {m_description.iParameter, kUpdateIntervalMs},
                   {m_description.dParameter, kUpdateIntervalMs},
                   {m_description.gainParameter, kUpdateIntervalMs},
                   {m_description.cutoffParameter, 0},
                   {m_description.outputChannelParameter, kUpdateIntervalMs}};
    for (const auto &entry : entries) {
        if (!entry.parameter)
            continue;
        if (subscribed)
            entry.parameter->subscribe(this, nullptr, entry.intervalMs, 0.0);
        else
            entry.parameter->unsubscribe(this, nullptr);
    }
}

MasterPlotWidget::MasterPlotWidget(int laser, QList<MasterCurveDescription *> curves,
                                   QWidget *parent)
    : BodePlotPairWidget(parent)
{
    buildPlotPair(QStringLiteral("laser%1_bodeplot_magnitude").arg(laser),
                  QStringLiteral("laser%1_bodeplot_phase").arg(laser));

    for (const MasterCurveDescription *description : curves) {
        const int yAxis = description->leftAxis ? QwtPlot::yLeft : QwtPlot::yRight;
        auto *handler = new _MasterPlotWidgetHandler(*description, description->leftAxis ? 0 : 1,
                                                     this);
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

MasterPlotWidget::~MasterPlotWidget() = default;

void MasterPlotWidget::setLeftAxisTitles(const QString &prefix)
{
    setAxisTitles(prefix, QwtPlot::yLeft);
}

void MasterPlotWidget::setRightAxisTitles(const QString &prefix)
{
    setAxisTitles(prefix, QwtPlot::yRight);
}

void MasterPlotWidget::setAxisTitles(QString prefix, int axis)
{
    prefix = spacedPrefix(prefix);
    setAxisTitleText(magnitudePlot(), axis, prefix + QStringLiteral("Magnitude (dB)"));
    setAxisTitleText(phasePlot(), axis, prefix + QStringLiteral("Phase (°)"));
    for (_MasterPlotWidgetHandler *handler : m_handlers) {
        QwtPlotCurve *magnitudeCurve = handler->magnitudeAdapter()->curve();
        if (magnitudeCurve->yAxis() == axis)
            magnitudeCurve->setTitle(prefix + QStringLiteral("Magnitude"));
        QwtPlotCurve *phaseCurve = handler->phaseAdapter()->curve();
        if (phaseCurve->yAxis() == axis)
            phaseCurve->setTitle(prefix + QStringLiteral("Phase"));
    }
}

QMap<QListWidgetItem *, QwtPlotCurve *> MasterPlotWidget::exportEntries() const
{
    QList<QPair<LinkedAxisAdapter *, LinkedAxisAdapter *>> pairs;
    for (_MasterPlotWidgetHandler *handler : m_handlers)
        pairs.append(qMakePair(handler->magnitudeAdapter(), handler->phaseAdapter()));
    return axisEntries(pairs);
}

void MasterPlotWidget::setHandlersSubscribed(bool subscribed)
{
    for (_MasterPlotWidgetHandler *handler : m_handlers)
        handler->setSubscribed(subscribed);
}
