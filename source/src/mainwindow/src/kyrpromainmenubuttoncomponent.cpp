/*
 * Builds the program's own part of the main menu and carries out its entries. addCustomActions
 * creates them from the current system model, and _checkUserLevel adjusts their visibility
 * whenever the menu is about to open. Window entries end in openWindow, which finds an existing
 * component among the main window's children and shows its widget; the configuration entries open
 * dialogs or send a command to device system 0. Components are found by class name and some
 * actions by their text, so renaming either means changing the strings here as well.
 */
#include "MainWindow/kyrpromainmenubuttoncomponent.h"

#include <Configuration/configurationmanagerdialog.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <DeviceControlBuilder/systemmodelsource.h>
#include <FirmwareUpdate/ftpfirmwareupdatedialog.h>
#include <MiscPage/miscpage.h>
#include <WindowComponents/lasercontrollerspecificwidget.h>
#include <WindowComponents/widgetguicomponent.h>

#include <MelixGui/devicenetworkconfigwidget.h>
#include <MelixGui/multicomposeddialog.h>
#include <MelixGui/nexalsystemlabelwidget.h>
#include <MelixGui/userlevelpasswordwidget.h>
#include <MelixMain/logmessage.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalsystem.h>

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDockWidget>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>
#include <QTimer>

namespace {

const QString notConnectedText = QStringLiteral("Not connected to KYRpro");

// The first (lowest-numbered) laser head shows the reduced DPSS view.
bool firstLaserHasReducedView(const SystemModel &model)
{
    // The emptiness test must come first, because first() needs at least one element. A model
    // without lasers counts as not reduced.
    const auto lasers = model.lasers();
    return !lasers.isEmpty()
           && lasers.first().hasCapability(LaserModel::CapabilityDpssReducedView);
}

// The stored settings name a whole connection: the line kind and, for TCP,
// the address and both ports, for a serial line the port, baud rate and
// framing. Whether the values are usable is the system's to say.
bool storedConnectionComplete(const QSettings *settings)
{
    namespace keys = melix::SettingsKeys;
    if (!settings || !settings->contains(keys::ConnectionIpNotSerial))
        return false;
    const QStringList needed = settings->value(keys::ConnectionIpNotSerial).toBool()
                                   ? QStringList{keys::ConnectionIpAddress, keys::ConnectionCommandPort,
                                                 keys::ConnectionMonitoringPort}
                                   : QStringList{keys::ConnectionSerialPort, keys::ConnectionSerialBaudrate,
                                                 keys::ConnectionSerialSettings};
    for (const QString &key : needed) {
        // Only the presence of a key is tested, so an empty stored value still counts. A TCP
        // connection stored with address and command port but no monitoring port is incomplete.
        if (!settings->contains(key))
            return false;
    }
    return true;
}

// The system was given a connection before: a TCP link with its address and
// command port, or a serial port.
bool holdsConnection(const melix::NexalSystem *system)
{
    // The monitoring port is not asked for: an address with command port 1998 is enough, an
    // address with port 0 is not.
    return (!system->ipAddress().isEmpty() && system->commandPort() > 0) || !system->serialPortName().isEmpty();
}

QAction *lastActionWithText(const QMenu *menu, const QString &text)
{
    // The loop runs to the end on purpose of the result: of two entries with the same text the
    // later one is returned. Entries inside submenus are not found, since actions() lists the
    // menu's own actions.
    QAction *found = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == text)
            found = action;
    return found;
}

} // namespace

KYRProMainMenuButtonComponent::KYRProMainMenuButtonComponent(melix::ResourcePool *pool,
                                                             QObject *parent)
    : melix::DefaultMainMenuButtonGuiComponent(pool, parent)
{
    connectionDialogParameters.fixedBaudRate = 115200;
    connectionDialogParameters.fixedSerialSettings = QStringLiteral("8N1");
    // The filter is a case-sensitive wildcard: matched as a whole, "KYRpro-2" fits and "kyrpro-2"
    // does not.
    connectionDialogParameters.systemTypeFilter =
        QRegExp(QStringLiteral("KYRpro*"), Qt::CaseSensitive, QRegExp::Wildcard);
}

KYRProMainMenuButtonComponent::~KYRProMainMenuButtonComponent()
{
    // The lookup returns null when the main window or the component is already gone, and deleting
    // null does nothing.
    delete findWindowComponent("IoWindow");
}

QObject *KYRProMainMenuButtonComponent::findWindowComponent(const char *className) const
{
    QWidget *mainWindow = pool ? pool->mainWindow() : nullptr;
    if (!mainWindow)
        return nullptr;
    // findChildren searches at every depth, and inherits() also accepts classes derived from the
    // named one. The first match is returned, so a class with several instances cannot be told
    // apart this way.
    for (QObject *child : mainWindow->findChildren<QObject *>())
        if (child->inherits(className))
            return child;
    return nullptr;
}

int KYRProMainMenuButtonComponent::currentUserLevel() const
{
    melix::AbstractSystem *system = pool ? pool->system(0) : nullptr;
    // No connection gives -1 and not 0, because level 0 is the one for which _checkUserLevel shows
    // the Log and Service entries.
    if (!system || !system->isConnected())
        return -1;
    return system->userLevel();
}

QAction *KYRProMainMenuButtonComponent::addWindowEntry(QMenu *menu, const QString &text,
                                                       const char *className,
                                                       void (KYRProMainMenuButtonComponent::*slot)())
{
    QAction *action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(false);
    // Without a matching component the entry is still added, but its check mark then follows no
    // window. The action is the context object of both connections, so they end when the action is
    // deleted.
    if (auto *window = qobject_cast<LaserControllerSpecificWidget *>(findWindowComponent(className))) {
        connect(window, &LaserControllerSpecificWidget::closed, action,
                [action] { action->setChecked(false); });
        connect(window, &LaserControllerSpecificWidget::shown, action,
                [action] { action->setChecked(true); });
    }
    // Connected to triggered and not to toggled: the setChecked calls above emit only toggled, so
    // a window reporting that it is shown does not run the slot again.
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void KYRProMainMenuButtonComponent::addCustomActions(QMenu *menu)
{
    // The user level can change while the menu exists, so the level-dependent entries are set
    // again at each opening.
    connect(menu, &QMenu::aboutToShow, this, &KYRProMainMenuButtonComponent::_checkUserLevel);

    auto *source = pool->getResourceAsQObjectCastOrFail<SystemModelSource>(SystemModelSource::resourceId);
    // A missing source still gives a menu, built from a default model.
    const SystemModel model = source ? source->currentSystemModel() : SystemModel();
    const ControllerModel controller = model.controller();
    const bool reduced = firstLaserHasReducedView(model);
    const bool orvalin = controller.isOrvalinFittingActive();

    connect(menu->addAction(QStringLiteral("Device Configuration")), &QAction::triggered, this,
            &KYRProMainMenuButtonComponent::_openDeviceConfiguration);
    // Stays null for the reduced view, which keeps _checkUserLevel from changing an action left
    // from an earlier menu.
    saveConfigurationAction = nullptr;
    if (!reduced) {
        saveConfigurationAction = menu->addAction(QStringLiteral("Save Configuration"));
        connect(saveConfigurationAction.data(), &QAction::triggered, this,
                &KYRProMainMenuButtonComponent::_saveConfiguration);
    }
    if (!reduced && !orvalin)
        connect(menu->addAction(QStringLiteral("Configuration Manager")), &QAction::triggered,
                this, &KYRProMainMenuButtonComponent::_openConfigurationManager);
    menu->addSeparator();

    // This visibility is only the starting state. With the Orvalin fitting active the entry is
    // hidden here, yet _checkUserLevel shows it at levels 0 and 1 unless laser 1 has the reduced
    // view.
    addWindowEntry(menu, QStringLiteral("Parameter Trace"), "ParameterTraceWindow",
                   &KYRProMainMenuButtonComponent::_createParameterTraceWindow)
        ->setVisible(!orvalin && !reduced);
    // With the Orvalin fitting the IO entry is not created at all, whereas the reduced view
    // creates it hidden.
    if (!orvalin)
        addWindowEntry(menu, QStringLiteral("IO"), "IoWindow",
                       &KYRProMainMenuButtonComponent::_createMiscellaneousWindow)
            ->setVisible(!reduced);
    addWindowEntry(menu, QStringLiteral("Parameters"), "ParameterWindow",
                   &KYRProMainMenuButtonComponent::_createParameterWindow);
    addWindowEntry(menu, QStringLiteral("Service"), "ServiceWindow",
                   &KYRProMainMenuButtonComponent::_createServiceWindow);
    // Building the menu also enforces the user level on a service window that already exists:
    // level 2 closes it, level 1 leaves it open although _checkUserLevel shows the menu entry at
    // level 0 only.
    if (auto *service = qobject_cast<WidgetGuiComponent *>(findWindowComponent("ServiceWindow"))) {
        melix::AbstractSystem *system = pool->system(0);
        if (system && system->userLevel() > 1 && service->widget())
            service->widget()->close();
    }
    // The submenu exists only with the board, while the PDH and PFD entries below are always
    // created and merely hidden.
    if (controller.hasZorf()) {
        QMenu *zorf = menu->addMenu(QStringLiteral("ZORF"));
        addWindowEntry(zorf, QStringLiteral("Control"), "ZorfWindow",
                       &KYRProMainMenuButtonComponent::_createZorfWindow);
        addWindowEntry(zorf, QStringLiteral("Bode Plots"), "BodePlotZorfSpecificWidget",
                       &KYRProMainMenuButtonComponent::_createBodePlotsWindow);
    }
    addWindowEntry(menu, QStringLiteral("PDH"), "PdhWindow",
                   &KYRProMainMenuButtonComponent::_createPdhWindow)
        ->setVisible(controller.hasPdh());
    addWindowEntry(menu, QStringLiteral("PFD"), "PfdWindow",
                   &KYRProMainMenuButtonComponent::_createPfdWindow)
        ->setVisible(controller.hasPfd());
    menu->addSeparator();
}

bool KYRProMainMenuButtonComponent::applyConnectionSettings()
{
    if (melix::DefaultMainMenuButtonGuiComponent::applyConnectionSettings())
        return true;
    auto *system = pool ? qobject_cast<melix::NexalSystem *>(pool->system<QObject>(0)) : nullptr;
    // Reached when the base class could not apply the settings. That still counts as success if
    // the stored settings are incomplete and the system already has a connection: with nothing
    // stored, a system reporting an address and command port 1998 gives true. Complete settings
    // that the base class turned down remain a failure.
    return system && !storedConnectionComplete(pool->mainSettings()) && holdsConnection(system);
}

void KYRProMainMenuButtonComponent::addDockWidgetActions(QMenu *menu)
{
    QWidget *mainWindow = pool ? pool->mainWindow() : nullptr;
    if (!mainWindow)
        return;
    // The resize below runs 100 ms after the signal, when the window may be gone; the guarded
    // pointer then reads null.
    QPointer<QWidget> guardedWindow(mainWindow);
    for (QDockWidget *dock : mainWindow->findChildren<QDockWidget *>()) {
        // A dock with this title gets no menu entry, and neither the minimum height nor the resize
        // on hiding.
        if (dock->windowTitle() == QLatin1String("invalid_dockwidget_title"))
            continue;
        menu->addAction(dock->toggleViewAction());
        dock->setMinimumHeight(200);
        connect(dock, &QDockWidget::visibilityChanged, this, [guardedWindow](bool visible) {
            if (visible)
                return;
            // The window gives back the room of the hidden dock.
            QTimer::singleShot(100, guardedWindow.data(), [guardedWindow] {
                // Shrinks to the minimum size hint, so a larger size chosen by the user is lost
                // when a dock is hidden.
                if (guardedWindow)
                    guardedWindow->resize(guardedWindow->minimumSizeHint());
            });
        }, Qt::UniqueConnection);
    }
}

void KYRProMainMenuButtonComponent::openWindow(const char *className)
{
    auto *window = qobject_cast<WidgetGuiComponent *>(findWindowComponent(className));
    if (!window)
        return;
    QWidget *widget = window->widget();
    // A component can exist without a widget, for instance before its set-up; the entry then does
    // nothing.
    if (!widget)
        return;
    widget->show();
    // A click toggles a checkable action, so choosing the entry of a window already open would
    // clear its mark; this sets it again. sender() is the clicked action because the slots call
    // openWindow directly, and outside a signal it is null and the cast skips the step.
    if (auto *action = qobject_cast<QAction *>(sender()))
        action->setChecked(true);
    if (!widget->isActiveWindow())
        widget->activateWindow();
    // show() leaves a minimized window minimized, so it has to be restored explicitly.
    if (widget->isMinimized())
        widget->showNormal();
}

// Despite their names, these slots create no window: each passes a class name to openWindow, which
// shows what already exists.
void KYRProMainMenuButtonComponent::_createMiscellaneousWindow() { openWindow("IoWindow"); }
void KYRProMainMenuButtonComponent::_createParameterWindow() { openWindow("ParameterWindow"); }
void KYRProMainMenuButtonComponent::_createServiceWindow() { openWindow("ServiceWindow"); }
void KYRProMainMenuButtonComponent::_createZorfWindow() { openWindow("ZorfWindow"); }
void KYRProMainMenuButtonComponent::_createPdhWindow() { openWindow("PdhWindow"); }
void KYRProMainMenuButtonComponent::_createPfdWindow() { openWindow("PfdWindow"); }

void KYRProMainMenuButtonComponent::_createParameterTraceWindow()
{
    openWindow("ParameterTraceWindow");
}

void KYRProMainMenuButtonComponent::_createBodePlotsWindow()
{
    openWindow("BodePlotZorfSpecificWidget");
}

void KYRProMainMenuButtonComponent::_checkUserLevel()
{
    if (!menu)
        return;
    const int level = currentUserLevel();
    // No pointers to these three entries are kept, so they are found by their text, which must
    // equal the text they were added with. An entry that is not in the menu gives null and is
    // skipped below.
    QAction *log = lastActionWithText(menu, QStringLiteral("Log"));
    QAction *trace = lastActionWithText(menu, QStringLiteral("Parameter Trace"));
    QAction *service = lastActionWithText(menu, QStringLiteral("Service"));

    bool orvalin = false;
    bool reducedLaser1 = false;
    if (SystemModelSource *source = SystemModelSource::instance(pool.data())) {
        const SystemModel &model = source->currentSystemModel();
        orvalin = model.controller().isOrvalinFittingActive();
        const auto lasers = model.lasers();
        reducedLaser1 = lasers.contains(1)
                        && lasers.value(1).hasCapability(LaserModel::CapabilityDpssReducedView);
    }
    // The unconnected level -1 is not a service level, so it is treated like level 2 and above.
    const bool serviceLevel = level == 0 || level == 1;

    if (log)
        log->setVisible(level == 0);
    // With the Orvalin fitting active, level 1 sees the entry and level 2 does not; without the
    // fitting it is visible at any level.
    if (saveConfigurationAction)
        saveConfigurationAction->setVisible(!orvalin || serviceLevel);
    if (trace)
        trace->setVisible(!reducedLaser1 && (!orvalin || serviceLevel));
    if (service)
        service->setVisible(level == 0);
}

void KYRProMainMenuButtonComponent::_openConfigurationManager()
{
    SystemModelSource *source = SystemModelSource::instance(pool.data());
    if (!source)
        return;
    melix::AbstractSystem *system = pool->system(0);
    QWidget *mainWindow = pool->mainWindow();
    if (system && system->isConnected()) {
        // The dialog works on its own copy: a new model may replace the
        // current one while the dialog runs.
        SystemModel model = source->currentSystemModel();
        // The dialog receives a pointer to the model. The model is declared first and is therefore
        // destroyed after the dialog.
        ConfigurationManagerDialog dialog(&model, system, mainWindow);
        dialog.exec();
        return;
    }
    QMessageBox::information(mainWindow, QStringLiteral("Configuration Manager"), notConnectedText,
                             QMessageBox::Ok);
}

void KYRProMainMenuButtonComponent::_saveConfiguration()
{
    if (!pool)
        return;
    QWidget *mainWindow = pool->mainWindow();
    melix::AbstractSystem *system = pool->system(0);
    if (!system || !system->isConnected()) {
        QMessageBox::information(mainWindow, QStringLiteral("Save Configuration"),
                                 notConnectedText, QMessageBox::Ok);
        return;
    }
    saveCommand = melix::findNexalObjectOrFail<melix::NexalCommand>(
        system, QStringLiteral("laser-common:save-all"));
    // Without the command the method ends here, and neither the success nor the failure box
    // appears.
    if (!saveCommand)
        return;
    melix::NexalRequestError error;
    saveCommand->synchronousExec(QVariant(), &error);
    // The call above waits for the command, so its outcome can be read at once. Only negative
    // codes are failures; zero and positive codes lead to the success message.
    if (error.code() < 0) {
        // Code -5 with the text "busy" becomes "ErrorNr.: -5 - ErrorMsg.: busy". The three values
        // go in with a single arg call, so a "%1" inside the controller's text is not replaced.
        const QString result = QStringLiteral("%1Nr.: %2 - %1Msg.: %3")
                                   .arg(QStringLiteral("Error"), QString::number(error.code()),
                                        error.text());
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Save Configuration"),
                        QStringLiteral("Saving configuration failed:\n\nCommand returned: %1")
                            .arg(result),
                        QMessageBox::Ok, mainWindow);
        // The error text comes from the controller: never read as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    QMessageBox::information(mainWindow, QStringLiteral("Save Configuration"),
                             QStringLiteral("Configuration saved."), QMessageBox::Ok);
}

void KYRProMainMenuButtonComponent::_openDeviceConfiguration()
{
    SystemModelSource *source = SystemModelSource::instance(pool.data());
    if (!source)
        return;
    // Lives on the heap because show() returns at once and the dialog outlasts this method. It is
    // modal all the same, and WA_DeleteOnClose frees it when it is closed.
    auto *dialog = new melix::MultiComposedDialog(pool->mainWindow());
    dialog->setWindowTitle(QStringLiteral("Device Configuration"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);

    auto *userLevel = new melix::UserlevelPasswordWidget(pool.data(), dialog);
    userLevel->setUserPasswordSettingEnabled(false);
    userLevel->setAutoLoginEnabled(true);
    dialog->addDialogWidget(userLevel, 0, QStringLiteral("Userlevel"), false);

    auto *deviceSystem = dynamic_cast<melix::NexalSystem *>(pool->system<melix::AbstractSystem>(0));
    // Read once, at opening: the firmware page keeps working from this address, which is empty
    // when system 0 is no NexalSystem.
    const QString ipAddress = deviceSystem ? deviceSystem->ipAddress() : QString();

    auto *network = new melix::DeviceNetworkConfigWidget(pool.data(), nullptr);
    auto *misc = new MiscPage(source->currentSystemModel(), pool.data(), dialog);
    // The label goes above the page's own content at index 0. A page whose layout is not a box
    // layout is left without one.
    if (auto *box = qobject_cast<QBoxLayout *>(network->layout())) {
        auto *label = new melix::NexalSystemLabelWidget(pool.data(), nullptr);
        label->setup(true);
        box->insertWidget(0, label);
    }

    auto *firmware = new FtpFirmwareUpdateDialog(ipAddress, nullptr);
    firmware->setDeviceName(0, QStringLiteral("KYR pro"));
    firmware->setArchiveFileFilter(QStringLiteral("KYRpro (*.fw)"));

    // The page was created without a parent, so if the dialog refuses it, it has to be deleted
    // here. The user level page has the dialog as its parent and needs no such step.
    if (!dialog->addDialogWidget(network, 1, QStringLiteral("Network"), false))
        delete network;
    dialog->addWidget(misc, 2, QStringLiteral("Misc"), false);
    // accept() also deletes the dialog, since QDialog honours WA_DeleteOnClose when it finishes.
    connect(misc, &MiscPage::closeRequest, dialog, &QDialog::accept);
    dialog->addWidget(firmware, 3, QStringLiteral("Firmware Update"), false);

    dialog->resize(800, 400);
    // A part that could not be initialized is only logged; the dialog still opens with the others.
    if (!dialog->allPartsOk())
        melix::LogMessage(melix::LogMessage::Warning)
            .setText(QStringLiteral(
                "Not all parts of the configuration dialog could be initialized, they will not "
                "be shown"))
            .publish();
    dialog->show();
}
