#ifndef MELIXGUI_DEFAULTNEXALSYSTEMGUICOMPONENT_H
#define MELIXGUI_DEFAULTNEXALSYSTEMGUICOMPONENT_H

#include "MelixGui/guicomponent.h"

#include <QPointer>
#include <QString>

namespace melix {

class NexalSystem;

// Component 4: creates the device system in "setup", registers it as system 0
// of the pool and builds its object tree from the compiled-in device
// description; "close" removes it from the pool and deletes it.
class DefaultNexalSystemGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultNexalSystemGuiComponent(ResourcePool *pool, QObject *parent);
    // Deletes the system when it still exists.
    ~DefaultNexalSystemGuiComponent() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    // The description read in "setup" (":/device.xml" by default); an empty
    // path leaves the tree empty.
    void setDeviceXmlFile(const QString &file);
    QString deviceXmlFile() const { return m_deviceXmlFile; }
    // The system this component created; null before "setup" and after "close".
    NexalSystem *system() const;

    // loadSystemXml(system, deviceXmlFile()).
    virtual void loadSystemXml(NexalSystem *system);
    // Builds the system's tree from the file; a file that is missing or cannot
    // be opened is reported with an Error record.
    virtual void loadSystemXml(NexalSystem *system, const QString &path);
    // Pool valid and system 0 not present yet.
    virtual bool canSetup(bool report);
    // Pool valid and system 0 present.
    virtual bool canClose(bool report);
    virtual void _setup();
    virtual void _close();
    // A new system without parent.
    virtual NexalSystem *createSystem();

protected:
    QString m_deviceXmlFile;
    QPointer<NexalSystem> m_system;
};

} // namespace melix

#endif // MELIXGUI_DEFAULTNEXALSYSTEMGUICOMPONENT_H
