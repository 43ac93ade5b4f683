#ifndef MELIXGUI_GUIVERSIONTEXT_H
#define MELIXGUI_GUIVERSIONTEXT_H

#include <QString>

class QSettings;

// The program's GUI version from the product settings:
// "GuiVersionMajor.GuiVersionMinor.GuiVersionPatch.GuiVersionScmRevision"
// followed by "GuiVersionSuffix". A missing one of the first four reads "?",
// a missing suffix adds nothing; null settings give "?.?.?.?".
// The about dialog shows it; the product's window titles use it as well.
QString guiVersionText(QSettings *settings);

#endif // MELIXGUI_GUIVERSIONTEXT_H
