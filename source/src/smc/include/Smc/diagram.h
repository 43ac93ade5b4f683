#ifndef SMC_DIAGRAM_H
#define SMC_DIAGRAM_H

#include "Smc/curve.h"
#include "Smc/plateaucurve.h"
#include "Smc/plateauselection.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class MelixPlot;
class QuorixSetpointLinePlotItem;
class QwtPlotMarker;

// One plot of the SMC view: up to two curves stacked one above the other (the
// left one in the upper half on yLeft, the right one in the lower half on
// yRight), the plateau dots and the selected plateau on yRight, a setpoint
// line the user drags and a working-point marker, both on the axis of the SMC
// error curve (hidden, and the line not draggable, without one). The plot's
// context menu offers "Export Data". It talks to no device itself.
class Diagram : public QWidget
{
    Q_OBJECT
public:
    // The curves may be null. actionParent becomes the parent of the "Export
    // Data" action; the plot's context menu takes it over.
    Diagram(const QPointer<Curve> &leftCurve, const QPointer<Curve> &rightCurve,
            QWidget *parent = nullptr, QObject *actionParent = nullptr);
    // Deletes the curves and plateau items it holds that still exist.
    ~Diagram() override;

    // Attach the plateau items once, on yRight; later calls are ignored.
    void setPlateauCurve(const QPointer<PlateauCurve> &curve);
    void setPlateauSelection(const QPointer<PlateauSelection> &selection);

    // The plot's title text.
    QString plotTitle() const;

    MelixPlot *plot() const { return m_plot; }
    Curve *leftCurve() const { return m_leftCurve.data(); }
    Curve *rightCurve() const { return m_rightCurve.data(); }
    PlateauCurve *plateauCurve() const { return m_plateauCurve.data(); }
    PlateauSelection *plateauSelection() const { return m_plateauSelection.data(); }
    QuorixSetpointLinePlotItem *setpointLine() const { return m_setpointLine; }
    QwtPlotMarker *marker() const { return m_marker; }

public slots:
    void setSetpointLine(double value);
    void setMarkerPosition(double x, double y);
    // Lets the user write the curves to a file; nothing without curves.
    void exportCurves();

signals:
    void setpointLineChanged(double value);

private slots:
    void _refreshAxisTitles();

private:
    void setupAxis(int axis, const QString &title, const QColor &colour, int rangeMode);
    void placeSetpointItems();

    MelixPlot *m_plot;
    QPointer<Curve> m_leftCurve;
    QPointer<Curve> m_rightCurve;
    QPointer<PlateauCurve> m_plateauCurve;
    QPointer<PlateauSelection> m_plateauSelection;
    QuorixSetpointLinePlotItem *m_setpointLine = nullptr;
    QwtPlotMarker *m_marker = nullptr;
};

#endif // SMC_DIAGRAM_H
