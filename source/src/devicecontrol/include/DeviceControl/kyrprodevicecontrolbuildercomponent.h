#ifndef DEVICECONTROL_KYRPRODEVICECONTROLBUILDERCOMPONENT_H
#define DEVICECONTROL_KYRPRODEVICECONTROLBUILDERCOMPONENT_H

#include <DeviceControlBuilder/channelentry.h>
#include <DeviceControlBuilder/scanshapeentry.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <MelixGui/basedevicecontrolbuilder.h>
#include <MelixNexal/nexalrequesterror.h>
#include <WindowComponents/laserwindowlist.h>
#include <WindowComponents/windownameupdater.h>

#include <QList>
#include <QPointer>
#include <QVector>

#include <functional>

class ErrorView;
class LaserControllerSpecificWidget;
class LaserHeadSpecificWidget;
class LaserModel;
class PushLabel;
class QLayout;
class QTabWidget;
class QVBoxLayout;
class SystemModelFittingsObserver;
class SystemModelSource;

// The product's device-control builder, resource 4 of the pool. It turns the
// controller's system model into the main window's central area: the connect
// instructions while no laser head is known, one laser head's tabs (compact
// view) or the dashboard with one row per laser head. With every applied model
// it hands the model to the tool windows and keeps them in step with
// connecting, disconnecting and user-level changes. It also checks the
// controller's firmware version after each connect and puts the system-message
// indicator into the status bar. It never waits for the controller: its reads
// are answered in later passes of the event loop, and its warning boxes do not
// run event loops of their own. The current model lives in its system-model
// source, which the main window registers for the model's readers; the main
// window itself is reached as the DeviceControlHost it implements.
class KYRProDeviceControlBuilderComponent : public melix::BaseDeviceControlBuilder
{
    Q_OBJECT
public:
    static constexpr int resourceId = 4;

    // Resource ids of the tool windows this builder hands the model to.
    enum WindowResource {
        SignalDisplayWindowsResource = 5,
        OptimizationMonitorWindowsResource = 6,
        ParameterTraceWindowResource = 8,
        MainMenuResource = 9,
        IoWindowResource = 12,
        LaserWindowCustodiansResource = 13,
        MotorCalibrationWindowsResource = 14,
        LockWizardWindowsResource = 15,
        DiagnosisReportWindowsResource = 16,
        ParameterWindowResource = 17,
        ServiceWindowResource = 18,
        ZorfWindowResource = 19,
        PdhWindowResource = 20,
        PfdWindowResource = 21,
        LaserConfigWindowsResource = 22,
        BodePlotWindowsResource = 23,
        ZorfBodePlotWindowResource = 24,
        ScopeEnginesResource = 25,
        SmcWindowsResource = 27,
        CbcWindowsResource = 28
    };

    KYRProDeviceControlBuilderComponent(melix::ResourcePool *pool, QObject *parent);
    ~KYRProDeviceControlBuilderComponent() override;

    // The builder registered as resource 4 of the pool; null without a pool.
    static KYRProDeviceControlBuilderComponent *instance(melix::ResourcePool *pool);

    // Interprets the model (the device's own when connected), warns about
    // conflicts and applies it, or shows the connect instructions when it has
    // no laser head. When connected, the device's model is read without
    // waiting for it and the build goes on when it arrives (a failed read
    // gives the empty model); applying a new model goes on in later passes
    // of the event loop (see applySystemModel). A build asked for while one
    // runs is done right after it, with the newest model. Always true.
    bool build(QWidget *area, QString systemModel) override;
    // Whether a build is under way: the device's model being read or a
    // model being applied (steps still to run).
    bool isBuilding() const;
    // Runs work once no build runs or waits: now, or after the last step of
    // the builds under way.
    void whenBuilt(const std::function<void()> &work);
    // Error indicator, firmware check, fittings observer, window slots and
    // the window-name updater, in this order.
    void initialize() override;
    // The framework's checks, then system 0 and its "system-label",
    // "serial-number" and "fw-ver".
    bool canSetup(bool report) override;
    // Failed reads of "system-model" end in the connect instructions; they
    // are neither logged nor shown.
    void _logSystemModelError(QDateTime timestamp, melix::NexalRequestError error) override;

    // Replaces the area's content by the view of the current model, unless
    // that model is already applied. The old view goes at once; the tool
    // windows get the model one per pass of the event loop, then the new view
    // is built and bound, and only then is the model the applied one.
    void applySystemModel(QWidget *container);
    // A new tab widget with the laser head's tabs, parentless (the caller
    // owns it) or built right inside the given parent, which saves moving
    // and restyling the finished widget tree.
    QTabWidget *createLaserTabWidget(const LaserModel &laser, QWidget *parent = nullptr);
    // One tab of a laser head's tab widget: its text and how its page is
    // made (right inside the given page parent, the tab widget's page stack).
    struct LaserTabPage
    {
        QString text;
        std::function<QWidget *(QWidget *pageParent)> create;
    };
    // The tabs of the laser head in the model, in the order of the tab
    // widget; they hold what they need, so that they can be made one at a
    // time in later passes of the event loop, also after this builder has
    // moved on to another model.
    QList<LaserTabPage> laserTabPages(const LaserModel &laser, const SystemModel &model) const;
    void buildSingleLaserView(QWidget *container);
    // The header and one row per laser head, each row bound to the device as
    // it is added.
    void buildDashboard(QWidget *container);
    // One line of the connect instructions.
    static void createConnectInstructions(QVBoxLayout *layout, QWidget *parent, const QString &text);

    // Window registry.
    void updateControllerWindows();
    void connectWindowTitles(QWidget *container);
    void registerLaserWindows(const LaserWindowList &windows);
    QVector<QPointer<LaserControllerSpecificWidget>> controllerWindows() const
    {
        return m_controllerWindows;
    }
    QVector<QPointer<LaserHeadSpecificWidget>> laserWindows() const { return m_laserWindows; }

    // The latest interpretation; empty until the first build.
    const SystemModel &currentSystemModel() const;
    // The holder of the latest interpretation, a child of the builder.
    SystemModelSource *systemModelSource() const { return m_modelSource; }
    // The model the current widgets were built from.
    const SystemModel &appliedSystemModel() const { return m_appliedModel; }
    // The window-name updater; null before "setup".
    WindowNameUpdater *windowNameUpdater() const { return m_windowNameUpdater; }
    // The system-message indicator in the status bar and its dialog; null
    // before "setup".
    PushLabel *errorIndicator() const;
    ErrorView *errorView() const;
    // The identifier of laser head n from the window-name updater; empty
    // when there is none.
    QString laserHeadIdentifier(int laser) const;

    // The head's output channels (an OPO head without 51, 150 and 151), with
    // "WYN Wavelength" (79) right behind the Wyn set wavelength (78) and
    // "TC Temperature" (57) right behind the set temperature (56).
    static QList<ChannelEntry> wynChannelList(const LaserModel &laser);

    // "ErrorNr.: -3 - ErrorMsg.: Not allowed"; "Warning" for positive codes,
    // no kind for 0.
    static QString formatNexalRequestError(const melix::NexalRequestError &error);

    // The main window's title for the controller identifier.
    static QString mainWindowTitle(const QString &identifier);

public slots:
    void userLevelChanged(int level);
    void disconnectingFromLaserController();
    void connectedToLaserController();

private slots:
    // Reads "fw-ver" without waiting; the answer is checked when it arrives.
    void _checkFirmwareVersion();
    void _systemModelInfluencesChanged();
    void updateMainWindowTitle(const QString &identifier);

private:
    // Starts one build: with the given model when not connected, else with
    // the device's, once it is read.
    void buildOnce(QWidget *container, const QString &modelString);
    // The rest of a build: interpret, warn about conflicts, apply or show
    // the connect instructions.
    void interpretAndApply(QWidget *container, const QString &model);
    // The firmware check on the read's outcome: a box for a failed read and
    // for a version outside the supported one.
    void checkFirmwareVersion(const QString &version, const melix::NexalRequestError &error);
    // Runs the builds asked for meanwhile and, once none is left, ends the
    // build and runs the work that waited for it.
    void continueBuild();
    // Runs the next step of the model being applied.
    void runApplySteps();
    QList<std::function<void()>> controllerWindowSteps();
    // buildDashboard in steps: the header, a row per laser head, the end.
    QList<std::function<void()>> dashboardSteps(QWidget *container);
    QList<std::function<void()>> laserWindowSteps();
    QList<std::function<void()>> laserWindowSteps(const LaserWindowList &windows, bool signalDisplays);
    void updateControllerWindow(LaserControllerSpecificWidget *window);
    void updateScopeEnginesAndMenu();
    void registerLaserWindow(LaserHeadSpecificWidget *window, int laser);
    // Settings group, geometry and shown state of every listed window, with
    // the connected controller's serial number (read first when the
    // window-name updater does not know it yet).
    void restoreWindows();
    void restoreWindows(const QString &serial);
    void adaptWindowsToUserLevel(int level);
    void showConnectInstructions(QWidget *container);
    void createErrorIndicator();
    QMap<int, bool> fittings() const;
    int systemUserLevel() const;
    LaserWindowList laserWindowList(int resource) const;
    void showWarning(const QString &title, const QString &text) const;
    template <typename T>
    T *controllerWindow(int resource) const;

    SystemModel m_appliedModel;
    SystemModelSource *const m_modelSource;
    QPointer<WindowNameUpdater> m_windowNameUpdater;
    QPointer<SystemModelFittingsObserver> m_fittingsObserver;
    const QList<ScanShapeEntry> m_scanShapes;
    const QList<ChannelEntry> m_lockInputsBase;
    const QList<ChannelEntry> m_lockInputsWithPidOutput;
    const QList<ChannelEntry> m_lockInputs;
    QVector<QPointer<LaserControllerSpecificWidget>> m_controllerWindows;
    QVector<QPointer<LaserHeadSpecificWidget>> m_laserWindows;

    QPointer<PushLabel> m_errorIndicator;
    QPointer<ErrorView> m_errorView;
    // The instruction lines now shown, so that they are added only once.
    QList<QPointer<QWidget>> m_instructionLines;
    // A build asked for while one runs: the newest model and its area.
    QString m_pendingModel;
    QPointer<QWidget> m_pendingContainer;
    // The steps of the model being applied, and work waiting for the build.
    QList<std::function<void()>> m_applySteps;
    bool m_applying = false;
    // The device's model is being read for a build.
    bool m_readingModel = false;
    QList<std::function<void()>> m_afterBuild;
};

#endif // DEVICECONTROL_KYRPRODEVICECONTROLBUILDERCOMPONENT_H
