/*
 * Gives a list widget item a sort key that is separate from its text: the constructor stores an
 * integer position, and operator< compares those positions as numbers.
 */
#include "MelixPlot/initialsortorderrolesortingqlistwidgetitem.h"

InitialSortOrderRoleSortingQListWidgetItem::InitialSortOrderRoleSortingQListWidgetItem(
    const QString &text, int sortPosition)
    : QListWidgetItem(text)
{
    setData(Qt::InitialSortOrderRole, sortPosition);
}

InitialSortOrderRoleSortingQListWidgetItem::~InitialSortOrderRoleSortingQListWidgetItem() = default;

bool InitialSortOrderRoleSortingQListWidgetItem::operator<(const QListWidgetItem &other) const
{
    return data(Qt::InitialSortOrderRole).toInt() < other.data(Qt::InitialSortOrderRole).toInt();
}
