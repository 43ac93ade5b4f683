#ifndef MELIXPLOT_MELIXQWTPLOTGRIDADAPTER_H
#define MELIXPLOT_MELIXQWTPLOTGRIDADAPTER_H

#include "MelixPlot/melixqwtadapter.h"

#include <QColor>
#include <QPen>

class QwtPlotGrid;

// Adapter of a grid: exposes and persists its major and minor pens. The grid
// is not owned. Without a parent the adapter attaches itself to the plot
// adapter of the grid's plot. The grid adapter has no change signals.
class MelixQwtPlotGridAdapter : public MelixQwtAdapter
{
    Q_OBJECT
public:
    // The item must be a QwtPlotGrid.
    explicit MelixQwtPlotGridAdapter(QwtPlotItem *grid, QObject *parent = nullptr);
    ~MelixQwtPlotGridAdapter() override;

    QwtPlotItem *plotItem() const override;
    void loadSettings() override;
    void saveSettings() override;
    QString name() const override;
    bool isVisible() const override;

    QwtPlotGrid *grid() const { return m_grid; }

public slots:
    void setName(const QString &value, bool config_save = true) override;
    void setVisible(bool visible, bool config_save = true) override;
    void emitAllSignals() override;

    void setMajorPen(const QPen &pen, bool config_save = true);
    void setMajorPenStyle(Qt::PenStyle style, bool config_save = true);
    void setMajorPenWidth(double width, bool config_save = true);
    void setMajorPenColor(const QColor &color, bool config_save = true);
    void setMinorPen(const QPen &pen, bool config_save = true);
    void setMinorPenStyle(Qt::PenStyle style, bool config_save = true);
    void setMinorPenWidth(double width, bool config_save = true);
    void setMinorPenColor(const QColor &color, bool config_save = true);

signals:
    void sigMajorPenStyle(Qt::PenStyle style);
    void sigMajorPenWidth(double width);
    void sigMajorPenColor(const QColor &color);
    void sigMinorPenStyle(Qt::PenStyle style);
    void sigMinorPenWidth(double width);
    void sigMinorPenColor(const QColor &color);

private:
    QwtPlotGrid *m_grid;
};

#endif // MELIXPLOT_MELIXQWTPLOTGRIDADAPTER_H
