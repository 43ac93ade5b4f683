#ifndef MELIXMAIN_LAYOUTUTILS_H
#define MELIXMAIN_LAYOUTUTILS_H

class QFormLayout;
class QGroupBox;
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

// The least width, from width up, at which the group box holds its content
// at its minimum sizes and its title (with its check box) stays clear of the
// widgets beside it: a box without top padding puts its first row beside the
// title. Measured with the box's style sheet and font; the box is laid out
// at that width.
int groupBoxWidthHoldingContent(QGroupBox *box, int width);

} // namespace melix

#endif // MELIXMAIN_LAYOUTUTILS_H
