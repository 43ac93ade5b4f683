#ifndef MELIXGUI_DEFAULTHELPFILEBUTTONGUICOMPONENT_H
#define MELIXGUI_DEFAULTHELPFILEBUTTONGUICOMPONENT_H

#include "MelixGui/guicomponent.h"

#include <QString>

namespace melix {

// Opens the manual named by the product setting key: the file of that name in
// "data/manual/" of the program's installation folder
// (QCoreApplication::applicationDirPath()), with the desktop's handler for
// its local URL. A missing manual is said so in a "Manual not found" box
// (parent the main window) and gives false.
bool showHelpFile(const QString &key, ResourcePool *pool);

// The folder in which the manuals are looked for.
QString manualFolderPath();

// Component 9: the help button the product registers as resource 2 opens the
// manual named by the product setting "HelpFileName".
class DefaultHelpFileButtonGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultHelpFileButtonGuiComponent(ResourcePool *pool, QObject *parent);
    ~DefaultHelpFileButtonGuiComponent() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    // Pool valid, push button resource 2 and the product setting
    // "HelpFileName" (both checked).
    virtual bool canSetup(bool report);
    virtual void _setup();

public slots:
    void _showHelpFile();
};

} // namespace melix

#endif // MELIXGUI_DEFAULTHELPFILEBUTTONGUICOMPONENT_H
