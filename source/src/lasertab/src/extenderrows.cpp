/*
 * Appends a form's collapsible part as two consecutive rows, the push label and an empty
 * container, and returns the layout that the caller fills with sections.
 */
#include "extenderrows.h"

#include "formwidgets.h"

#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

#include <QFormLayout>
#include <QVBoxLayout>

using namespace formwidgets;

namespace Ui {

QVBoxLayout *ExtenderRows::setupExtender(QWidget *box, QFormLayout *form, int row)
{
    _ExtenderPushLabel = pushLabel(box, "_ExtenderPushLabel");
    form->setWidget(row, QFormLayout::FieldRole, _ExtenderPushLabel);

    _ExtenderWidget = container(box, "_ExtenderWidget");
    auto *sections = new QVBoxLayout(_ExtenderWidget);
    sections->setContentsMargins(0, 0, 0, 0);
    // Occupies row + 1, so with row 4 the caller's next free row is 6.
    form->setWidget(row + 1, QFormLayout::SpanningRole, _ExtenderWidget);
    return sections;
}

} // namespace Ui
