#ifndef SMC_PLATEAUSELECTION_H
#define SMC_PLATEAUSELECTION_H

#include "Smc/plateauresultdescription.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <MelixPlot/melixqwtplotcurveadapter.h>
class QwtPlotCurve;

namespace melix {
class NexalRealParameter;
}

// The plateau the controller selected, drawn as a straight segment through
// its centre (piezo voltage, SMC error) with its width and slope. It follows
// the four result parameters (subscribed, 100 ms); until the first of them
// arrives the segment has no samples, and results not yet received count as
// 0. The segment follows the results once per event-loop pass: however many
// values arrive together, it is drawn through the latest ones.
class PlateauSelection : public QObject
{
    Q_OBJECT
public:
    PlateauSelection(const PlateauResultDescription &description, const QString &name,
                     QObject *parent = nullptr);
    // Deletes the adapter, detaches the plot curve and deletes it.
    ~PlateauSelection() override;

    QwtPlotCurve *plotCurve() const { return m_curve; }
    MelixQwtPlotCurveAdapter *adapter() const { return m_adapter.data(); }
    QString name() const { return m_name; }
    PlateauResultDescription description() const { return m_description; }

private:
    void recompute();

    QwtPlotCurve *m_curve;
    QPointer<MelixQwtPlotCurveAdapter> m_adapter;
    QString m_name;
    melix::NexalRealParameter *m_centerPiezoParameter = nullptr;
    melix::NexalRealParameter *m_centerErrorParameter = nullptr;
    melix::NexalRealParameter *m_widthPiezoParameter = nullptr;
    melix::NexalRealParameter *m_slopeParameter = nullptr;
    double m_centerPiezo = 0.0;
    double m_centerError = 0.0;
    double m_widthPiezo = 0.0;
    double m_slope = 0.0;
    PlateauResultDescription m_description;
    QTimer m_recomputeTimer;
};

// Changes only the width of the segment's pen.
void setCurvePenWidth(PlateauSelection *selection, int width);

#endif // SMC_PLATEAUSELECTION_H
