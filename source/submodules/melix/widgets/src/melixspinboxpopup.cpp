/*
 * A tooltip-style label at the top of a spin box that shows a right-aligned text; openOverlay
 * places it anew at each opening and does nothing while it is open.
 */
#include "MelixWidgets/melixspinboxpopup.h"

#include <QAbstractSpinBox>

MelixSpinboxPopup::MelixSpinboxPopup(QAbstractSpinBox *box)
    : QLabel(box, Qt::ToolTip)
    , m_box(box)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hide();
}

MelixSpinboxPopup::~MelixSpinboxPopup() = default;

void MelixSpinboxPopup::openOverlay(const QString &text)
{
    if (m_open)
        return;
    setText(text);
    setFont(m_box->font());
    const QPoint topRight = m_box->mapToGlobal(QPoint(m_box->width() - 1, 0));
    // Ends 20 pixels short of the box's right edge and just over its top edge: a box at (200,300),
    // 100 wide, gives (279,301).
    const QPoint bottomRight = topRight + QPoint(-20, 1);
    const QPoint topLeft = bottomRight - QPoint(sizeHint().width(), m_box->height());
    setGeometry(QRect(topLeft, bottomRight));
    show();
    m_open = true;
}

void MelixSpinboxPopup::closeOverlay()
{
    hide();
    m_open = false;
}
