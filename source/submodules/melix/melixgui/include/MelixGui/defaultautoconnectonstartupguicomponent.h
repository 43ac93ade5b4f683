#ifndef MELIXGUI_DEFAULTAUTOCONNECTONSTARTUPGUICOMPONENT_H
#define MELIXGUI_DEFAULTAUTOCONNECTONSTARTUPGUICOMPONENT_H

#include "MelixGui/guicomponent.h"

class QSettings;

namespace melix {

class NexalSystem;

// Component 16: in "process", connects system 0 with the stored connection
// settings when the user asked for it ("ConnectionSettings/AutoConnect").
class DefaultAutoconnectOnStartupGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultAutoconnectOnStartupGuiComponent(ResourcePool *pool, QObject *parent);
    ~DefaultAutoconnectOnStartupGuiComponent() override;

    // Turns the stored "ConnectionSettings/..." keys into the system's TCP or
    // serial connection data. False when the keys are incomplete (nothing is
    // set then) or the system refuses them. Never connects.
    static bool applyConnectionSettings(QSettings *settings, NexalSystem *system);

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    // Pool valid, main settings and system 0 (both checked), and system 0 is a
    // NexalSystem.
    virtual bool canProcess(bool report);
    virtual void _process();
};

} // namespace melix

#endif // MELIXGUI_DEFAULTAUTOCONNECTONSTARTUPGUICOMPONENT_H
