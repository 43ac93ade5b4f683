#ifndef MELIXGUI_DEFAULTAUTOSETUSERLEVELONCONNECTGUICOMPONENT_H
#define MELIXGUI_DEFAULTAUTOSETUSERLEVELONCONNECTGUICOMPONENT_H

#include "MelixGui/guicomponent.h"

namespace melix {

// Component 17: after every connection of system 0, logs in to the user level
// that the user stored for the connected device in the user-level store.
//
// Only the entry of the serial number that the controller reports is used: a
// device whose serial number cannot be read, or has no entry of its own, is
// not logged in, so that a stored password never goes to a device it was not
// stored for.
class DefaultAutosetUserlevelOnConnectGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultAutosetUserlevelOnConnectGuiComponent(ResourcePool *pool, QObject *parent);
    ~DefaultAutosetUserlevelOnConnectGuiComponent() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    // Pool valid and system 0.
    virtual bool canSetup(bool report);
    // Watches system 0's connections; acts at once when it is connected.
    virtual void _setup();

public slots:
    // Reads the device's serial number, without waiting for it, and applies
    // its stored user level once it arrives.
    virtual void _nexalSystemConnected();

private:
    // Logs in to the level stored for the serial number, when there is one
    // and the system is still connected.
    void autosetUserLevel(const QString &serialNumber);
};

} // namespace melix

#endif // MELIXGUI_DEFAULTAUTOSETUSERLEVELONCONNECTGUICOMPONENT_H
