/*
 * A button that shows a colour as its icon and opens a colour dialog on click. Only a choice made
 * in the dialog emits colorChanged; setColor just updates the colour and the icon.
 */
#include "MelixPlot/melixcolorbutton.h"

#include <QColorDialog>
#include <QPixmap>

MelixColorButton::MelixColorButton(QWidget *parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &MelixColorButton::_gotClicked);
    redrawIcon();
}

void MelixColorButton::setColor(const QColor &color)
{
    m_color = color;
    redrawIcon();
}

void MelixColorButton::_gotClicked()
{
    const QColor chosen = QColorDialog::getColor(m_color, this, QStringLiteral("Choose Color"),
                                                 QColorDialog::ShowAlphaChannel);
    // Cancelling the dialog returns an invalid colour, which leaves everything unchanged.
    if (!chosen.isValid())
        return;
    m_color = chosen;
    emit colorChanged(chosen);
    redrawIcon();
}

void MelixColorButton::redrawIcon()
{
    QPixmap pixmap(28, 28);
    pixmap.fill(m_color);
    setIcon(QIcon(pixmap));
}
