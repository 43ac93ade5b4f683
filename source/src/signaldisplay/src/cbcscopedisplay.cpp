/*
 * Shows up to three scope channels over a common time axis. The timescale parameter drives
 * onTimescaleChange, which computes the x values and sends them to all three curves, while the y
 * values go from the data observer straight to the curves. Each channel's enabled parameter
 * attaches its curve to the plot or detaches it. Parameters are looked up once, in the
 * constructor, and one that is not found is left out.
 */
#include "SignalDisplay/cbcscopedisplay.h"

#include "SignalDisplay/scopechannelcurve.h"
#include "SignalDisplay/scopedataobserver.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/melixqwtsmoothautoscaleengine.h>

#include <QFont>
#include <QHBoxLayout>
#include <QPen>

#include <qwt_plot_curve.h>
#include <qwt_scale_engine.h>
#include <qwt_text.h>

namespace {

const int subscriptionIntervalMs = 100;
const int timescalePoints = 1024;
// Axis scale mode whose menu offers "Autoscale", "Top", "Bottom" and "Fixed".
const int yAxisScaleMode = 3;

// Looks in system 0 and returns null without a pool, so callers have to check the result.
template <typename T>
T *findParameter(const QString &path)
{
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    return pool ? pool->nexalObject<T>(path, 0) : nullptr;
}

} // namespace

CbcScopeDisplay::CbcScopeDisplay(QWidget *parent)
    : QWidget(parent)
{
    // 1. Plot and data reader.
    m_plot = new MelixPlot(this);
    m_observer = new ScopeDataObserver(this);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_plot);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // With auto-replot on, attaching or detaching a curve redraws the plot without an explicit
    // replot call.
    m_plot->setAutoReplot(true);
    m_plot->setMinimumSize(600, 400);

    // 2. Plot adapter.
    MelixQwtPlotAdapter *adapter = m_plot->plotAdapter();
    adapter->createInteractionTools();
    adapter->resetAxisScaleModes();
    adapter->setCurveXAxisSelectionDisabled(true);
    adapter->setBackgroundColor(QColor(156, 156, 156), false);
    adapter->setAxisScaleMode(QwtPlot::yLeft, yAxisScaleMode);
    adapter->setAxisScaleMode(QwtPlot::yRight, yAxisScaleMode);
    adapter->setRubberBandPen(QPen(Qt::white));

    // 3. The time axis.
    m_plot->enableAxis(QwtPlot::xBottom, true);
    QwtText title(QStringLiteral("Time (ms)"), QwtText::PlainText);
    title.setColor(Qt::white);
    QFont font = title.font();
    font.setWeight(63);
    font.setPixelSize(16);
    title.setFont(font);
    m_plot->setAxisTitle(QwtPlot::xBottom, title);
    auto *engine = new MelixQwtSmoothAutoScaleEngine();
    // Floating lets the axis end at the data's own limits instead of widening it to the next
    // multiple of the step size.
    engine->setAttribute(QwtScaleEngine::Floating, true);
    // The plot takes ownership of the engine.
    m_plot->setAxisScaleEngine(QwtPlot::xBottom, engine);

    // 4. The timescale.
    m_timescale = findParameter<melix::NexalRealParameter>(QStringLiteral("cbc:board:scope:timescale"));
    if (m_timescale) {
        // Connected before subscribing and querying, so that the first value reported already
        // reaches the slot.
        connect(m_timescale.data(), qOverload<double>(&melix::NexalRealParameter::valueChanged), this,
                &CbcScopeDisplay::onTimescaleChange);
        m_timescale->subscribe(this, nullptr, subscriptionIntervalMs, 0.0);
        m_timescale->query();
    }

    // 5. The curves.
    m_curve1 = std::make_unique<ScopeChannelCurve>(1, QColor(0, 100, 255));
    m_curve2 = std::make_unique<ScopeChannelCurve>(2, QColor(180, 0, 60));
    m_curve3 = std::make_unique<ScopeChannelCurve>(3, QColor(Qt::white));
    for (ScopeChannelCurve *curve : {m_curve1.get(), m_curve2.get(), m_curve3.get()}) {
        connect(this, &CbcScopeDisplay::timeScaleChanged, curve, &ScopeChannelCurve::updateXAxisData);
        // All three curves receive the same observer signal; nothing is sorted by channel here, so
        // the number given to each curve above has to tell it which data is its own.
        connect(m_observer, &ScopeDataObserver::scopeChannelUpdated, curve, &ScopeChannelCurve::updateYAxisData);
    }

    // 6. The channels' enabled parameters.
    const auto bindEnabled = [this](QPointer<melix::NexalBoolParameter> &parameter, int channel,
                                    void (CbcScopeDisplay::*slot)(bool)) {
        parameter = findParameter<melix::NexalBoolParameter>(
            QStringLiteral("cbc:board:scope:channel%1:enabled").arg(channel));
        // A channel without this parameter gets no connection, so its curve is never attached from
        // here.
        if (!parameter)
            return;
        connect(parameter.data(), qOverload<bool>(&melix::NexalBoolParameter::valueChanged), this, slot);
        parameter->subscribe(this, nullptr, subscriptionIntervalMs, 0.0);
    };
    bindEnabled(m_channelEnabled1, 1, &CbcScopeDisplay::onScopeChannelEnabled1);
    bindEnabled(m_channelEnabled2, 2, &CbcScopeDisplay::onScopeChannelEnabled2);
    bindEnabled(m_channelEnabled3, 3, &CbcScopeDisplay::onScopeChannelEnabled3);
}

CbcScopeDisplay::~CbcScopeDisplay()
{
    // The parameters are not owned and may be gone already, in which case their pointers are null
    // and are skipped.
    for (melix::NexalParameter *parameter :
         std::initializer_list<melix::NexalParameter *>{m_timescale.data(), m_channelEnabled1.data(),
                                                        m_channelEnabled2.data(), m_channelEnabled3.data()}) {
        if (parameter)
            parameter->unsubscribe(this, nullptr);
    }
    // The curves leave the plot before the plot goes.
    m_curve1.reset();
    // The plot is a child widget and is destroyed only after this body. By default a QwtPlot
    // deletes the items still attached to it, which would collide with the ownership held by these
    // pointers.
    m_curve2.reset();
    m_curve3.reset();
}

ScopeChannelCurve *CbcScopeDisplay::channelCurve(int channel) const
{
    switch (channel) {
    case 1:
        return m_curve1.get();
    case 2:
        return m_curve2.get();
    case 3:
        return m_curve3.get();
    default:
        return nullptr;
    }
}

// Spreads 1024 points evenly from 0; the end value itself is not included. A timescale of 10 ms
// gives a step of 0.009765625 and a last point of 9.990234375.
void CbcScopeDisplay::onTimescaleChange(double value)
{
    AxisData x;
    x.reserve(timescalePoints);
    double next = 0.0;
    const double step = value / timescalePoints;
    for (int i = 0; i < timescalePoints; ++i) {
        x.append(next);
        next += step;
    }
    // Kept as well as sent, so the current x values remain available after the signal.
    m_xValues = x;
    emit timeScaleChanged(x);
}

void CbcScopeDisplay::setCurveAttached(ScopeChannelCurve *curve, bool attached)
{
    // Attaching to null takes the curve off the plot without deleting it. Its signal connections
    // stay, so it still receives new data while hidden.
    curve->curve()->attach(attached ? m_plot : nullptr);
}

// There is one slot per channel because the bool signal does not say which channel it came from.
void CbcScopeDisplay::onScopeChannelEnabled1(bool enabled)
{
    setCurveAttached(m_curve1.get(), enabled);
}

void CbcScopeDisplay::onScopeChannelEnabled2(bool enabled)
{
    setCurveAttached(m_curve2.get(), enabled);
}

void CbcScopeDisplay::onScopeChannelEnabled3(bool enabled)
{
    setCurveAttached(m_curve3.get(), enabled);
}
