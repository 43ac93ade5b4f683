#ifndef CONFIGURATION_CONFIGURATIONMESSAGEBOX_H
#define CONFIGURATION_CONFIGURATIONMESSAGEBOX_H

#include <QMessageBox>
#include <QString>

class QWidget;

// The message boxes of the configuration manager. Their texts may hold paths,
// identifiers and product names that come from the controller or the file
// system, so they are always shown as plain text, never as rich text.
//
// Shows a modal box and returns the button the user chose. With a Yes/No
// choice, No is also the escape button.
QMessageBox::StandardButton showConfigurationMessageBox(
    QMessageBox::Icon icon, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, QWidget *parent = nullptr);

#endif // CONFIGURATION_CONFIGURATIONMESSAGEBOX_H
