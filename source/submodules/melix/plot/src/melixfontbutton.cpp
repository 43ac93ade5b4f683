/*
 * A button that opens a font dialog on click, starting from the stored font, and emits fontChanged
 * when the user confirms.
 */
#include "MelixPlot/melixfontbutton.h"

#include <QFontDialog>

MelixFontButton::MelixFontButton(QWidget *parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &MelixFontButton::_gotClicked);
}

// Hides QWidget::setFont: it stores the dialog's starting font and leaves the button's own text as
// it is.
void MelixFontButton::setFont(const QFont &font)
{
    m_font = font;
}

void MelixFontButton::_gotClicked()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, m_font, this, QStringLiteral("Choose a font"));
    if (!ok)
        return;
    m_font = chosen;
    emit fontChanged(chosen);
}
