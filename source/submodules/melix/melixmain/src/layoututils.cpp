/*
 * Helpers that empty layouts, remove form rows and find a width at which a group box's title stays
 * clear of its content. The two removing functions share one path: an item is first taken out of
 * its layout, then deleted with the widget or nested layout it holds.
 */
#include "MelixMain/layoututils.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLayout>
#include <QLayoutItem>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <algorithm>

namespace melix {

namespace {

// Deletes what the item holds and then the item itself.
void deleteLayoutItem(QLayoutItem *item)
{
    // Deleting a layout item does not delete its widget, so that is done here. A nested layout is
    // its own item: it is only emptied in the branch below, since the final delete destroys it.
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

// Deletes the whole row, the widget passed in included, so the caller's pointer is dead
// afterwards. A widget that the layout does not hold leaves row at -1 and nothing happens.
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

namespace {

// Where the box draws its title and check box.
QRect groupBoxTitleRect(QGroupBox *box)
{
    // QGroupBox keeps initStyleOption() protected, so the option is filled by hand from the box's
    // public state.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = Qt::Alignment(box->alignment());
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    option.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    if (box->isCheckable())
        title |= box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
    return title;
}

} // namespace

// The result is never below the given width or the box's minimum size hint. Measuring really
// resizes the box and lays it out again; only its maximum width is put back at the end.
int groupBoxWidthHoldingContent(QGroupBox *box, int width)
{
    if (!box)
        return width;
    box->ensurePolished();
    width = std::max(width, box->minimumSizeHint().width());
    if (box->title().isEmpty() || !box->layout())
        return width;
    // Measured without the box's maximum width, which may be what is too
    // narrow.
    const int maximum = box->maximumWidth();
    box->setMaximumWidth(QWIDGETSIZE_MAX);
    // Each round widens the box by the overlap; a row beside the title that
    // does not move with the width ends the search at the width found before.
    const int holding = width;
    int lastOverlap = -1;
    for (int round = 0; round < 8; ++round) {
        const int height = box->hasHeightForWidth() ? box->heightForWidth(width) : -1;
        box->resize(width, std::max(height, box->minimumSizeHint().height()));
        box->layout()->invalidate();
        box->layout()->activate();
        const QRect title = groupBoxTitleRect(box);
        // A title ending at x 119 in a box 100 wide sticks out by 119 + 1 - 100 = 20.
        int overlap = title.right() + 1 - box->width();
        for (QObject *object : box->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (!child || child->isWindow() || child->isHidden() || child->geometry().isEmpty())
                continue;
            const QRect area = child->geometry();
            // Children wholly above, below or left of the title cannot collide with it.
            if (area.bottom() < title.top() || area.top() > title.bottom() || area.right() < title.left())
                continue;
            // A title ending at x 99 and a child starting at x 80 overlap by 20, so a width of 200
            // is tried next as 220.
            overlap = std::max(overlap, title.right() + 1 - area.left());
        }
        if (overlap <= 0)
            break;
        if (lastOverlap >= 0 && overlap >= lastOverlap) {
            width = holding;
            break;
        }
        lastOverlap = overlap;
        width += overlap;
    }
    box->setMaximumWidth(maximum);
    return width;
}

} // namespace melix
