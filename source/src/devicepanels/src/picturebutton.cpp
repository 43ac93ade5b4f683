/*
 * Makes a button look like a picture by taking icon, size and background rules from one call of
 * apply(), which also registers the compiled-in pictures.
 */
#include "DevicePanels/picturebutton.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>

#include <mutex>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initDevicePanelsResource()
{
    Q_INIT_RESOURCE(devicepanels);
}

namespace PictureButton {

void registerPictures()
{
    static std::once_flag registered;
    std::call_once(registered, [] { initDevicePanelsResource(); });
}

QString styleRules()
{
    return QStringLiteral("QPushButton:pressed { background-color: #ad0039; }"
                          "QPushButton:checked { background-color: #ad0039; }"
                          "QPushButton:disabled { background-color: transparent; }");
}

void apply(QAbstractButton *button, const QString &picturePath)
{
    registerPictures();
    // A path that cannot be loaded gives a null pixmap, and the button is then fixed at 0 by 0.
    const QPixmap picture(picturePath);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setFixedSize(picture.size());
    // Appending keeps the button's own rules; a second call appends the three rules again.
    button->setStyleSheet(button->styleSheet() + styleRules());
}

} // namespace PictureButton
