/*
 * Draws as dots those points of a scan whose x lies inside one of several ranges. Points arrive
 * through updateCurveData() and ranges through updateCurveFilter(), in either order. Each stores
 * its part and calls filter(), which rebuilds the samples from both.
 */
#include "Smc/plateaucurve.h"

#include "smcparameterlookup.h"

#include <MelixNexal/actualnexalparameter.h>

#include <qwt_plot_curve.h>

#include <algorithm>

PlateauCurve::PlateauCurve(const SmcCurveDescription &description,
                           const SmcCurveDescription &plateauDescription, const QString &name,
                           QObject *parent)
    : Curve(description, name, parent)
{
    plotCurve()->setStyle(QwtPlotCurve::Dots);
    m_plateauParameter = findSmcItemParameter<melix::NexalBinaryParameter>(
        description.resourcePool, plateauDescription.xParameterName, name);
    if (m_plateauParameter) {
        connect(m_plateauParameter, qOverload<QByteArray>(&melix::NexalBinaryParameter::valueChanged),
                this, &PlateauCurve::updateCurveFilter);
        m_plateauParameter->subscribe(this, nullptr, 100, 0.0);
    }
}

PlateauCurve::~PlateauCurve() = default;

void PlateauCurve::updateCurveData(const AxisData &xAxis, const AxisData &yAxis)
{
    m_points.clear();
    // With unequal lengths no pairs can be formed: the stored points stay empty and filter() is
    // not run.
    if (xAxis.size() != yAxis.size())
        return;
    m_points.reserve(xAxis.size());
    for (int i = 0; i < xAxis.size(); ++i)
        m_points.append(QPointF(xAxis.at(i), yAxis.at(i)));
    filter();
}

void PlateauCurve::updateCurveFilter(const QByteArray &data)
{
    const AxisData values = toAxisData(data);
    m_plateaus.clear();
    // Values are read two at a time: 1, 2, 5, 4 gives the ranges (1, 2) and (5, 4). An odd value
    // at the end is dropped.
    for (int i = 0; i + 1 < values.size(); i += 2)
        m_plateaus.append(qMakePair(values.at(i), values.at(i + 1)));
    filter();
}

void PlateauCurve::filter()
{
    m_selectedPoints.clear();
    for (const auto &plateau : qAsConst(m_plateaus)) {
        // Bounds may come in either order, so (5, 4) matches x from 4 to 5, ends included. A point
        // inside two overlapping ranges is added twice.
        const double lower = std::min(plateau.first, plateau.second);
        const double upper = std::max(plateau.first, plateau.second);
        for (const QPointF &point : qAsConst(m_points)) {
            if (lower <= point.x() && point.x() <= upper)
                m_selectedPoints.append(point);
        }
    }
    plotCurve()->setSamples(m_selectedPoints);
}
