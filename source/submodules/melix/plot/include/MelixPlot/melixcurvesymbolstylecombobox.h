#ifndef MELIXPLOT_MELIXCURVESYMBOLSTYLECOMBOBOX_H
#define MELIXPLOT_MELIXCURVESYMBOLSTYLECOMBOBOX_H

#include "MelixPlot/melixqwtplotmetatypes.h"

#include <QComboBox>
#include <QVector>

// A fixed list of QwtSymbol::Style values with preview icons; the
// item's position is the value's index in the list.
class MelixCurveSymbolStyleComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit MelixCurveSymbolStyleComboBox(QWidget *parent = nullptr);

    // The value at an item position, or the fallback (-1) outside the list.
    QwtSymbol::Style styleAt(int index) const;

public slots:
    // Selects the first item of that value, or item 0 when it is not listed.
    void setStyle(QwtSymbol::Style style);

signals:
    void currentIndexChanged(QwtSymbol::Style style);

private slots:
    void _indexChanged(int index);

private:
    QVector<QwtSymbol::Style> m_values;
};

#endif // MELIXPLOT_MELIXCURVESYMBOLSTYLECOMBOBOX_H
