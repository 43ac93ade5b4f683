#ifndef SMC_PLATEAUCURVE_H
#define SMC_PLATEAUCURVE_H

#include "Smc/curve.h"

#include <QPair>
#include <QPointF>
#include <QVector>

// The points of a curve that lie inside the plateau intervals of the last
// scan, drawn as dots over that curve. The "plateaus" record holds the
// intervals as pairs of bounds in either order; an unpaired last value is
// ignored. Both bounds count as inside, and a point inside two intervals is
// drawn twice.
class PlateauCurve : public Curve
{
    Q_OBJECT
public:
    // Of plateauDescription only xParameterName (the "plateaus" record) is used.
    PlateauCurve(const SmcCurveDescription &description,
                 const SmcCurveDescription &plateauDescription, const QString &name,
                 QObject *parent = nullptr);
    ~PlateauCurve() override;

    const QVector<QPointF> &points() const { return m_points; }
    const QVector<QPair<double, double>> &plateaus() const { return m_plateaus; }
    const QVector<QPointF> &selectedPoints() const { return m_selectedPoints; }
    melix::NexalBinaryParameter *plateauParameter() const { return m_plateauParameter; }

public slots:
    void updateCurveData(const AxisData &xAxis, const AxisData &yAxis) override;
    void updateCurveFilter(const QByteArray &data);

private:
    void filter();

    melix::NexalBinaryParameter *m_plateauParameter = nullptr;
    QVector<QPointF> m_points;
    QVector<QPair<double, double>> m_plateaus;
    QVector<QPointF> m_selectedPoints;
};

#endif // SMC_PLATEAUCURVE_H
