#ifndef MELIXPLOT_MELIXQWTPLOTAXISALIGNER_H
#define MELIXPLOT_MELIXQWTPLOTAXISALIGNER_H

#include <QList>
#include <QObject>
#include <QPointer>

class QwtPlot;

// Gives one axis of several plots the same minimum width, so that the
// canvases of stacked plots line up. Realigns whenever the scale division of
// that axis changes on any of the plots. The plots are not owned.
class MelixQwtPlotAxisAligner : public QObject
{
    Q_OBJECT
public:
    MelixQwtPlotAxisAligner(int axis, QObject *parent = nullptr);
    ~MelixQwtPlotAxisAligner() override;

    // False when the plot has no axis widget for the axis.
    bool addPlot(QwtPlot *plot);

    int axis() const;

public slots:
    void scaleDivChanged();

private:
    int m_axis;
    QList<QPointer<QwtPlot>> m_plots;
};

#endif // MELIXPLOT_MELIXQWTPLOTAXISALIGNER_H
