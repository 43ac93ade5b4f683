/*
 * Combo box for choosing the bottom or top axis; its item data 2 and 3 equal QwtPlot's xBottom and
 * xTop.
 */
#include "MelixPlot/melixxaxiscombobox.h"

MelixXAxisComboBox::MelixXAxisComboBox(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MelixXAxisComboBox::_indexChanged);
    addItem(QStringLiteral("Bottom"), 2);
    addItem(QStringLiteral("Top"), 3);
}

void MelixXAxisComboBox::setAxis(int axis)
{
    // Other values leave the selection alone. Setting the axis that is already selected emits
    // nothing.
    if (axis != 2 && axis != 3)
        return;
    const int index = findData(axis);
    if (index >= 0)
        setCurrentIndex(index);
}

void MelixXAxisComboBox::_indexChanged(int index)
{
    emit currentAxisChanged(itemData(index).toInt());
}
