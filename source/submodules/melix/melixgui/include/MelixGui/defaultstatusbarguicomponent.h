#ifndef MELIXGUI_DEFAULTSTATUSBARGUICOMPONENT_H
#define MELIXGUI_DEFAULTSTATUSBARGUICOMPONENT_H

#include "MelixGui/guicomponent.h"

#include <QPointer>

class MelixBistateLED;
class QLabel;
class QProgressBar;
class QTimer;

namespace melix {

class AbstractSystem;

// Component 10: the connection part of the main window's status bar: a busy
// indicator, the connection text of system 0 and a light that is on while
// the device communicates (and goes out 150 ms after the last activity).
class DefaultStatusBarGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultStatusBarGuiComponent(ResourcePool *pool, QObject *parent);
    ~DefaultStatusBarGuiComponent() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    // Pool valid, system 0 and main window (both checked).
    virtual bool canSetup(bool report);
    virtual void _setup();
    // Puts the widgets into the main window's status bar; products replace it.
    virtual void createWidgets();

    QLabel *connectionText() const;
    MelixBistateLED *activityLight() const;
    QProgressBar *busyBar() const;
    QTimer *activityOffTimer() const { return activityTimer; }

public slots:
    virtual void _nexalSystemConnectedToggled(bool connected);
    virtual void _connectionActivityOn();
    virtual void _connectionActivityOff();
    void showBusy(bool busy);

protected:
    QPointer<AbstractSystem> system;
    // Children of the status bar, which may go first.
    QPointer<QLabel> connectionLabel;
    QPointer<MelixBistateLED> activityLed;
    QPointer<QProgressBar> busyIndicator;
    QTimer *activityTimer = nullptr;
};

} // namespace melix

#endif // MELIXGUI_DEFAULTSTATUSBARGUICOMPONENT_H
