#ifndef MELIXPLOT_MELIXBRUSHSTYLECOMBOBOX_H
#define MELIXPLOT_MELIXBRUSHSTYLECOMBOBOX_H

#include "MelixPlot/melixqwtplotmetatypes.h"

#include <QComboBox>
#include <QVector>

// A fixed list of Qt::BrushStyle values with preview icons; the
// item's position is the value's index in the list.
class MelixBrushStyleComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit MelixBrushStyleComboBox(QWidget *parent = nullptr);

    // The value at an item position, or the fallback (0) outside the list.
    Qt::BrushStyle styleAt(int index) const;

public slots:
    // Selects the first item of that value, or item 0 when it is not listed.
    void setStyle(Qt::BrushStyle style);

signals:
    void currentIndexChanged(Qt::BrushStyle style);

private slots:
    void _indexChanged(int index);

private:
    QVector<Qt::BrushStyle> m_values;
};

#endif // MELIXPLOT_MELIXBRUSHSTYLECOMBOBOX_H
