/*
 * Builds the main window, registers the program's components and gives the keyboard access to the
 * tool windows. createGuiComponentFactory() creates the components, enters them in the factory
 * under numeric ids and publishes many of them in the resource pool for other code to look up. The
 * windows are also recorded in controllerWindows or, per laser, in laserWindowGroups, and the
 * shortcut slots search these lists by component type. The remaining methods choose which
 * indicators the top bar shows and keep the window as narrow as its content allows.
 */
#include "MainWindow/mainwindow.h"

#include "MainWindow/autoconnectonstartupcomponent.h"
#include "MainWindow/commandlineoptions.h"
#include "MainWindow/diagnosisreportwindow.h"
#include "MainWindow/iowindow.h"
#include "MainWindow/kyrproguicomponentfactory.h"
#include "MainWindow/kyrpromainmenubuttoncomponent.h"
#include "MainWindow/laserconfigwindow.h"
#include "MainWindow/lockwizardwindow.h"
#include "MainWindow/motorcalibrationwindow.h"
#include "MainWindow/parameterwindow.h"
#include "MainWindow/servicewindow.h"
#include "MainWindow/zorfwindow.h"
#include "mainwindowform.h"

#include <BodePlot/bodeplotlaserheadspecificwidget.h>
#include <BodePlot/bodeplotzorfspecificwidget.h>
#include <OptimizationProgressMonitor/optimizationprogressmonitorwindow.h>
#include <ParameterTrace/parametertracewindow.h>
#include <Pdh/pdhwindow.h>
#include <Pfd/pfdwindow.h>
#include <SignalDisplay/cbcwindow.h>
#include <SignalDisplay/fhgsignaldisplaywindow.h>
#include <SignalDisplay/mastersignaldisplaywindow.h>
#include <SignalDisplay/shgsignaldisplaywindow.h>
#include <SignalDisplay/widescandisplaywindow.h>
#include <Smc/smcwindow.h>

#include <DeviceControl/kyrprodevicecontrolbuildercomponent.h>
#include <DeviceControl/laserwindowcustodian.h>
#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <DeviceControlBuilder/systemmodelsource.h>
#include <DeviceDescription/devicedescription.h>
#include <SignalDisplay/scopeenginescontrol.h>
#include <WindowComponents/kyrprohelpfilebuttonguicomponent.h>
#include <WindowComponents/lasercolorgovernor.h>
#include <WindowComponents/laserwindowlist.h>
#include <WindowComponents/nexalobjecterrorfeedbackcomponent.h>
#include <WindowComponents/onscreenkeeper.h>
#include <WindowComponents/shellresources.h>
#include <WindowComponents/statusbarguicomponent.h>
#include <WindowComponents/widgetguicomponent.h>

#include <MelixGui/defaultguicomposer.h>
#include <MelixGui/guicomponentfactory.h>
#include <MelixGui/defaultnexalsystemguicomponent.h>
#include <MelixGui/defaultstylesheetguicomponent.h>
#include <MelixGui/defaultwidgetintegratorguicomponent.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixWidgets/melixtransparentwidget.h>

#include <QFrame>
#include <QKeySequence>
#include <QLayout>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>

#include <mutex>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initMainWindowResources()
{
    // A resource linked in from a static library is not registered by itself; this call forces it.
    Q_INIT_RESOURCE(mainwindow);
}

namespace {

// The scope-engine dialog and the colour governor have no parent and stay
// until the program ends: they go with the resource pool, which is deleted
// after every component that may use them.
void deleteWithPool(melix::ResourcePool *pool, QObject *object)
{
    // The object is also the context of the connection, so if it is deleted earlier the connection
    // goes with it and the lambda cannot delete it twice.
    QObject::connect(pool, &QObject::destroyed, object, [object] { delete object; });
}

// Insertions of window components into the job sequence land here: after the
// log, the settings, the device controller and system, the virtual objects
// and the main-window settings, before the dock widgets.
constexpr int windowSequencePosition = 7;

// Ids under which windows are registered and by which openByType() finds them.
// registerLaserWindowComponents() writes 19 and 27 as plain numbers, so those must stay equal to
// MasterSignalDisplayType and LaserControlType, or the shortcuts find no window.
enum ComponentType {
    ParameterTraceType = 18,
    MasterSignalDisplayType = 19,
    LaserControlType = 27,
    IoType = 33,
    ParameterType = 34,
    ServiceType = 35,
    ZorfType = 36,
    PdhType = 38,
    PfdType = 39
};

} // namespace

MainWindow::MainWindow(CommandLineOptions *options, QWidget *parent)
    : melix::MelixMainWindow(parent)
    , ui(new MainWindowForm)
    , options(options)
    , onScreen(new OnScreenKeeper(this))
{
    // Creates the widgets that ui points to, so it has to come before the next line and before
    // registerResources().
    ui->setupUi(this);
    melix::setStyleSheetRole(ui->_MainMenuBar, "MainMenuBar");
    createShortcuts();
}

MainWindow::~MainWindow()
{
    // The widgets hang below this window in the Qt parent chain and are deleted with it.
    delete ui;
}

melix::ResourcePool *MainWindow::resourcePool() const
{
    return pool.data();
}

melix::GuiComponentFactory *MainWindow::componentFactory() const
{
    return factory.data();
}

void MainWindow::createShortcuts()
{
    // Pairs a key sequence with a slot that takes no argument. The slots for four lasers therefore
    // share one method, which asks senderLaser() which key was pressed.
    struct Entry {
        QKeySequence keys;
        void (MainWindow::*slot)();
    };
    // The last key of a per-laser entry carries the laser number: F1 to F4 or 1 to 4.
    // senderLaser() knows just these two ranges, so a per-laser entry with another key would do
    // nothing.
    const QList<Entry> entries{
        {QKeySequence(Qt::Key_F1), &MainWindow::activateWindowsLaserGroup},
        {QKeySequence(Qt::Key_F2), &MainWindow::activateWindowsLaserGroup},
        {QKeySequence(Qt::Key_F3), &MainWindow::activateWindowsLaserGroup},
        {QKeySequence(Qt::Key_F4), &MainWindow::activateWindowsLaserGroup},
        {QKeySequence(Qt::CTRL + Qt::Key_F1), &MainWindow::openLaserControlWindow},
        {QKeySequence(Qt::CTRL + Qt::Key_F2), &MainWindow::openLaserControlWindow},
        {QKeySequence(Qt::CTRL + Qt::Key_F3), &MainWindow::openLaserControlWindow},
        {QKeySequence(Qt::CTRL + Qt::Key_F4), &MainWindow::openLaserControlWindow},
        {QKeySequence(Qt::CTRL + Qt::Key_1), &MainWindow::openLaserSignalDisplayWindow},
        {QKeySequence(Qt::CTRL + Qt::Key_2), &MainWindow::openLaserSignalDisplayWindow},
        {QKeySequence(Qt::CTRL + Qt::Key_3), &MainWindow::openLaserSignalDisplayWindow},
        {QKeySequence(Qt::CTRL + Qt::Key_4), &MainWindow::openLaserSignalDisplayWindow},
        {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_L), &MainWindow::openZorfWindow},
        {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_H), &MainWindow::openPdhWindow},
        {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_F), &MainWindow::openPfdWindow},
        {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_P), &MainWindow::openParameterWindow},
        {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_T), &MainWindow::openParameterTraceWindow},
        {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_I), &MainWindow::openMiscellaneousWindow},
        {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_S), &MainWindow::openServiceWindow},
        {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_D), &MainWindow::showDashboard},
        {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_A), &MainWindow::raiseAllWindows},
    };
    for (const Entry &entry : entries) {
        auto *shortcut = new QShortcut(entry.keys, this);
        // The tool windows are windows of their own, and the keys have to work while one of them
        // is active, not just the main window.
        shortcut->setContext(Qt::ApplicationShortcut);
        // Connected straight to a slot of this object so that sender() returns the shortcut inside
        // it.
        connect(shortcut, &QShortcut::activated, this, entry.slot);
        m_shortcuts.append(shortcut);
    }
}

void MainWindow::registerResources(melix::ResourcePool *pool)
{
    // Compiled-in resources belong to the process, so they are registered once even if this method
    // runs again; everything below is done for each pool.
    static std::once_flag registered;
    std::call_once(registered, [] {
        initMainWindowResources();
        ShellResources::registerResources();
        DeviceDescription::registerResource();
    });
    melix::MelixMainWindow::registerResources(pool);
    // The numbers are the keys by which other code looks a resource up. The pool is filled in
    // several methods here, so a new number must not clash with those in createGuiComposer(),
    // createGuiComponentFactory() and registerLaserWindowComponents().
    pool->addResource(ui->_MainMenuButton, 1);
    pool->addResource(ui->_HelpButton, 2);
    pool->addResource(ui->_CentralDeviceControlArea, 3);
    pool->addPointerResource(options, 11);
    pool->setInternalMode(false);
    pool->setDetachedDialogs(true);
}

melix::GuiComposer *MainWindow::createGuiComposer(melix::GuiComponentFactory *factory,
                                                  QObject *parent)
{
    auto *composer = new melix::DefaultGuiComposer(factory, parent);
    // Without a pool the composer is still created and returned, but not published.
    if (pool)
        pool->addResource(composer, 10);
    return composer;
}

// Creates and registers the components. Each one needs an id of its own, and some steps depend on
// earlier ones: the system model source must be in the pool before the I/O window is built,
// because that window is given the current model.
melix::GuiComponentFactory *MainWindow::createGuiComponentFactory(melix::ResourcePool *pool,
                                                                  QObject *parent)
{
    auto *factory = new KYRproGuiComponentFactory(pool, parent);

    factory->registerComponent(5, new KYRProVirtualNexalObjectsComponent(pool, factory));

    auto *mainMenu = new KYRProMainMenuButtonComponent(pool, factory);
    factory->registerComponent(8, mainMenu);
    pool->addResource(mainMenu, KYRProMainMenuButtonComponent::resourceId);

    auto *system = new melix::DefaultNexalSystemGuiComponent(pool, factory);
    // A path starting with ":/" names a compiled-in resource, not a file on disk.
    system->setDeviceXmlFile(QStringLiteral(":/device-control.xml"));
    factory->registerComponent(4, system);

    factory->registerComponent(9, new KyrProHelpFileButtonGuiComponent(pool, factory));

    auto *parameterTrace = new ParameterTraceWindow(pool, {}, QStringLiteral("Parameter Trace"), 1000,
                                                    QStringLiteral(":/config/parameter_trace.ini"),
                                                    factory);
    addControllerWindow(factory, parameterTrace, ParameterTraceType);
    pool->setResource(QVariant::fromValue(parameterTrace), 8);

    auto *zorfBodePlot = new BodePlotZorfSpecificWidget(pool);
    factory->registerComponent(37, zorfBodePlot);
    // Put into the sequence directly rather than through addControllerWindow(), so this window is
    // not in controllerWindows and raiseAllWindows() leaves it alone.
    factory->addToSequence(37, windowSequencePosition);
    pool->addResource(zorfBodePlot, BodePlotZorfSpecificWidget::resourceId);

    factory->registerComponent(32, new NexalObjectErrorFeedbackComponent(pool, factory));
    factory->addToSequence(32, windowSequencePosition);

    factory->registerComponent(10, new StatusBarGuiComponent(pool, factory));

    auto *styleSheet = new melix::DefaultStyleSheetGuiComponent(pool, factory);
    styleSheet->setIntegratedStyleSheet(1);
    styleSheet->setStyleSheetInstructionsFile(
        QStringLiteral(":/kyr_pro_stylesheet/kyr_pro_stylesheet.ini"));
    factory->registerComponent(14, styleSheet);

    auto *builder = new KYRProDeviceControlBuilderComponent(pool, factory);
    factory->registerComponent(13, builder);
    // Published right after creation; the line after the next comment relies on the same builder
    // for its model source.
    pool->addResource(builder, KYRProDeviceControlBuilderComponent::resourceId);
    // The model's readers find the current model without the builder.
    pool->addResource(builder->systemModelSource(), SystemModelSource::resourceId);

    // Reads the model through the pool, which works at this point because the model source was
    // added just above.
    auto *io = new IoWindow(pool, SystemModelSource::currentSystemModel(pool));
    addControllerWindow(factory, io, IoType);
    pool->setResource(QVariant::fromValue(io), 12);
    auto *parameters = new ParameterWindow(pool, nullptr);
    addControllerWindow(factory, parameters, ParameterType);
    pool->setResource(QVariant::fromValue(parameters), 17);
    auto *service = new ServiceWindow(pool);
    addControllerWindow(factory, service, ServiceType);
    pool->setResource(QVariant::fromValue(service), 18);
    auto *zorf = new ZorfWindow(pool);
    addControllerWindow(factory, zorf, ZorfType);
    pool->setResource(QVariant::fromValue(zorf), 19);
    auto *pdh = new PdhWindow(pool);
    addControllerWindow(factory, pdh, PdhType);
    pool->setResource(QVariant::fromValue(pdh), 20);
    auto *pfd = new PfdWindow(pool);
    addControllerWindow(factory, pfd, PfdType);
    pool->setResource(QVariant::fromValue(pfd), 21);

    // Adds the windows that exist once per laser head, along with their lists in the pool.
    registerLaserWindowComponents(pool, factory);

    auto *scopeEngines = new ScopeEnginesControl(pool, nullptr);
    pool->setResource(QVariant::fromValue(scopeEngines), ScopeEnginesControl::ResourceId);
    // The null parent above means no QObject parent will delete it.
    deleteWithPool(pool, scopeEngines);

    auto *colorGovernor = new LaserColorGovernor(pool, nullptr);
    deleteWithPool(pool, colorGovernor);
    // Registered as a component like the others although the factory is not its parent; its
    // lifetime follows the pool.
    factory->registerComponent(40, colorGovernor);
    factory->addToSequence(40, windowSequencePosition);
    pool->setResource(QVariant::fromValue(colorGovernor), LaserColorGovernor::resourceId);

    auto *integrator = new melix::DefaultWidgetIntegratorGuiComponent(pool, factory);
    integrator->setQueryOnConnect(false);
    factory->registerComponent(12, integrator);

    factory->registerComponent(16, new AutoconnectOnStartupComponent(pool, factory));
    return factory;
}

// Registers a window that serves the whole controller, queues it and records it. The list is what
// the shortcut slots and raiseAllWindows() search, so a window registered without this method
// stays out of their reach.
void MainWindow::addControllerWindow(melix::GuiComponentFactory *factory, WidgetGuiComponent *window,
                                     int type)
{
    factory->registerComponent(type, window);
    factory->addToSequence(type, windowSequencePosition);
    controllerWindows.append(window);
}

void MainWindow::registerLaserWindowComponents(melix::ResourcePool *pool,
                                               melix::GuiComponentFactory *factory)
{
    // Every per-laser list is kept as guarded window pointers in laser order
    // (the signal displays two per laser head, then laser 1's SHG and FHG
    // windows; the optimisation monitors of lasers 1 to 4, then laser 1's
    // SHG-stage monitor).
    LaserWindowList signalDisplays;
    // These lists are local. What lasts is the copy that goes into the pool with setResource().
    LaserWindowList monitors;
    LaserWindowList custodians;
    LaserWindowList laserConfigs;
    LaserWindowList bodePlots;
    LaserWindowList motorCalibrations;
    LaserWindowList lockWizards;
    LaserWindowList diagnoses;
    LaserWindowList smcWindows;
    LaserWindowList cbcWindows;

    // Enters one window in four places: the factory, the sequence, the list of its kind and the
    // group of its laser. The type passed here must match the window's own componentType(),
    // because openByType() compares with the latter.
    auto add = [&](int laser, int type, LaserHeadSpecificWidget *window, LaserWindowList &list,
                   WindowList &group) {
        // The laser number sits above the low 16 bits, so the same type on different heads gets
        // different ids: laser 1 with type 27 gives 65536 + 27 = 65563, laser 2 gives 131072 + 27
        // = 131099. Controller windows use the bare type and so cannot collide with either.
        const int id = (laser << 16) + type;
        factory->registerComponent(id, window);
        factory->addToSequence(id, windowSequencePosition);
        list.append(window);
        group.append(window);
    };

    // The order of the add() calls fixes the order in the published lists. For signalDisplays,
    // laser n has its master display at index 2(n - 1) and its wide-scan display right after it,
    // so laser 3 has indexes 4 and 5.
    for (int n = 1; n <= 4; ++n) {
        WindowList group;
        add(n, 19, new MasterSignalDisplayWindow(pool, n, factory), signalDisplays, group);
        add(n, 20, new WideScanDisplayWindow(pool, n, factory), signalDisplays, group);
        add(n, 23, new OptimizationProgressMonitorWindow(pool, n, 23), monitors, group);
        add(n, 27, new LaserWindowCustodian(pool, n, 27), custodians, group);
        add(n, 28, new LaserConfigWindow(pool, n), laserConfigs, group);
        add(n, 26, new BodePlotLaserHeadSpecificWidget(pool, n), bodePlots, group);
        add(n, 30, new MotorCalibrationWindow(pool, n, 30), motorCalibrations, group);
        add(n, 31, new LockWizardWindow(pool, n, 31), lockWizards, group);
        add(n, 29, new DiagnosisReportWindow(pool, n, 29), diagnoses, group);
        add(n, 41, new SmcWindow(pool, n, 41), smcWindows, group);
        add(n, 42, new CbcWindow(pool, n, 42), cbcWindows, group);
        // Stores a copy of the finished group, so this has to follow the last add() for the laser.
        laserWindowGroups.insert(n, group);
    }
    // QVariant::fromValue() copies the list, so a window appended afterwards would be missing from
    // the pool. These lists are complete once the loop is done; signalDisplays and monitors still
    // grow below and are published later.
    pool->setResource(QVariant::fromValue(custodians), 13);
    pool->setResource(QVariant::fromValue(laserConfigs), 22);
    pool->setResource(QVariant::fromValue(bodePlots), 23);
    pool->setResource(QVariant::fromValue(motorCalibrations), 14);
    pool->setResource(QVariant::fromValue(lockWizards), 15);
    pool->setResource(QVariant::fromValue(diagnoses), 16);
    pool->setResource(QVariant::fromValue(smcWindows), 27);
    pool->setResource(QVariant::fromValue(cbcWindows), 28);

    // Refers to the stored group itself, since the loop's local copy is gone. Nothing is inserted
    // into laserWindowGroups while the reference is in use, so it stays valid.
    WindowList &laser1 = laserWindowGroups[1];
    add(1, 21, new ShgSignalDisplayWindow(pool, 1, factory), signalDisplays, laser1);
    add(1, 22, new FhgSignalDisplayWindow(pool, 1, factory), signalDisplays, laser1);
    // By now the list holds ten windows: eight from the loop, then SHG at index 8 and FHG at index
    // 9.
    pool->setResource(QVariant::fromValue(signalDisplays), 5);
    // Becomes the fifth monitor, at index 4, behind those of lasers 1 to 4.
    add(1, 24, new OptimizationProgressMonitorWindow(pool, 1, 24), monitors, laser1);
    pool->setResource(QVariant::fromValue(monitors), 6);
}

// Works out the laser number from the shortcut that triggered the running slot. Returns 1 to 4, or
// 0 if the slot was called in another way or the key is not one of the expected ones; callers
// treat 0 as "do nothing".
int MainWindow::senderLaser() const
{
    auto *shortcut = qobject_cast<QShortcut *>(sender());
    if (!shortcut || shortcut->key().isEmpty())
        return 0;
    // The key code has the modifiers mixed in. Without removing them Ctrl+F2 would lie outside the
    // range below; with them removed it is Key_F2, and Key_F2 - Key_F1 + 1 gives 2.
    const int key = shortcut->key()[0] & ~int(Qt::KeyboardModifierMask);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F4)
        return key - Qt::Key_F1 + 1;
    if (key >= Qt::Key_1 && key <= Qt::Key_4)
        return key - Qt::Key_1 + 1;
    return 0;
}

// Toggles the windows of one type: a hidden one is shown, the active one is minimized, and any
// other is brought forward and restored. The loop does not stop at the first match. Guarded
// pointers whose window is gone, and components without a widget, are skipped.
void MainWindow::openByType(const WindowList &windows, int componentType)
{
    for (const QPointer<WidgetGuiComponent> &window : windows) {
        if (!window || window->componentType() != componentType)
            continue;
        QWidget *widget = window->widget();
        if (!widget)
            continue;
        // Qt counts a minimized window as visible, so this branch handles windows that are really
        // closed or never shown.
        if (!widget->isVisible()) {
            widget->show();
        } else if (widget->isActiveWindow()) {
            widget->showMinimized();
        } else {
            // Activation alone does not bring back a minimized window, hence the check that
            // follows.
            widget->activateWindow();
            if (widget->isMinimized())
                widget->showNormal();
        }
    }
}

// Toggles the open windows of one laser as a set. Hidden windows are left hidden. If one is
// minimized, all are restored; otherwise, if one is active, all are minimized; otherwise they are
// just brought forward.
void MainWindow::activateWindowsLaserGroup()
{
    const int laser = senderLaser();
    if (laser == 0)
        return;
    QList<QWidget *> visible;
    const WindowList group = laserWindowGroups.value(laser);
    for (const QPointer<WidgetGuiComponent> &window : group) {
        QWidget *widget = window ? window->widget() : nullptr;
        if (widget && widget->isVisible())
            visible.append(widget);
    }
    // The state is collected before any window is touched, because activating or minimizing one
    // changes the answers for the rest.
    bool anyActive = false;
    bool anyMinimized = false;
    for (QWidget *widget : visible) {
        if (widget->isActiveWindow())
            anyActive = true;
        else if (widget->isMinimized())
            anyMinimized = true;
    }
    for (QWidget *widget : visible) {
        widget->activateWindow();
        // Restoring wins over minimizing. With three windows open, one active and one minimized,
        // the first press restores all three; if one of them is then active, the next press finds
        // none minimized and minimizes them all.
        if (anyMinimized)
            widget->showNormal();
        else if (anyActive)
            widget->showMinimized();
    }
    // The laser-control window ends up in front.
    for (const QPointer<WidgetGuiComponent> &window : group) {
        // After a minimizing press the control window is minimized too, so the check below skips
        // it and the set stays down.
        if (!window || window->componentType() != LaserControlType)
            continue;
        QWidget *widget = window->widget();
        if (widget && widget->isVisible() && !widget->isMinimized()) {
            widget->activateWindow();
            break;
        }
    }
}

void MainWindow::openLaserControlWindow()
{
    if (const int laser = senderLaser())
        openByType(laserWindowGroups.value(laser), LaserControlType);
}

// Looks for the master display type alone; the wide-scan, SHG and FHG displays have other types
// and are not toggled here.
void MainWindow::openLaserSignalDisplayWindow()
{
    if (const int laser = senderLaser())
        openByType(laserWindowGroups.value(laser), MasterSignalDisplayType);
}

// In these slots the type is held by a single entry of controllerWindows, so openByType() toggles
// at most one window.
void MainWindow::openParameterWindow() { openByType(controllerWindows, ParameterType); }
void MainWindow::openParameterTraceWindow() { openByType(controllerWindows, ParameterTraceType); }
void MainWindow::openMiscellaneousWindow() { openByType(controllerWindows, IoType); }
void MainWindow::openZorfWindow() { openByType(controllerWindows, ZorfType); }
void MainWindow::openPdhWindow() { openByType(controllerWindows, PdhType); }
void MainWindow::openPfdWindow() { openByType(controllerWindows, PfdType); }

void MainWindow::openServiceWindow()
{
    // The service window opens just for user level 0 on a connected system. In other cases the
    // shortcut does nothing and gives no message.
    if (!pool)
        return;
    melix::AbstractSystem *system = pool->systemOrFail(0);
    if (!system || system->userLevel() != 0 || !system->isConnected())
        return;
    openByType(controllerWindows, ServiceType);
}

// Same toggle as in openByType(), applied to the main window, except that a hidden main window
// stays hidden.
void MainWindow::showDashboard()
{
    if (!isVisible())
        return;
    if (isActiveWindow()) {
        showMinimized();
        return;
    }
    activateWindow();
    if (isMinimized())
        showNormal();
}

// Brings forward the windows that are already open, without opening closed ones.
void MainWindow::raiseAllWindows()
{
    auto raise = [](const WindowList &windows) {
        for (const QPointer<WidgetGuiComponent> &window : windows) {
            QWidget *widget = window ? window->widget() : nullptr;
            if (widget && widget->isVisible()) {
                widget->activateWindow();
                // Also restores minimized windows, and takes a maximized one back to its normal
                // size.
                widget->showNormal();
            }
        }
    };
    for (auto it = laserWindowGroups.cbegin(); it != laserWindowGroups.cend(); ++it)
        raise(it.value());
    raise(controllerWindows);
    // The main window comes last so that it ends up as the active one. There is no visibility
    // check here, so it is shown even if it was hidden.
    showNormal();
    activateWindow();
}

void MainWindow::hideEmissionIndicators()
{
    // The list also holds parts nested inside other groups. Each gets its own hidden state, so
    // showing the group later does not bring such a part back.
    for (QWidget *indicator : ui->emissionIndicators())
        indicator->setVisible(false);
}

// Starts from everything hidden, so nothing remains from an earlier model. The two cases exclude
// each other, and if neither applies the bar shows no indicator from the list.
void MainWindow::adaptEmissionIndicators(const SystemModel &model)
{
    hideEmissionIndicators();
    if (model.controller().isOrvalinFittingActive()) {
        ui->_OrvalinEmissionTransparentWidget->setVisible(true);
        ui->_OrvalinStandbyTransparentWidget->setVisible(true);
        // Leaves early so that the Uv266 pair is not shown next to the Orvalin pair.
        return;
    }
    const auto lasers = model.lasers();
    // The empty check comes first because first() must not be called on an empty container.
    if (!lasers.isEmpty()
        && lasers.first().hasCapability(LaserModel::CapabilityDpssReducedView)) {
        ui->_Uv266EmissionTransparentWidget->setVisible(true);
        ui->_Uv266StandbyTransparentWidget->setVisible(true);
    }
}

void MainWindow::fitWidthToMinimum()
{
    // Applies pending layout changes now. Without it minimumWidth() could still be the value from
    // before indicators were shown or hidden.
    if (layout())
        layout()->activate();
    // Takes the smallest allowed width and keeps the current height.
    resize(minimumWidth(), height());
    if (isVisible())
        onScreen->keepOnScreen(this);
}

// Waits 10 ms, so changes still queued in the event loop can take effect before the width is
// measured. With this as context the call is dropped if the window is destroyed first.
void MainWindow::compactHorizontalSize()
{
    QTimer::singleShot(10, this, &MainWindow::fitWidthToMinimum);
}

void MainWindow::showEvent(QShowEvent *event)
{
    // Show events also arrive when a minimized window is restored, so the width is fitted again
    // then.
    fitWidthToMinimum();
    melix::MelixMainWindow::showEvent(event);
}
