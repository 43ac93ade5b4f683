/*
 * Shows one scope channel as a curve. x values are only stored; the curve is redrawn from them
 * when samples of its own channel arrive, so x has to come first, or the curve gets no points.
 */
#include "SignalDisplay/scopechannelcurve.h"

#include <MelixPlot/melixqwtplotcurveadapter.h>

#include <QPen>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <algorithm>

namespace {

QString channelTitle(int channel)
{
    if (channel >= 1 && channel <= 3)
        return QStringLiteral("Channel %1").arg(channel);
    return QStringLiteral("Channel Invalid");
}

} // namespace

ScopeChannelCurve::ScopeChannelCurve(int channel, const QColor &color, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
{
    m_curve = new QwtPlotCurve(channelTitle(channel));
    m_curve->setPen(QPen(color, 0, Qt::SolidLine));
    m_curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    m_curve->setYAxis(QwtPlot::yLeft);
    // Not attached to a plot yet, so the adapter stays with this object.
    m_adapter = new MelixQwtPlotCurveAdapter(m_curve, this);
    m_adapter->setVisibilityConfigurable(false);
}

MelixQwtPlotCurveAdapter *ScopeChannelCurve::adapter() const
{
    return m_adapter.data();
}

ScopeChannelCurve::~ScopeChannelCurve()
{
    // The adapter works on the curve and therefore goes first.
    delete m_adapter.data();
    m_curve->detach();
    delete m_curve;
}

void ScopeChannelCurve::updateYAxisData(ScopeChannel channel)
{
    if (channel.channel() != m_channel)
        return;
    // The channel was passed by value, so the conversion fills a private copy.
    channel.convertSamples();
    // The shorter length counts: 1000 x values and 800 samples give 800 points.
    const int count = std::min(m_xData.size(), channel.samples.size());
    m_curve->setSamples(m_xData.constData(), channel.samples.constData(), count);
}

void ScopeChannelCurve::updateXAxisData(AxisData data)
{
    m_xData = std::move(data);
}
