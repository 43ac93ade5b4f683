/*
 * Combo box for choosing the left or right axis; its item data 0 and 1 equal QwtPlot's yLeft and
 * yRight.
 */
#include "MelixPlot/melixyaxiscombobox.h"

MelixYAxisComboBox::MelixYAxisComboBox(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MelixYAxisComboBox::_indexChanged);
    addItem(QStringLiteral("Left"), 0);
    addItem(QStringLiteral("Right"), 1);
}

void MelixYAxisComboBox::setAxis(int axis)
{
    // Other values leave the selection alone. Setting the axis that is already selected emits
    // nothing.
    if (axis != 0 && axis != 1)
        return;
    const int index = findData(axis);
    if (index >= 0)
        setCurrentIndex(index);
}

void MelixYAxisComboBox::_indexChanged(int index)
{
    emit currentAxisChanged(itemData(index).toInt());
}
