#ifndef MELIXMAIN_LAYOUTUTILS_H
#define MELIXMAIN_LAYOUTUTILS_H

class QFormLayout;
class QLayout;
class QWidget;

namespace melix {

// Empties the layout: takes out every item and deletes it together with its
// widget, clearing nested layouts first.
void clearLayout(QLayout *layout);

// Removes and deletes the label, field and spanning items of the form-layout
// row in which widget stands (their widgets deleted, nested layouts cleared).
// The row itself stays, empty. Nothing happens when widget is not in the layout.
void removeFormLayoutRow(QWidget *widget, QFormLayout *layout);

} // namespace melix

#endif // MELIXMAIN_LAYOUTUTILS_H
