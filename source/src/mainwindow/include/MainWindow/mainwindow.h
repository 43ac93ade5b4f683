#ifndef MAINWINDOW_MAINWINDOW_H
#define MAINWINDOW_MAINWINDOW_H

#include <DeviceControl/devicecontrolhost.h>
#include <MelixGui/melixmainwindow.h>

#include <QList>
#include <QMap>
#include <QPointer>

class CommandLineOptions;
class MainWindowForm;
class OnScreenKeeper;
class QShortcut;
class QShowEvent;
class SystemModel;
class WidgetGuiComponent;

// The product's main window: the top bar with the device identity and the
// status indicators above the device-control area, the components the
// product registers (with one set of tool windows per laser head) and the
// application-wide shortcuts that open, raise and minimise those windows.
// It is the host of the device-control builder's area.
class MainWindow : public melix::MelixMainWindow, public DeviceControlHost
{
    Q_OBJECT
public:

    explicit MainWindow(CommandLineOptions *options, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Hides the 15 indicator groups that follow the system model.
    void hideEmissionIndicators() override;
    // Hides them, then shows the automatic-mode pair or the UV pair when the
    // model asks for it.
    void adaptEmissionIndicators(const SystemModel &model) override;
    // Every visible tool window in front and shown normal, then this window.
    void raiseAllWindows();

    // The tool windows of laser head n (empty when it has none) and of the
    // controller, in the order of registration.
    WindowList laserWindowGroup(int laser) const override { return laserWindowGroups.value(laser); }
    const WindowList &controllerWindowList() const { return controllerWindows; }
    const QList<QShortcut *> &shortcuts() const { return m_shortcuts; }
    melix::ResourcePool *resourcePool() const;
    melix::GuiComponentFactory *componentFactory() const;

public slots:
    void activateWindowsLaserGroup();
    void openLaserControlWindow();
    void openLaserSignalDisplayWindow();
    void openParameterWindow();
    void openParameterTraceWindow();
    void openMiscellaneousWindow();
    void openServiceWindow();
    void showDashboard();
    void openZorfWindow();
    void openPdhWindow();
    void openPfdWindow();
    void compactHorizontalSize() override;

protected:
    void showEvent(QShowEvent *event) override;
    void registerResources(melix::ResourcePool *pool) override;
    melix::GuiComponentFactory *createGuiComponentFactory(melix::ResourcePool *pool,
                                                          QObject *parent) override;
    melix::GuiComposer *createGuiComposer(melix::GuiComponentFactory *factory,
                                          QObject *parent) override;
    void registerLaserWindowComponents(melix::ResourcePool *pool,
                                       melix::GuiComponentFactory *factory);

private:
    void addControllerWindow(melix::GuiComponentFactory *factory, WidgetGuiComponent *window,
                             int type);
    void createShortcuts();
    // The laser number of the shortcut that sent the signal; 0 when none.
    int senderLaser() const;
    // Shows, minimises or raises every window of the list with the type.
    static void openByType(const WindowList &windows, int componentType);
    void fitWidthToMinimum();

    MainWindowForm *ui;
    CommandLineOptions *options;
    // Keeps this window and every other window of the program on the screen.
    OnScreenKeeper *onScreen;
    QMap<int, WindowList> laserWindowGroups;
    WindowList controllerWindows;
    QList<QShortcut *> m_shortcuts;
};

#endif // MAINWINDOW_MAINWINDOW_H
