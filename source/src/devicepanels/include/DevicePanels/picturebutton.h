#ifndef DEVICEPANELS_PICTUREBUTTON_H
#define DEVICEPANELS_PICTUREBUTTON_H

#include <QString>

class QAbstractButton;

namespace PictureButton {

// Makes the panels' compiled-in pictures (":/images/icon-...png") available.
void registerPictures();

// Gives the button the picture at the resource path as its icon; icon size
// and the button's fixed size become the picture's size, and the button's
// style sheet gets the pressed, checked and disabled background rules.
void apply(QAbstractButton *button, const QString &picturePath);

// The three rules appended to a picture button's style sheet.
QString styleRules();

} // namespace PictureButton

#endif // DEVICEPANELS_PICTUREBUTTON_H
