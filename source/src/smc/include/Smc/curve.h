#ifndef SMC_CURVE_H
#define SMC_CURVE_H

#include "Smc/axisdata.h"
#include "Smc/curvedataobserver.h"
#include "Smc/smccurvedescription.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <MelixPlot/melixqwtplotcurveadapter.h>
class QwtPlotCurve;

namespace melix {
class NexalBinaryParameter;
}

// One recorded signal of the last SMC scan plotted against the scan output
// voltage. It owns its plot curve, subscribes its two records (100 ms) and
// redraws when a y record arrives and both records have the same length.
// When a record's parameter does not exist, an Error record names it and the
// curve stays empty.
class Curve : public QObject
{
    Q_OBJECT
public:
    Curve(const SmcCurveDescription &description, const QString &name, QObject *parent = nullptr);
    // Deletes the adapter, detaches the plot curve and deletes it.
    ~Curve() override;

    QwtPlotCurve *plotCurve() const { return m_curve; }
    MelixQwtPlotCurveAdapter *adapter() const { return m_adapter.data(); }
    QString name() const { return m_name; }
    // The name, and " (unit)" when the y data has a unit.
    QString title() const;
    // The description's colour.
    QColor colour() const { return m_description.colour; }
    // Takes the colour and sets the pen to it, width 0, solid.
    void setColour(const QColor &colour);
    SmcCurveDescription description() const { return m_description; }
    // The y axis: yRight when true, else yLeft.
    void setRightAxis(bool right);

    const CurveDataObserver &observer() const { return m_observer; }
    melix::NexalBinaryParameter *xParameter() const { return m_xParameter; }
    melix::NexalBinaryParameter *yParameter() const { return m_yParameter; }

public slots:
    virtual void updateCurveData(const AxisData &xAxis, const AxisData &yAxis);

private:
    using RecordSlot = void (CurveDataObserver::*)(const QByteArray &);
    melix::NexalBinaryParameter *connectRecord(const QString &path, RecordSlot slot);

    QwtPlotCurve *m_curve;
    // Guarded: the plot's adapter deletes it when the curve's plot goes first.
    QPointer<MelixQwtPlotCurveAdapter> m_adapter;
    QString m_name;
    CurveDataObserver m_observer;
    melix::NexalBinaryParameter *m_xParameter = nullptr;
    melix::NexalBinaryParameter *m_yParameter = nullptr;
    SmcCurveDescription m_description;
};

// Changes only the width of the curve's pen.
void setCurvePenWidth(Curve *curve, int width);

#endif // SMC_CURVE_H
