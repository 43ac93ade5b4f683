/*
 * Builds a fresh modal box for each call and blocks in a nested event loop until it closes, so a
 * caller's own state may have changed when the call returns.
 */
#include "configurationmessagebox.h"

QMessageBox::StandardButton showConfigurationMessageBox(QMessageBox::Icon icon, const QString &title,
                                                        const QString &text,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton defaultButton,
                                                        QWidget *parent)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // Escape or closing the window then counts as No, so dismissing a question does not confirm
    // it.
    if (buttons.testFlag(QMessageBox::No))
        box.setEscapeButton(QMessageBox::No);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
