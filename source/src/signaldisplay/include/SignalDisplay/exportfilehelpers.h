#ifndef SIGNALDISPLAY_EXPORTFILEHELPERS_H
#define SIGNALDISPLAY_EXPORTFILEHELPERS_H

// The dialogs around an export file: the save-file dialog with the export
// directory remembered for the program's run, the box of a file error and
// the success message.

#include <QString>

class QFileDevice;
class QWidget;
class UserShowableException;

// The platform's save-file dialog "Export to file..." in the remembered
// directory with the CSV and text filters. Returns the chosen path, empty
// when cancelled; a chosen path's directory becomes the remembered one.
QString askExportFileName(QWidget *parent);

// A critical box with the error's title and text and the single button OK.
void showFileOpenError(const UserShowableException &error, QWidget *parent);

// The information box "Successfully exported" naming the file and its current
// size; returns the button pressed.
int showExportSuccess(QWidget *parent, const QFileDevice &file);

#endif // SIGNALDISPLAY_EXPORTFILEHELPERS_H
