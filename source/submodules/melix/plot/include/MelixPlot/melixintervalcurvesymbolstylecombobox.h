#ifndef MELIXPLOT_MELIXINTERVALCURVESYMBOLSTYLECOMBOBOX_H
#define MELIXPLOT_MELIXINTERVALCURVESYMBOLSTYLECOMBOBOX_H

#include "MelixPlot/melixqwtplotmetatypes.h"

#include <QComboBox>
#include <QVector>

// A fixed list of QwtIntervalSymbol::Style values with preview icons; the
// item's position is the value's index in the list.
class MelixIntervalCurveSymbolStyleComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit MelixIntervalCurveSymbolStyleComboBox(QWidget *parent = nullptr);

    // The value at an item position, or the fallback (-1) outside the list.
    QwtIntervalSymbol::Style styleAt(int index) const;

public slots:
    // Selects the first item of that value, or item 0 when it is not listed.
    void setStyle(QwtIntervalSymbol::Style style);

signals:
    void currentIndexChanged(QwtIntervalSymbol::Style style);

private slots:
    void _indexChanged(int index);

private:
    QVector<QwtIntervalSymbol::Style> m_values;
};

#endif // MELIXPLOT_MELIXINTERVALCURVESYMBOLSTYLECOMBOBOX_H
