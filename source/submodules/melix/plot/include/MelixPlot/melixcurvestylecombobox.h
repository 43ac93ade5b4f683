#ifndef MELIXPLOT_MELIXCURVESTYLECOMBOBOX_H
#define MELIXPLOT_MELIXCURVESTYLECOMBOBOX_H

#include "MelixPlot/melixqwtplotmetatypes.h"

#include <QComboBox>
#include <QVector>

// A fixed list of QwtPlotCurve::CurveStyle values (no icons); the item's
// position is the value's index in the list.
class MelixCurveStyleComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit MelixCurveStyleComboBox(QWidget *parent = nullptr);

    // The value at an item position, or the fallback (0) outside the list.
    QwtPlotCurve::CurveStyle styleAt(int index) const;

public slots:
    // Selects the first item of that value, or item 0 when it is not listed.
    void setStyle(QwtPlotCurve::CurveStyle style);

signals:
    void currentIndexChanged(QwtPlotCurve::CurveStyle style);

private slots:
    void _indexChanged(int index);

private:
    QVector<QwtPlotCurve::CurveStyle> m_values;
};

#endif // MELIXPLOT_MELIXCURVESTYLECOMBOBOX_H
