/*
 * Connects two scan records to one plot curve. Each record's bytes go from its parameter to the
 * observer, which decodes and pairs them; its signal then brings both axes to updateCurveData,
 * which hands them to the plot curve.
 */
#include "Smc/curve.h"

#include "smcparameterlookup.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixPlot/melixqwtplotcurveadapter.h>

#include <QPen>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

Curve::Curve(const SmcCurveDescription &description, const QString &name, QObject *parent)
    : QObject(parent)
    , m_curve(new QwtPlotCurve(name))
    , m_adapter(new MelixQwtPlotCurveAdapter(m_curve))
    , m_name(name)
    , m_observer(this)
    , m_description(description)
{
    m_curve->setPen(QPen(m_description.colour, 0, Qt::SolidLine));
    m_curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    m_adapter->setVisibilityConfigurable(false);

    m_xParameter = connectRecord(m_description.xParameterName, &CurveDataObserver::updateDataAxisX);
    m_yParameter = connectRecord(m_description.yParameterName, &CurveDataObserver::updateDataAxisY);

    connect(&m_observer, &CurveDataObserver::curveDataAvailable, this, &Curve::updateCurveData);
}

Curve::~Curve()
{
    // The adapter was built on the plot curve, so it goes first; if it is already gone, the
    // guarded pointer is null and delete does nothing.
    delete m_adapter.data();
    m_curve->detach();
    delete m_curve;
}

melix::NexalBinaryParameter *Curve::connectRecord(const QString &path, RecordSlot slot)
{
    auto *parameter =
        findSmcItemParameter<melix::NexalBinaryParameter>(m_description.resourcePool, path, m_name);
    if (!parameter)
        return nullptr;
    parameter->subscribe(this, nullptr, 100, 0.0);
    connect(parameter, qOverload<QByteArray>(&melix::NexalBinaryParameter::valueChanged), &m_observer,
            slot);
    // Asks for the current record, so a scan that finished earlier can be drawn too.
    parameter->query();
    return parameter;
}

QString Curve::title() const
{
    if (m_description.yUnit.isEmpty())
        return m_name;
    return m_name + QStringLiteral(" (") + m_description.yUnit + QLatin1Char(')');
}

void Curve::setColour(const QColor &colour)
{
    // The new pen has width 0, so a width from setCurvePenWidth is lost and must be set again
    // afterwards.
    m_description.colour = colour;
    m_curve->setPen(QPen(colour, 0, Qt::SolidLine));
}

void Curve::setRightAxis(bool right)
{
    m_curve->setYAxis(right ? QwtPlot::yRight : QwtPlot::yLeft);
}

void Curve::updateCurveData(const AxisData &xAxis, const AxisData &yAxis)
{
    // Works only when invoked by the observer's signal: in a direct call sender() is null and
    // nothing is drawn. Records of unequal length, say 500 x and 400 y values, leave the old
    // samples in place.
    auto *observer = qobject_cast<CurveDataObserver *>(sender());
    if (!observer || observer->xAxis().size() != observer->yAxis().size())
        return;
    m_curve->setSamples(xAxis, yAxis);
}

void setCurvePenWidth(Curve *curve, int width)
{
    if (!curve)
        return;
    // Edits a copy of the current pen, so colour and style are kept.
    QPen pen = curve->plotCurve()->pen();
    pen.setWidth(width);
    curve->plotCurve()->setPen(pen);
}
