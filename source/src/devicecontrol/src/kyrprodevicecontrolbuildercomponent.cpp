/*
 * Turns the controller's system model into the content of the main window's central area and hands
 * the same model to the tool windows. A build interprets the model string, warns about conflicts
 * and then shows the connect instructions or queues the steps that make the view; a zero timer
 * runs these one by one. The flags buildRunning and buildPending, together with m_applying and
 * m_readingModel, decide whether a request starts at once or waits. Signals of system 0 start the
 * firmware check, save or restore the windows and pass on the user level. Restoring and level
 * changes wait in whenBuilt() until no build runs.
 */
#include "DeviceControl/kyrprodevicecontrolbuildercomponent.h"
#include "DeviceControl/devicecontrolhost.h"

#include <CavityTabs/fhgtabbuilder.h>
#include <CavityTabs/opotabbuilder.h>
#include <CavityTabs/optimizationstabilizationtabbuilder.h>
#include <CavityTabs/shgtabbuilder.h>
#include <CavityTabs/relocktabbuilder.h>
#include <CavityTabs/scanandlocktabbuilder.h>
#include <Dashboard/dashboardentry.h>
#include <Dashboard/dashboardheader.h>
#include <DeviceControlBuilder/channellists.h>
#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceControlBuilder/parametertabbuilder.h>
#include <DeviceControlBuilder/systemmodelfittingsobserver.h>
#include <DeviceControlBuilder/systemmodelsource.h>
#include <LaserTab/hzlasertabbuilder.h>
#include <LaserTab/lasertabbuilder.h>
#include <OptimizationProgressMonitor/transientoptimizationsprogressmonitordockwidgetguicomponent.h>
#include <SignalDisplay/scopeenginescontrol.h>
#include <SystemMessages/errorview.h>
#include <WindowComponents/lasercolorgovernor.h>
#include <WindowComponents/lasercontrollerspecificwidget.h>
#include <WindowComponents/laserheadspecificwidget.h>
#include <WindowComponents/mouseclickeventfilter.h>
#include <WindowComponents/sanitizedsettingsgroup.h>
#include <WindowComponents/windownameupdater.h>

#include <MelixGui/defaultmainmenubuttonguicomponent.h>
#include <MelixGui/objectclassname.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/showntext.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalparameter.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/pushlabel.h>

#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMessageBox>
#include <QSettings>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// One build at a time in the process; a build asked for meanwhile is kept
// and run right after the one that runs. A build holds the flag until its
// last step has run.
bool buildRunning = false;
// Set only by a request that finds buildRunning set. The model and area of that request are kept
// in m_pendingModel and m_pendingContainer.
bool buildPending = false;

// The closing dot belongs to the prefix: "3.5.12" is accepted, while "3.50.1" and "3.6.0" are not.
const QString SupportedFirmwarePrefix = QStringLiteral("3.5.");

// Inserts entry right behind the first entry whose value equals after.
void insertBehind(QList<ChannelEntry> &list, const QVariant &after, const ChannelEntry &entry)
{
    // The loop ends with the first match, so at most one entry is inserted. Without a match the
    // list stays as it is.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).value == after) {
            list.insert(i + 1, entry);
            return;
        }
    }
}

// The area's vertical layout, made when it has none yet; spacing 0.
QVBoxLayout *containerLayout(QWidget *container)
{
    // The result is null when the container already has a layout of another kind, since a widget
    // holds only one layout. Callers have to test for it.
    auto *layout = qobject_cast<QVBoxLayout *>(container->layout());
    if (!layout && !container->layout())
        layout = new QVBoxLayout(container);
    if (layout)
        layout->setSpacing(0);
    return layout;
}

// The index a laser number stands for: 0 stays, 1 to 4 stay, others are 1.
int laserIndexOf(uint number)
{
    if (number == 0)
        return 0;
    // Laser 4 stays 4, laser 5 becomes 1.
    return number <= 4 ? int(number) : 1;
}

// A dashboard row's window slot: a null window changes nothing; otherwise the
// slot takes it and, when listed, the row's window list gets it too.
void setWindow(DashboardEntry *entry, WidgetGuiComponent *window, WidgetGuiComponent *&slot,
               bool listed = true)
{
    if (!window)
        return;
    // The slot is a member of the entry passed by reference, so this assignment changes the entry
    // itself.
    slot = window;
    if (listed)
        entry->windows.append(QPointer<WidgetGuiComponent>(window));
}

// The window that holds the device-control area, when it is the product's.
DeviceControlHost *hostOf(QWidget *mainWindow)
{
    // DeviceControlHost is no QObject, so qobject_cast cannot find it. The result is null for a
    // null window and for a window that does not implement the interface.
    return dynamic_cast<DeviceControlHost *>(mainWindow);
}

// The parameter tab follows the user level.
void adaptParameterTab(QWidget *widget, int level)
{
    if (auto *tab = qobject_cast<ParameterTabBuilder *>(widget))
        tab->setUserLevel(level);
}

} // namespace

// The scan shapes and lock inputs do not depend on the model, so they are fetched once here and
// serve each later build.
KYRProDeviceControlBuilderComponent::KYRProDeviceControlBuilderComponent(melix::ResourcePool *pool,
                                                                         QObject *parent)
    : melix::BaseDeviceControlBuilder(pool, parent)
    , m_modelSource(new SystemModelSource(this))
    , m_scanShapes(scanShapes())
    , m_lockInputsBase(lockInputs())
    , m_lockInputsWithPidOutput(lockInputsWithPidOutput())
    , m_lockInputs(lockInputs())
{
}

KYRProDeviceControlBuilderComponent::~KYRProDeviceControlBuilderComponent()
{
    // A builder that goes while its steps or its read still wait leaves no
    // build behind.
    if (m_applying || m_readingModel) {
        // The flags belong to the process and outlive this object. Left set, they would make
        // build() of a later builder do nothing but store its request, waiting for a step that
        // never runs.
        buildRunning = false;
        buildPending = false;
    }
    // The main window is the parent of the view and may have deleted it already. The guarded
    // pointer is null then, and deleting null does nothing.
    delete m_errorView.data();
}

const SystemModel &KYRProDeviceControlBuilderComponent::currentSystemModel() const
{
    return m_modelSource->currentSystemModel();
}

KYRProDeviceControlBuilderComponent *
KYRProDeviceControlBuilderComponent::instance(melix::ResourcePool *pool)
{
    if (!pool)
        return nullptr;
    return pool->getResourceAsQObjectCastOrFail<KYRProDeviceControlBuilderComponent>(resourceId);
}

bool KYRProDeviceControlBuilderComponent::canSetup(bool report)
{
    // The checks run from the general to the particular and stop at the first failure, so the
    // parameters are looked up only once system 0 has passed its check.
    if (!melix::BaseDeviceControlBuilder::canSetup(report))
        return false;
    const QString component = melix::objectClassName(this);
    if (!pool->checkSystem(component, report, 0))
        return false;
    for (const char *path : {"system-label", "serial-number", "fw-ver"}) {
        if (!pool->checkNexalObject<melix::NexalStringParameter>(QString::fromLatin1(path), component,
                                                                  report, 0))
            return false;
    }
    return true;
}

void KYRProDeviceControlBuilderComponent::_logSystemModelError(QDateTime, melix::NexalRequestError)
{
}

void KYRProDeviceControlBuilderComponent::initialize()
{
    createErrorIndicator();

    melix::AbstractSystem *system = pool->systemOrFail(0);
    // Slots run in the order in which they were connected. The firmware read is therefore asked
    // for before connectedToLaserController() starts to restore the windows on the same signal.
    if (system)
        connect(system, &melix::AbstractSystem::connected, this,
                &KYRProDeviceControlBuilderComponent::_checkFirmwareVersion);

    // Until this observer exists, fittings() answers with an empty map.
    m_fittingsObserver = new SystemModelFittingsObserver(pool ? pool.data() : nullptr, this);
    connect(m_fittingsObserver.data(), &SystemModelFittingsObserver::fittingsChanged, this,
            &KYRProDeviceControlBuilderComponent::_systemModelInfluencesChanged);

    if (system) {
        connect(system, &melix::AbstractSystem::connected, this,
                &KYRProDeviceControlBuilderComponent::connectedToLaserController);
        connect(system, &melix::AbstractSystem::userLevelChanged, this,
                &KYRProDeviceControlBuilderComponent::userLevelChanged);
        connect(system, &melix::AbstractSystem::disconnecting, this,
                &KYRProDeviceControlBuilderComponent::disconnectingFromLaserController);
    }

    // Code that runs before this point finds the pointer null and works with an empty serial
    // number and empty product names. Adding the updater to the pool lets others find it by its
    // resource id.
    m_windowNameUpdater = new WindowNameUpdater(pool ? pool.data() : nullptr, this);
    if (pool)
        pool->addResource(m_windowNameUpdater.data(), WindowNameUpdater::resourceId);
    connect(m_windowNameUpdater.data(), &WindowNameUpdater::laserControllerIdentifierChanged, this,
            &KYRProDeviceControlBuilderComponent::updateMainWindowTitle);
}

PushLabel *KYRProDeviceControlBuilderComponent::errorIndicator() const
{
    return m_errorIndicator.data();
}

ErrorView *KYRProDeviceControlBuilderComponent::errorView() const
{
    return m_errorView.data();
}

QMap<int, bool> KYRProDeviceControlBuilderComponent::fittings() const
{
    return m_fittingsObserver ? m_fittingsObserver->fittings() : QMap<int, bool>();
}

int KYRProDeviceControlBuilderComponent::systemUserLevel() const
{
    melix::AbstractSystem *system = pool ? pool->system(0) : nullptr;
    // -1 means that there is no system 0; _systemModelInfluencesChanged() turns it into level 3.
    return system ? system->userLevel() : -1;
}

bool KYRProDeviceControlBuilderComponent::build(QWidget *area, QString systemModel)
{
    // Only the newest request is kept: three requests during one build overwrite each other and
    // lead to a single further build with the last model and area.
    if (buildRunning) {
        buildPending = true;
        m_pendingModel = systemModel;
        m_pendingContainer = area;
        return true;
    }
    buildRunning = true;
    buildPending = false;
    buildOnce(area, systemModel);
    // When buildOnce() left nothing waiting, for example because the model has no laser head, this
    // ends the build within the call. When a read or steps are outstanding, the call returns at
    // once, and the read's answer or the end of the steps calls it again.
    continueBuild();
    return true;
}

bool KYRProDeviceControlBuilderComponent::isBuilding() const
{
    return m_applying || m_readingModel;
}

void KYRProDeviceControlBuilderComponent::continueBuild()
{
    // A pending build may itself finish at once, so the condition is tested again after each one.
    // As soon as a build leaves a read or steps behind, the loop ends with buildRunning still set.
    while (!m_applying && !m_readingModel) {
        if (!buildPending) {
            buildRunning = false;
            // The list is copied and emptied before the work runs. buildRunning is already clear
            // here, so the work may start a new build and call whenBuilt() again, which would
            // otherwise change the list while it is being walked.
            const QList<std::function<void()>> waiting = m_afterBuild;
            m_afterBuild.clear();
            for (const std::function<void()> &work : waiting)
                work();
            return;
        }
        // Cleared before the build starts, so that a request arriving during it is noticed as a
        // new one.
        buildPending = false;
        buildOnce(m_pendingContainer, m_pendingModel);
    }
}

void KYRProDeviceControlBuilderComponent::whenBuilt(const std::function<void()> &work)
{
    // The process-wide flag is tested and not isBuilding(): between the end of one build and the
    // start of a pending one both members are false, while buildRunning stays set.
    if (buildRunning)
        m_afterBuild.append(work);
    else
        work();
}

void KYRProDeviceControlBuilderComponent::runApplySteps()
{
    // Each step starts the timer again, also the last one. The build therefore ends one pass after
    // its last step, when the list is found empty.
    if (m_applySteps.isEmpty()) {
        m_applying = false;
        continueBuild();
        return;
    }
    // The step leaves the list before it runs, so the list holds just the steps still to come, and
    // the local object keeps the captured values alive during the call.
    const std::function<void()> step = m_applySteps.takeFirst();
    step();
    // The next step in the next pass of the event loop, so that input,
    // device traffic and painting go on between the steps.
    QTimer::singleShot(0, this, &KYRProDeviceControlBuilderComponent::runApplySteps);
}

void KYRProDeviceControlBuilderComponent::buildOnce(QWidget *container, const QString &modelString)
{
    melix::AbstractSystem *system = pool ? pool->system(0) : nullptr;
    // Without a connection the string given by the caller counts, and nothing has to be read.
    if (!system || !system->isConnected()) {
        interpretAndApply(container, modelString);
        return;
    }
    // Connected: the device's own model counts, read without waiting for
    // it; a failed read gives the empty model. The build goes on when the
    // answer arrives.
    if (!m_systemModelParameter) {
        interpretAndApply(container, QString());
        return;
    }
    // With this set, the continueBuild() call that follows in build() returns without ending the
    // build.
    m_readingModel = true;
    // The area may be deleted before the answer arrives. The guarded pointer is null then, and
    // interpretAndApply() still takes over the model but builds no view.
    const QPointer<QWidget> area = container;
    m_systemModelParameter->readAsync(
        this, [this, area](const QVariant &value, const melix::NexalRequestError &error) {
            // Has to be cleared before continueBuild(), whose loop does not run while a read is
            // marked as outstanding.
            m_readingModel = false;
            // Only negative codes count as failures; with a positive code, a warning, the value is
            // used.
            interpretAndApply(area, error.code() < 0 ? QString() : value.toString());
            continueBuild();
        });
}

void KYRProDeviceControlBuilderComponent::interpretAndApply(QWidget *container, const QString &model)
{
    // Fittings and user level go into the interpretation beside the string. That is why a change
    // of the fittings asks for a rebuild although the device's string may be the same.
    m_modelSource->setCurrentSystemModel(SystemModel(model, fittings(), systemUserLevel()));

    if (!currentSystemModel().conflicts().isEmpty()) {
        showWarning(QStringLiteral("System Model Conflict"),
                    QStringLiteral("Interpreting the KYRpro's system-model revealed the following "
                                   "conflicts:\n\n")
                        + currentSystemModel().conflicts().join(QLatin1Char('\n'))
                        + QStringLiteral("\n\nSome features might not be available."));
    }

    // Tested only here, after the model is set and its conflicts are reported, so readers of
    // currentSystemModel() get the new model even without an area.
    if (!container)
        return;
    if (!currentSystemModel().lasers().isEmpty())
        applySystemModel(container);
    else
        showConnectInstructions(container);
}

void KYRProDeviceControlBuilderComponent::showConnectInstructions(QWidget *container)
{
    // An empty list counts as not shown. Otherwise each noted line must still exist and sit in
    // this very container; if one does not, all lines are added anew.
    bool shown = !m_instructionLines.isEmpty();
    for (const QPointer<QWidget> &line : m_instructionLines)
        shown = shown && line && line->parent() == container;
    if (!shown) {
        m_instructionLines.clear();
        QVBoxLayout *layout = containerLayout(container);
        if (layout) {
            const QStringList lines{
                QStringLiteral("Connect to the laser controller (KYRpro)"),
                QStringLiteral("1. Menu -> Connection Settings and use TCP/IP or Serial Connection"),
                QStringLiteral("2. Menu -> Connect"), QStringLiteral("3. Enjoy")};
            for (const QString &text : lines) {
                createConnectInstructions(layout, container, text);
                // createConnectInstructions() returns nothing, so the label is fetched as the last
                // item of the layout it was just added to.
                m_instructionLines.append(layout->itemAt(layout->count() - 1)->widget());
            }
        }
    }
    QWidget *mainWindow = pool ? pool->mainWindow() : nullptr;
    // Both calls are made only for a main window that implements the host interface. A null main
    // window gives a null host, so the resize never meets a null pointer.
    if (DeviceControlHost *host = hostOf(mainWindow)) {
        host->hideEmissionIndicators();
        mainWindow->resize(mainWindow->sizeHint());
    }
}

void KYRProDeviceControlBuilderComponent::createConnectInstructions(QVBoxLayout *layout,
                                                                    QWidget *parent,
                                                                    const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft);
    label->setStyleSheet(QStringLiteral("color: #d9d9d9; font-size: 20; font-weight: 700;"));
    layout->addWidget(label);
}

void KYRProDeviceControlBuilderComponent::applySystemModel(QWidget *container)
{
    // An equal model queues no steps: m_applying stays false, the view and the windows remain
    // untouched, and the build ends within the same call.
    if (currentSystemModel() == m_appliedModel)
        return;

    // This is a copy of the child list. Each deleted child removes itself from the container's own
    // list, which must not change under the loop.
    const QObjectList children = container->children();
    for (QObject *child : children)
        delete child;
    // The layout is a child object of the container too, so the loop has normally deleted it and
    // this deletes null. containerLayout() can make a new layout only when none is left.
    delete container->layout();
    m_instructionLines.clear();

    // The window steps fill both lists again, one window at a time. Until the last of them has run
    // the lists are incomplete, which is why restoring the windows goes through whenBuilt().
    m_controllerWindows.clear();
    m_controllerWindows.squeeze();
    m_laserWindows.clear();
    m_laserWindows.squeeze();

    if (DeviceControlHost *host = hostOf(pool->mainWindowOrFail()))
        host->adaptEmissionIndicators(currentSystemModel());

    // The rest runs step by step, one tool window or view per pass of the
    // event loop: a large system has dozens of windows, each built anew, and
    // done at once they would stop the program for a second or more. The
    // steps keep the order of a build done at once; the view is bound in the
    // last step.
    QPointer<QWidget> area = container;
    // The windows are looked up now, while the list is made, but used in later passes. Guarded
    // pointers let a step skip a window that was deleted in between.
    QList<std::function<void()>> steps = controllerWindowSteps();

    const QMap<uint, LaserModel> lasers = currentSystemModel().lasers();
    // The Orvalin fitting alone is enough for the compact view. Otherwise the first laser head
    // decides, and the map is sorted by number: with heads 2 and 3 it is head 2.
    const bool compact =
        currentSystemModel().controller().isOrvalinFittingActive()
        || (!lasers.isEmpty()
            && lasers.first().hasCapability(LaserModel::CapabilityDpssReducedView));
    if (compact) {
        steps.append([this, area] {
            if (!area)
                return;
            // The view is not painted before it is bound, in the last step.
            area->setUpdatesEnabled(false);
            // Placed ahead of the laser window steps, so the tool windows of head 1 are closed
            // here before the laser windows take the new model.
            buildSingleLaserView(area);
        });
    }
    steps.append(laserWindowSteps());

    // The dashboard is built and bound row by row, one row per pass; the
    // area is not painted before its last step, so it is never seen unbound
    // or half built.
    if (!compact) {
        // A step of its own, so that painting is already off when the header, the first visible
        // part of the dashboard, is made. The last step turns it on again.
        steps.append([area] {
            if (area)
                area->setUpdatesEnabled(false);
        });
        steps.append(dashboardSteps(area));
    }
    steps.append([this, area, compact] {
        m_appliedModel = currentSystemModel();

        // The menu is reloaded a second time: the first reload, in updateScopeEnginesAndMenu(),
        // ran before the laser windows had taken the model.
        if (auto *menu = qobject_cast<melix::DefaultMainMenuButtonGuiComponent *>(
                pool->getResourceAsQObject(MainMenuResource)))
            menu->reloadMenu();

        if (area) {
            // The dashboard's rows are bound as they are built.
            if (compact)
                melix::integrateMelixObjects(area, pool.data());
            area->setUpdatesEnabled(true);
        }
    });

    // The list is replaced, not extended. As builds run one at a time, no steps of an earlier
    // model can be left in it.
    m_applySteps = steps;
    // Set before returning, so that continueBuild() keeps the build open until runApplySteps()
    // finds the list empty.
    m_applying = true;
    QTimer::singleShot(0, this, &KYRProDeviceControlBuilderComponent::runApplySteps);
}

QTabWidget *KYRProDeviceControlBuilderComponent::createLaserTabWidget(const LaserModel &laser,
                                                                      QWidget *parent)
{
    auto *tabs = new QTabWidget(parent);
    // The pages are built right inside the tab widget's page stack: moving a
    // finished page into it would restyle every widget on the page again.
    QWidget *pageParent =
        tabs->findChild<QStackedWidget *>(QStringLiteral("qt_tabwidget_stackedwidget"),
                                          Qt::FindDirectChildrenOnly);
    // The stack is found by the object name that Qt gives it internally. Should that lookup fail,
    // the pages start as children of the tab widget and addTab() moves them.
    if (!pageParent)
        pageParent = tabs;
    for (const LaserTabPage &page : laserTabPages(laser, currentSystemModel()))
        tabs->addTab(page.create(pageParent), page.text);
    return tabs;
}

QList<KYRProDeviceControlBuilderComponent::LaserTabPage>
KYRProDeviceControlBuilderComponent::laserTabPages(const LaserModel &laser, const SystemModel &model) const
{
    // The numbers are the channels left out: an OPO head goes without 51, the others without 78.
    // lockOutputsB below leaves out 78 for both kinds.
    const QList<ChannelEntry> lockOutputsA = laser.hasFeature(LaserModel::OptionOpo)
                                                 ? outputChannels(laser, {51})
                                                 : outputChannels(laser, {78});
    const QList<ChannelEntry> wynList = wynChannelList(laser);
    const QList<ChannelEntry> lockOutputsB = outputChannels(laser, {78});
    const QList<ChannelEntry> fastOutputs = outputChannels(laser, {150, 78, 58});
    const QList<ChannelEntry> inputs = inputChannels(laser, model);
    // The lists are copied into locals because [=] would capture this in place of a member. With
    // copies the page makers do not depend on the builder when they run later.
    const QList<ChannelEntry> lockInputs = m_lockInputs;
    const QList<ChannelEntry> lockInputsWithPidOutput = m_lockInputsWithPidOutput;
    const QList<ScanShapeEntry> scanShapes = m_scanShapes;

    const bool wyn = laser.hasFeature(LaserModel::OptionWyn);
    const bool shg = laser.hasFeature(LaserModel::OptionShg);
    const bool fhg = laser.hasFeature(LaserModel::OptionFhg);
    const bool opo = laser.hasFeature(LaserModel::OptionOpo);
    const bool servo = laser.hasFeature(LaserModel::OptionServo);
    const bool optimization = laser.hasPowerOptimization();
    const bool lockable = laser.hasCapability(LaserModel::CapabilityLockableMaster);
    const bool reducedView = laser.hasCapability(LaserModel::CapabilityDpssReducedView);
    const ControllerModel controller = model.controller();
    const bool orvalin = controller.isOrvalinFittingActive();

    QList<LaserTabPage> pages;
    pages.append({QStringLiteral("Laser"), [=](QWidget *parent) -> QWidget * {
                      return new LaserTabBuilder(laser, controller, lockOutputsA, wynList, lockInputs,
                                                 scanShapes, parent);
                  }});

    // With the reduced view or the Orvalin fitting only "Laser" and, for a head with such a
    // cavity, "TZR" remain. As a full example, a lockable head with SHG but without FHG, OPO,
    // servo, Wyn and power optimization gets Laser, Scan&Lock, ReLock, SHG and Stabilization.
    if (!reducedView && !orvalin) {
        if (lockable) {
            // The doubled ampersand shows as a single one; a single one would mark the next letter
            // as a keyboard shortcut.
            pages.append({QStringLiteral("Scan&&Lock"), [=](QWidget *parent) -> QWidget * {
                              return new ScanAndLockTabBuilder(laser, controller, lockOutputsA, inputs,
                                                               lockOutputsB, lockInputsWithPidOutput,
                                                               fastOutputs, scanShapes, parent);
                          }});
            pages.append({QStringLiteral("ReLock"), [=](QWidget *parent) -> QWidget * {
                              return new ReLockTabBuilder(laser, inputs, lockOutputsB, parent);
                          }});
        }
        if (opo)
            pages.append({QStringLiteral("OPO"), [](QWidget *parent) -> QWidget * { return new OpoTabBuilder(parent); }});
        if (shg) {
            pages.append({QStringLiteral("SHG"),
                          [=](QWidget *parent) -> QWidget * { return new ShgTabBuilder(laser, parent); }});
            // FHG is looked at only inside the SHG branch, so a head with FHG but without SHG gets
            // neither tab.
            if (fhg)
                pages.append({QStringLiteral("FHG"),
                              [=](QWidget *parent) -> QWidget * { return new FhgTabBuilder(laser, parent); }});
        }
        if (!opo)
            pages.append({servo || wyn || optimization ? QStringLiteral("Optimization/Stabilization")
                                                       : QStringLiteral("Stabilization"),
                          [=](QWidget *parent) -> QWidget * {
                              return new OptimizationStabilizationTabBuilder(laser, parent);
                          }});
    }

    // Outside the condition above, so this tab also appears in the reduced view and with the
    // Orvalin fitting.
    if (laser.hasTzrCavity()) {
        const int index = laserIndexOf(laser.number());
        const bool pfd = controller.hasPfd();
        pages.append({QStringLiteral("TZR"), [=](QWidget *parent) -> QWidget * {
                          return new HzLaserTabBuilder(index, pfd, parent);
                      }});
    }
    return pages;
}

void KYRProDeviceControlBuilderComponent::buildSingleLaserView(QWidget *container)
{
    if (DeviceControlHost *host = hostOf(pool->mainWindowOrFail())) {
        for (const QPointer<WidgetGuiComponent> &window : host->laserWindowGroup(1)) {
            // The qualified name calls the base class's _close() directly, past any override in
            // the window's own class.
            if (window)
                window->BaseWidgetGuiComponent::_close();
        }
    }
    QVBoxLayout *layout = containerLayout(container);
    if (!layout)
        return;
    const QMap<uint, LaserModel> lasers = currentSystemModel().lasers();
    // The map is sorted by laser number, so this is the head with the lowest number, the same one
    // that applySystemModel() asks about the reduced view.
    if (!lasers.isEmpty())
        layout->addWidget(createLaserTabWidget(lasers.first(), container));
    layout->addItem(new QSpacerItem(20, 15, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void KYRProDeviceControlBuilderComponent::buildDashboard(QWidget *container)
{
    // Runs all steps within this call. Unlike applySystemModel() it does not clear the container,
    // switch off painting or note the model as applied.
    for (const std::function<void()> &step : dashboardSteps(container))
        step();
}

QList<std::function<void()>> KYRProDeviceControlBuilderComponent::dashboardSteps(QWidget *container)
{
    // What the steps share: the header, made by the first step, and the
    // window lists, read once the windows have taken the model.
    struct Dashboard
    {
        // The header goes with the area if that is deleted between two steps. The pointer is null
        // then, and the remaining steps do nothing.
        QPointer<DashboardHeader> header;
        LaserWindowList signalDisplays;
        LaserWindowList monitors;
        LaserWindowList custodians;
        LaserWindowList laserConfigs;
        LaserWindowList bodePlots;
        LaserWindowList motorCalibrations;
        LaserWindowList lockWizards;
        LaserWindowList diagnoses;
        LaserWindowList smcWindows;
        LaserWindowList cbcWindows;
    };
    // Each step holds a share of this object, so it lives until the last step is gone, long after
    // this function has returned.
    const auto dashboard = std::make_shared<Dashboard>();
    const QPointer<QWidget> area = container;
    // Controller and laser heads are copied now, so the number of rows is fixed when the list of
    // steps is made.
    const ControllerModel controller = currentSystemModel().controller();
    const QMap<uint, LaserModel> lasers = currentSystemModel().lasers();

    QList<std::function<void()>> steps;
    steps.append([this, area, dashboard] {
        // No layout means that the area is gone or has a layout of another kind. The header then
        // stays null, and through it the row steps and the end step are skipped too.
        QVBoxLayout *layout = area ? containerLayout(area) : nullptr;
        if (!layout)
            return;
        auto *header = new DashboardHeader(area);
        header->buildColumns(currentSystemModel());
        layout->addWidget(header);
        melix::integrateMelixObjects(header, pool.data());
        dashboard->header = header;

        dashboard->signalDisplays = laserWindowList(SignalDisplayWindowsResource);
        dashboard->monitors = laserWindowList(OptimizationMonitorWindowsResource);
        dashboard->custodians = laserWindowList(LaserWindowCustodiansResource);
        dashboard->laserConfigs = laserWindowList(LaserConfigWindowsResource);
        dashboard->bodePlots = laserWindowList(BodePlotWindowsResource);
        dashboard->motorCalibrations = laserWindowList(MotorCalibrationWindowsResource);
        dashboard->lockWizards = laserWindowList(LockWizardWindowsResource);
        dashboard->diagnoses = laserWindowList(DiagnosisReportWindowsResource);
        dashboard->smcWindows = laserWindowList(SmcWindowsResource);
        dashboard->cbcWindows = laserWindowList(CbcWindowsResource);
    });

    for (const LaserModel &laser : lasers) {
        steps.append([this, area, dashboard, controller, laser] {
            DashboardHeader *header = dashboard->header.data();
            QVBoxLayout *layout = area && header ? containerLayout(area) : nullptr;
            if (!layout)
                return;
            const uint n = laser.number();
            // Made without a parent; addWidget() below makes the area its parent and thereby its
            // owner.
            auto *entry = new DashboardEntry(pool.data(), laser, header, nullptr);
            // Four-element vectors hold laser n at n-1; other numbers get nothing.
            auto perLaser = [n](const LaserWindowList &list) -> WidgetGuiComponent * {
                // For n = 2 the result is the second window. n = 3 with a list of two gives null,
                // and setWindow() then leaves the slot unchanged.
                if (n < 1 || n > 4 || int(n) > list.size())
                    return nullptr;
                return list.at(int(n) - 1).data();
            };

            // Signal displays are matched by their own laser index and component type, not by
            // their place in the list. Windows without a widget are left out.
            for (const QPointer<LaserHeadSpecificWidget> &window : qAsConst(dashboard->signalDisplays)) {
                if (!window || int(window->laserIndex()) != int(n) || !window->widget())
                    continue;
                switch (window->componentType()) {
                case 19:
                    setWindow(entry, window, entry->masterSignalDisplayWindow);
                    break;
                case 20:
                    setWindow(entry, window, entry->wideScanDisplayWindow);
                    break;
                case 21:
                    setWindow(entry, window, entry->shgSignalDisplayWindow);
                    break;
                case 22:
                    setWindow(entry, window, entry->fhgSignalDisplayWindow);
                    break;
                default:
                    break;
                }
            }

            setWindow(entry, perLaser(dashboard->custodians), entry->laserControlWindow);
            setWindow(entry, perLaser(dashboard->laserConfigs), entry->laserConfigWindow);

            // Two searches share this variable. The first takes the first monitor that is not tied
            // to a laser, the second the one tied to laser n. When both apply, the laser's own
            // monitor wins; if there is none, the shared one stays.
            WidgetGuiComponent *monitor = nullptr;
            if (laser.hasNloOptimizationMonitor(controller)) {
                for (const QPointer<LaserHeadSpecificWidget> &window : qAsConst(dashboard->monitors)) {
                    auto *candidate =
                        qobject_cast<TransientOptimizationsProgressMonitorDockWidgetGuiComponent *>(
                            window.data());
                    if (candidate && !candidate->isLaserSpecific()) {
                        monitor = candidate;
                        break;
                    }
                }
            }
            if (laser.hasPowerOptimization()) {
                for (const QPointer<LaserHeadSpecificWidget> &window : qAsConst(dashboard->monitors)) {
                    auto *candidate =
                        qobject_cast<TransientOptimizationsProgressMonitorDockWidgetGuiComponent *>(
                            window.data());
                    if (candidate && candidate->isLaserSpecific()
                        && int(candidate->laserIndex()) == int(n)) {
                        monitor = candidate;
                        break;
                    }
                }
            }
            setWindow(entry, monitor, entry->optimizationMonitorWindow);

            // Only a head with an amplifier and no master laser goes without the Bode plot window.
            if (!laser.hasAmplifier() || laser.hasMasterLaser())
                setWindow(entry, perLaser(dashboard->bodePlots), entry->bodePlotWindow);
            if (laser.hasMotor())
                setWindow(entry, perLaser(dashboard->motorCalibrations), entry->motorCalibrationWindow);
            setWindow(entry, perLaser(dashboard->lockWizards), entry->lockWizardWindow);
            setWindow(entry, perLaser(dashboard->diagnoses), entry->diagnosisWindow);
            // The last argument keeps the SMC and CBC windows out of the row's window list; they
            // are reachable through their slots only.
            if (laser.hasSmc())
                setWindow(entry, perLaser(dashboard->smcWindows), entry->smcWindow, false);
            if (laser.hasCbc())
                setWindow(entry, perLaser(dashboard->cbcWindows), entry->cbcWindow, false);

            layout->addWidget(entry);
            melix::integrateMelixObjects(entry, pool.data());
        });
    }

    steps.append([this, area, dashboard] {
        DashboardHeader *header = dashboard->header.data();
        QVBoxLayout *layout = area && header ? containerLayout(area) : nullptr;
        if (!layout)
            return;
        layout->addItem(new QSpacerItem(20, 15, QSizePolicy::Minimum, QSizePolicy::Expanding));

        QWidget *mainWindow = pool->mainWindowOrFail();
        if (DeviceControlHost *host = hostOf(mainWindow)) {
            // The host is the main window itself under another type. With the main window as
            // context the connection ends when it is destroyed, so the captured pointer is not
            // used after that.
            connect(header, &DashboardHeader::headerChanged, mainWindow, [host] { host->compactHorizontalSize(); });
            // The signal reports later column changes only, so the width for the first set of
            // columns has to be adapted by a direct call.
            host->compactHorizontalSize();
        }
        // Sent after all rows exist, because a signal reaches only the objects that are connected
        // when it is emitted.
        if (LaserColorGovernor *governor = laserColorGovernor(pool.data()))
            governor->emitAllLaserColors();
    });
    return steps;
}

// ---- window registry ----

template <typename T>
T *KYRProDeviceControlBuilderComponent::controllerWindow(int resource) const
{
    return pool ? pool->getResourceAsQObjectCastOrFail<T>(resource) : nullptr;
}

LaserWindowList KYRProDeviceControlBuilderComponent::laserWindowList(int resource) const
{
    if (!pool)
        return LaserWindowList();
    const QVariant value = pool->getResourceOrFail(resource);
    // A resource that does not hold such a list gives an empty one, so the callers' loops simply
    // do not run.
    return value.value<LaserWindowList>();
}

QList<std::function<void()>> KYRProDeviceControlBuilderComponent::controllerWindowSteps()
{
    QList<std::function<void()>> steps;
    for (int resource : {ParameterTraceWindowResource, ZorfBodePlotWindowResource, IoWindowResource,
                         ParameterWindowResource, ServiceWindowResource, ZorfWindowResource,
                         PdhWindowResource, PfdWindowResource}) {
        QPointer<LaserControllerSpecificWidget> window =
            controllerWindow<LaserControllerSpecificWidget>(resource);
        // A window missing from the pool gets no step; the others keep their order.
        if (!window)
            continue;
        steps.append([this, window] {
            if (window)
                updateControllerWindow(window);
        });
    }
    // Queued even when none of the windows above exists.
    steps.append([this] { updateScopeEnginesAndMenu(); });
    return steps;
}

void KYRProDeviceControlBuilderComponent::updateControllerWindow(LaserControllerSpecificWidget *window)
{
    const QString serial = m_windowNameUpdater ? m_windowNameUpdater->laserControllerSerial() : QString();
    window->updateSystemModel(currentSystemModel(), serial);
    // The same windows are registered again with each new model. Without the unique connection the
    // slot would be connected once more each time and run several times per signal.
    if (m_windowNameUpdater)
        connect(m_windowNameUpdater.data(), &WindowNameUpdater::laserControllerIdentifierChanged, window,
                &LaserControllerSpecificWidget::onLaserControllerIdentifierChange, Qt::UniqueConnection);
    m_controllerWindows.append(window);
}

void KYRProDeviceControlBuilderComponent::updateScopeEnginesAndMenu()
{
    // Scope engines and menu are both optional: the cast gives null when the resource is missing
    // or of another type, and that part is skipped.
    if (auto *scopeEngines =
            qobject_cast<ScopeEnginesControl *>(pool->getResourceAsQObject(ScopeEnginesResource))) {
        scopeEngines->setupLaserHeads(currentSystemModel());
        if (m_windowNameUpdater) {
            connect(m_windowNameUpdater.data(), &WindowNameUpdater::laserHeadLabelChanged,
                    scopeEngines, &ScopeEnginesControl::onLaserHeadLabelChange, Qt::UniqueConnection);
            connect(m_windowNameUpdater.data(), &WindowNameUpdater::laserControllerIdentifierChanged,
                    scopeEngines, &ScopeEnginesControl::onLaserControllerIdentifierChange,
                    Qt::UniqueConnection);
        }
    }

    if (auto *menu = qobject_cast<melix::DefaultMainMenuButtonGuiComponent *>(
            pool->getResourceAsQObject(MainMenuResource)))
        menu->reloadMenu();
}

void KYRProDeviceControlBuilderComponent::updateControllerWindows()
{
    for (const std::function<void()> &step : controllerWindowSteps())
        step();
}

void KYRProDeviceControlBuilderComponent::registerLaserWindow(LaserHeadSpecificWidget *window, int laser)
{
    const QString productName =
        m_windowNameUpdater ? m_windowNameUpdater->laserHeadProductName(laser) : QString();
    // The window takes the model before it enters the list, so a listed window already knows the
    // current model.
    window->updateSystemModel(currentSystemModel(), productName);
    if (m_windowNameUpdater)
        connect(m_windowNameUpdater.data(), &WindowNameUpdater::laserHeadIdentifierChanged, window,
                &LaserHeadSpecificWidget::onLaserHeadIdentifierChange, Qt::UniqueConnection);
    m_laserWindows.append(window);
}

QList<std::function<void()>> KYRProDeviceControlBuilderComponent::laserWindowSteps(const LaserWindowList &windows,
                                                                                    bool signalDisplays)
{
    QList<std::function<void()>> steps;
    // The position decides the laser, so a null window is skipped but still counted. For signal
    // displays positions 0 and 1 give laser 1, 6 and 7 give laser 4, and 8 gives laser 1 again. In
    // the other lists position 3 gives laser 4 and position 4 gives laser 1.
    for (int p = 0; p < windows.size(); ++p) {
        const QPointer<LaserHeadSpecificWidget> window = windows.at(p);
        if (!window)
            continue;
        // Signal displays come two per laser head, those behind the eighth
        // belong to laser 1; the other lists hold one window per laser head.
        const int laser = signalDisplays ? (p >= 8 ? 1 : p / 2 + 1) : (p + 1 > 4 ? 1 : p + 1);
        steps.append([this, window, laser] {
            if (window)
                registerLaserWindow(window, laser);
        });
    }
    return steps;
}

void KYRProDeviceControlBuilderComponent::registerLaserWindows(const LaserWindowList &windows)
{
    // Passes false, so each position counts as one laser head. A list of signal displays, with two
    // windows per head, would get wrong numbers here.
    for (const std::function<void()> &step : laserWindowSteps(windows, false))
        step();
}

QList<std::function<void()>> KYRProDeviceControlBuilderComponent::laserWindowSteps()
{
    // The order of these lists is the order in which the windows take the model. As each window is
    // appended to m_laserWindows on that occasion, it is also the order in which they are restored
    // and saved.
    QList<std::function<void()>> steps;
    steps.append(laserWindowSteps(laserWindowList(LaserWindowCustodiansResource), false));
    steps.append(laserWindowSteps(laserWindowList(LaserConfigWindowsResource), false));
    steps.append(laserWindowSteps(laserWindowList(SignalDisplayWindowsResource), true));
    for (int resource : {OptimizationMonitorWindowsResource, BodePlotWindowsResource,
                         MotorCalibrationWindowsResource, LockWizardWindowsResource,
                         DiagnosisReportWindowsResource, SmcWindowsResource, CbcWindowsResource})
        steps.append(laserWindowSteps(laserWindowList(resource), false));
    return steps;
}

// Runs the steps of all laser windows in one call: each window takes the current model, is
// connected to the identifier signal and is entered in the registry. The container plays no part
// in it.
void KYRProDeviceControlBuilderComponent::connectWindowTitles(QWidget *container)
{
    Q_UNUSED(container)
    for (const std::function<void()> &step : laserWindowSteps())
        step();
}

void KYRProDeviceControlBuilderComponent::connectedToLaserController()
{
    // Windows still being rebuilt are restored once they are rebuilt.
    whenBuilt([this] { restoreWindows(); });
}

void KYRProDeviceControlBuilderComponent::restoreWindows()
{
    // The window-name updater learns the serial number only after the
    // connect; until then the device is asked, without waiting for it, so
    // that the windows take the settings of the controller that is
    // connected now. A failed read leaves the updater's (empty) number.
    const QString serial = m_windowNameUpdater ? m_windowNameUpdater->laserControllerSerial() : QString();
    // The parameter is looked up only when the updater has no serial number yet; a known number
    // leaves root null and leads straight to the restore below.
    auto *root = serial.isEmpty() && pool ? qobject_cast<melix::NexalObject *>(pool->system<QObject>(0)) : nullptr;
    auto *parameter = root ? qobject_cast<melix::NexalStringParameter *>(root->findNexalObject(
                                 QStringLiteral("serial-number"), &melix::NexalStringParameter::staticMetaObject))
                           : nullptr;
    // Also taken when there is nothing to read from. The windows are then restored with the empty
    // serial number instead of not at all.
    if (!parameter) {
        restoreWindows(serial);
        return;
    }
    parameter->readAsync(this, [this, serial](const QVariant &value, const melix::NexalRequestError &error) {
        // A positive code is a warning and still brings a usable value; only negative codes fall
        // back to the captured number.
        restoreWindows(error.code() < 0 ? serial : value.toString());
    });
}

void KYRProDeviceControlBuilderComponent::restoreWindows(const QString &serial)
{
    for (const QPointer<LaserControllerSpecificWidget> &window : m_controllerWindows) {
        if (!window)
            continue;
        // The group comes first, so that the state restored next is the one kept for this
        // controller.
        window->setSettingsGroup(serial);
        window->restoreWindowState();
        window->showIfPreviouslyShown();
    }
    for (const QPointer<LaserHeadSpecificWidget> &window : m_laserWindows) {
        if (!window)
            continue;
        const QString productName = m_windowNameUpdater
                                        ? m_windowNameUpdater->laserHeadProductName(window->laserIndex())
                                        : QString();
        // A product name not yet announced keeps the group of the last model.
        if (!productName.isEmpty())
            window->BaseWidgetGuiComponent::setSettingsGroup(sanitizedSettingsGroup(productName));
        // Runs with an empty product name as well; only the change of the settings group is left
        // out then.
        window->restoreWindowState();
        window->showIfPreviouslyShown();
        window->loadLaserColor();
    }
}

void KYRProDeviceControlBuilderComponent::disconnectingFromLaserController()
{
    // Runs directly and not through whenBuilt(), since the state has to be saved while the signal
    // announces the disconnect. It covers the windows registered so far.
    for (const QPointer<LaserControllerSpecificWidget> &window : m_controllerWindows) {
        if (window)
            window->saveWindowState();
    }
    for (const QPointer<LaserHeadSpecificWidget> &window : m_laserWindows) {
        if (!window)
            continue;
        window->saveLaserColor();
        window->saveWindowState();
    }
    // QSettings may hold changes back for a while; this writes what the loops above have saved
    // without waiting for that.
    if (QSettings *settings = pool ? pool->mainSettingsOrFail() : nullptr)
        settings->sync();
}

void KYRProDeviceControlBuilderComponent::userLevelChanged(int level)
{
    // A model without laser 1 is answered by a default LaserModel. The rebuild is what carries the
    // new level into the interpretation, as interpretAndApply() reads it from the system.
    if (currentSystemModel().lasers().value(1, LaserModel()).hasFeature(LaserModel::OptionDpss))
        rebuild();
    // The windows a rebuild makes anew take the level once they are built.
    whenBuilt([this, level] { adaptWindowsToUserLevel(level); });
}

void KYRProDeviceControlBuilderComponent::adaptWindowsToUserLevel(int level)
{
    if (!pool)
        return;

    // The windows take the level through their slots of that name.
    auto adapt = [level](QObject *window) {
        // The windows are reached as plain QObjects, so the slot is looked up by its signature
        // first and a window without it is passed over. The direct connection makes the slot run
        // within this call.
        if (window && window->metaObject()->indexOfMethod("adaptToUserLevel(int)") >= 0)
            QMetaObject::invokeMethod(window, "adaptToUserLevel", Qt::DirectConnection,
                                      Q_ARG(int, level));
    };

    // This window takes the level through its content: adaptParameterTab() passes it on if the
    // widget is a ParameterTabBuilder and otherwise does nothing, also for null.
    auto *parameterWindow = controllerWindow<LaserControllerSpecificWidget>(ParameterWindowResource);
    if (parameterWindow)
        adaptParameterTab(parameterWindow->widget(), level);

    adapt(controllerWindow<LaserControllerSpecificWidget>(ServiceWindowResource));
    for (int resource : {DiagnosisReportWindowsResource, SmcWindowsResource, CbcWindowsResource}) {
        for (const QPointer<LaserHeadSpecificWidget> &window : laserWindowList(resource))
            adapt(window.data());
    }
}

void KYRProDeviceControlBuilderComponent::_systemModelInfluencesChanged()
{
    // Asked for before the level is passed on, so that the work userLevelChanged() hands to
    // whenBuilt() waits for this rebuild if it is still running.
    rebuild();
    const int level = systemUserLevel();
    userLevelChanged(level < 0 ? 3 : level);
}

QString KYRProDeviceControlBuilderComponent::laserHeadIdentifier(int laser) const
{
    if (!m_windowNameUpdater)
        return QString();
    return m_windowNameUpdater->laserHeadIdentifier(LaserIndex(laser));
}

QString KYRProDeviceControlBuilderComponent::mainWindowTitle(const QString &identifier)
{
    // The identifier "X1" gives "melix-kyrpro - X1"; an empty one leaves the bare name with its
    // trailing space.
    QString title = QStringLiteral("melix-kyrpro ");
    if (!identifier.isEmpty())
        title += QStringLiteral("- ") + identifier;
    return title;
}

void KYRProDeviceControlBuilderComponent::updateMainWindowTitle(const QString &identifier)
{
    if (QWidget *mainWindow = pool ? pool->mainWindow() : nullptr)
        mainWindow->setWindowTitle(mainWindowTitle(identifier));
}

// ---- firmware check and error indicator ----

QString KYRProDeviceControlBuilderComponent::formatNexalRequestError(const melix::NexalRequestError &error)
{
    QString kind;
    if (error.code() < 0)
        kind = QStringLiteral("Error");
    else if (error.code() > 0)
        kind = QStringLiteral("Warning");
    // All texts go into one arg() call, which fills the places in a single pass, so a "%1" inside
    // the error text is not replaced. Code 2 with the text "Limited" gives "WarningNr.: 2 -
    // WarningMsg.: Limited".
    return QStringLiteral("%1Nr.: %2 - %1Msg.: %3").arg(kind, QString::number(error.code()), error.text());
}

void KYRProDeviceControlBuilderComponent::showWarning(const QString &title, const QString &text) const
{
    // The box is modal but does not wait for its answer: it is asked for
    // from the delivery of device signals (a connect, a value, a read's
    // result), where an event loop of its own could close the program under
    // the delivering code.
    // The texts carry controller values (a model of any length, with a
    // conflict per part): they are shown as they are, cut as every shown
    // controller text is.
    auto *box = new QMessageBox(QMessageBox::Warning, title, melix::shownText(text), QMessageBox::Ok,
                                pool ? pool->mainWindow() : nullptr);
    box->setTextFormat(Qt::PlainText);
    // Nobody keeps a pointer to the box after this function, so it has to delete itself when it is
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Set before show(), because a change of modality has no effect on a window that is already
    // visible.
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

void KYRProDeviceControlBuilderComponent::_checkFirmwareVersion()
{
    auto *firmware = melix::findNexalObjectOrFail<melix::NexalStringParameter>(
        pool->systemOrFail<QObject>(0), QStringLiteral("fw-ver"));
    if (!firmware)
        return;
    // Read without waiting; the answer is checked when it arrives.
    firmware->readAsync(this, [this](const QVariant &value, const melix::NexalRequestError &error) {
        checkFirmwareVersion(value.toString(), error);
    });
}

void KYRProDeviceControlBuilderComponent::checkFirmwareVersion(const QString &version,
                                                               const melix::NexalRequestError &error)
{
    // Only negative codes stop here. With a positive code the version is still compared below.
    if (error.code() < 0) {
        showWarning(QStringLiteral("Firmware Version Error"),
                    QStringLiteral("Could not read the device firmware version:\n")
                        + formatNexalRequestError(error)
                        + QStringLiteral("\n\nThe program might not work as expected!"));
        return;
    }
    // An empty version does not start with the prefix either, so it ends in the mismatch box.
    if (version.startsWith(SupportedFirmwarePrefix, Qt::CaseSensitive))
        return;
    showWarning(QStringLiteral("Firmware Version Mismatch"),
                QStringLiteral("The device firmware version is not supported by this software.\n"
                               "Device version: %1\nSupported versions: %2*\n\n"
                               "The program might not work as expected!")
                    .arg(version, SupportedFirmwarePrefix));
}

void KYRProDeviceControlBuilderComponent::createErrorIndicator()
{
    auto *mainWindow = qobject_cast<QMainWindow *>(pool->mainWindowOrFail());
    // Without a QMainWindow there is no status bar; the indicator and the error view then both
    // stay null, and their getters return null.
    if (!mainWindow)
        return;
    m_errorIndicator = new PushLabel(mainWindow->statusBar(), false);
    m_errorView = new ErrorView(pool ? pool.data() : nullptr, mainWindow);
    // Not modal, so that the main window stays usable while the messages are open.
    m_errorView->setModal(false);

    m_errorIndicator->setStyleSheet(QStringLiteral("QLabel { color:red; }"));
    // System messages are the controller's text: never rich text.
    m_errorIndicator->setTextFormat(Qt::PlainText);

    auto *system = pool->system<QObject>(0);
    auto *root = qobject_cast<melix::NexalObject *>(system);
    auto *lastError = root ? qobject_cast<melix::NexalParameter *>(root->findNexalObject(
                                 QStringLiteral("VirtualLastError"), &melix::NexalParameter::staticMetaObject))
                           : nullptr;
    // Looked up by name below system 0. If it is missing, the label carries a fixed text instead,
    // but a click on it still opens the view.
    if (lastError) {
        lastError->connectToObject(m_errorIndicator.data(), SLOT(setText(QString)));
        lastError->subscribe(this, nullptr, 0, 0.0);
    } else {
        m_errorIndicator->setText(QStringLiteral("Error messages cannot be displayed"));
    }

    connect(m_errorIndicator.data(), &PushLabel::clicked, m_errorView.data(), &QWidget::show);
    mainWindow->statusBar()->addWidget(m_errorIndicator, 0);

    for (const char *name : {"melixBistateLedError", "melixLabelAllErrors", "melixLabelNewErrors"}) {
        QWidget *widget = mainWindow->findChild<QWidget *>(QString::fromLatin1(name));
        if (!widget)
            continue;
        // The filter is a child of the widget it watches and goes with it. Widgets that the main
        // window does not have are skipped.
        auto *filter = new MouseClickEventFilter(widget);
        connect(filter, &MouseClickEventFilter::clicked, m_errorView.data(), &QWidget::show);
        widget->installEventFilter(filter);
    }
}

QList<ChannelEntry> KYRProDeviceControlBuilderComponent::wynChannelList(const LaserModel &laser)
{
    // The second argument lists the channels to leave out; the empty list keeps them all.
    QList<ChannelEntry> channels = laser.hasFeature(LaserModel::OptionOpo)
                                       ? outputChannels(laser, {51, 150, 151})
                                       : outputChannels(laser, {});
    // Each insertion depends on its neighbour: channels 78, 56, 58 become 78, 79, 56, 57, 58,
    // while a head without 78 gets no 79 either.
    insertBehind(channels, QVariant(78), ChannelEntry(QStringLiteral("WYN Wavelength"), 79, QStringLiteral("nm")));
    insertBehind(channels, QVariant(56), ChannelEntry(QStringLiteral("TC Temperature"), 57, QStringLiteral("K")));
    return channels;
}
