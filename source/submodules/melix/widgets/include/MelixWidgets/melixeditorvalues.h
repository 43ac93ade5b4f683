#ifndef MELIXWIDGETS_MELIXEDITORVALUES_H
#define MELIXWIDGETS_MELIXEDITORVALUES_H

#include <QString>

// The command paths and file options of a device text editor.
class MelixEditorValues
{
public:
    MelixEditorValues();

    QString readCommand;
    QString writeCommand;
    QString startCommand;
    QString stopCommand;
    bool canImportFile = false;
    bool canExportFile = false;
    QString fileNameFilter;
};

#endif // MELIXWIDGETS_MELIXEDITORVALUES_H
