#include "MelixMain/layoututils.h"

#include <QFormLayout>
#include <QLayout>
#include <QLayoutItem>
#include <QWidget>

namespace melix {

namespace {

// Deletes what the item holds and then the item itself.
void deleteLayoutItem(QLayoutItem *item)
{
    if (QWidget *widget = item->widget())
        delete widget;
    else if (QLayout *layout = item->layout())
        clearLayout(layout);
    delete item;
}

} // namespace

void clearLayout(QLayout *layout)
{
    if (!layout)
        return;
    while (QLayoutItem *item = layout->takeAt(0))
        deleteLayoutItem(item);
}

void removeFormLayoutRow(QWidget *widget, QFormLayout *layout)
{
    if (!widget || !layout)
        return;
    int row = -1;
    QFormLayout::ItemRole role = QFormLayout::LabelRole;
    layout->getWidgetPosition(widget, &row, &role);
    if (row < 0)
        return;
    const QFormLayout::ItemRole roles[] = {QFormLayout::LabelRole, QFormLayout::FieldRole,
                                           QFormLayout::SpanningRole};
    for (const QFormLayout::ItemRole itemRole : roles) {
        QLayoutItem *item = layout->itemAt(row, itemRole);
        if (!item)
            continue;
        layout->removeItem(item);
        deleteLayoutItem(item);
    }
}

} // namespace melix
