#ifndef MELIXPLOT_INITIALSORTORDERROLESORTINGQLISTWIDGETITEM_H
#define MELIXPLOT_INITIALSORTORDERROLESORTINGQLISTWIDGETITEM_H

#include <QListWidgetItem>

// A list item that sorts by the position stored under
// Qt::InitialSortOrderRole, so that sorting lists keep an order of their
// owner's choice whatever the texts.
class InitialSortOrderRoleSortingQListWidgetItem : public QListWidgetItem
{
public:
    InitialSortOrderRoleSortingQListWidgetItem(const QString &text, int sortPosition);
    ~InitialSortOrderRoleSortingQListWidgetItem() override;

    bool operator<(const QListWidgetItem &other) const override;
};

#endif // MELIXPLOT_INITIALSORTORDERROLESORTINGQLISTWIDGETITEM_H
