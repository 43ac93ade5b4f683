/*
 * Draws a plateau as one straight segment, computed from a centre in x and y, a width and a slope.
 * The constructor looks up and subscribes to a parameter for each of these. An arriving value is
 * stored in its member and starts a timer, and the timeout runs recompute(), which works from
 * whatever the four members hold by then.
 */
#include "Smc/plateauselection.h"

#include "smcparameterlookup.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixPlot/melixqwtplotcurveadapter.h>

#include <QPen>
#include <QPointF>
#include <QTimer>
#include <QVector>

#include <qwt_plot_curve.h>
#include <qwt_symbol.h>

PlateauSelection::PlateauSelection(const PlateauResultDescription &description,
                                   const QString &name, QObject *parent)
    : QObject(parent)
    , m_curve(new QwtPlotCurve(name))
    , m_adapter(new MelixQwtPlotCurveAdapter(m_curve))
    , m_name(name)
    , m_description(description)
{
    // A burst of results is drawn once, after the event loop has handed over
    // every value that arrived with it: each new segment replots the diagram.
    m_recomputeTimer.setSingleShot(true);
    m_recomputeTimer.setInterval(0);
    connect(&m_recomputeTimer, &QTimer::timeout, this, &PlateauSelection::recompute);
    m_curve->setPen(QPen(m_description.colour, 0, Qt::SolidLine));
    m_curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    m_adapter->setVisibilityConfigurable(false);

    // The references point at the members themselves, so the loop below fills in both the
    // parameter pointers and the values.
    const struct
    {
        const QString &path;
        melix::NexalRealParameter *&parameter;
        double &value;
    } results[] = {
        {m_description.centerPiezoParameterName, m_centerPiezoParameter, m_centerPiezo},
        {m_description.centerErrorParameterName, m_centerErrorParameter, m_centerError},
        {m_description.widthPiezoParameterName, m_widthPiezoParameter, m_widthPiezo},
        {m_description.slopeParameterName, m_slopeParameter, m_slope},
    };
    for (const auto &result : results) {
        result.parameter = findSmcItemParameter<melix::NexalRealParameter>(
            m_description.resourcePool, result.path, m_name);
        // A parameter that is not found leaves its value untouched, and the others still work.
        if (!result.parameter)
            continue;
        // The lambda outlives the results table, so it keeps a pointer to the member instead. The
        // connection ends with this object, which keeps that pointer valid.
        double *value = &result.value;
        connect(result.parameter, qOverload<double>(&melix::NexalRealParameter::valueChanged), this,
                [this, value](double received) {
                    *value = received;
                    // A running timer is not restarted, so a steady stream of values cannot keep
                    // putting off the redraw.
                    if (!m_recomputeTimer.isActive())
                        m_recomputeTimer.start();
                });
        result.parameter->subscribe(this, nullptr, 100, 0.0);
    }

    m_curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(m_description.colour),
                                     QPen(m_description.colour), QSize(5, 5)));
}

PlateauSelection::~PlateauSelection()
{
    // The adapter was built on the curve, so it goes while the curve still exists.
    delete m_adapter.data();
    m_curve->detach();
    delete m_curve;
}

void PlateauSelection::recompute()
{
    // The segment runs half the width to each side of the centre and follows the slope. Centre (2,
    // 0.5), width 4 and slope 0.1 give half 2 and the ends (0, 0.3) and (4, 0.7).
    const double half = m_widthPiezo * 0.5;
    const QVector<QPointF> segment{
        QPointF(m_centerPiezo - half, m_centerError - half * m_slope),
        QPointF(m_centerPiezo + half, m_centerError + half * m_slope),
    };
    m_curve->setSamples(segment);
}

void setCurvePenWidth(PlateauSelection *selection, int width)
{
    if (!selection)
        return;
    // Changes a copy of the pen, so colour and style are kept.
    QPen pen = selection->plotCurve()->pen();
    pen.setWidth(width);
    selection->plotCurve()->setPen(pen);
}
