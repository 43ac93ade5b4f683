#ifndef MELIXPLOT_MELIXPENSTYLECOMBOBOX_H
#define MELIXPLOT_MELIXPENSTYLECOMBOBOX_H

#include "MelixPlot/melixqwtplotmetatypes.h"

#include <QComboBox>
#include <QVector>

// A fixed list of Qt::PenStyle values with preview icons; the
// item's position is the value's index in the list.
class MelixPenStyleComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit MelixPenStyleComboBox(QWidget *parent = nullptr);

    // The value at an item position, or the fallback (1) outside the list.
    Qt::PenStyle styleAt(int index) const;

public slots:
    // Selects the first item of that value, or item 0 when it is not listed.
    void setStyle(Qt::PenStyle style);

signals:
    void currentIndexChanged(Qt::PenStyle style);

private slots:
    void _indexChanged(int index);

private:
    QVector<Qt::PenStyle> m_values;
};

#endif // MELIXPLOT_MELIXPENSTYLECOMBOBOX_H
