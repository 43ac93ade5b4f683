/*
 * Builds a dashboard row from the header's titles and runs its menu and double click. The
 * constructor makes one cell per title, fills it through createCellWidget and finally completes
 * the relative parameter names with the laser head's prefix. Afterwards the cells follow the
 * visibility of their titles. The menu is built afresh for each opening from the window slots, the
 * connection state and the user level, while the event filter on the cells turns a left double
 * click into raising the windows in the list.
 */
#include "Dashboard/dashboardentry.h"

#include "Dashboard/changelaserlabeldialog.h"
#include "Dashboard/dashboardcolumns.h"
#include "Dashboard/dashboardentrybutton.h"
#include "Dashboard/dashboardentryitem.h"
#include "Dashboard/dashboardheader.h"
#include "Dashboard/dashboardheaderitem.h"
#include "Dashboard/scopeengineselectioncheckbox.h"

#include <DeviceControlBuilder/systemmodelsource.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixbistateled.h>
#include <MelixWidgets/melixlabel.h>
#include <MelixWidgets/melixquadstateled.h>
#include <WindowComponents/coloredlaserindex.h>
#include <WindowComponents/lasercolorgovernor.h>
#include <WindowComponents/widgetguicomponent.h>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QSpacerItem>

// Outside any namespace, as Qt wants it.
static void initDashboardResources()
{
    // Registers the icons found under ":/images/". Resources linked from a static library need
    // this call, as the linker may otherwise drop them.
    Q_INIT_RESOURCE(dashboard);
}

namespace {

const QString kActiveSwitch = QStringLiteral("background-color: #ad0039");
const QString kIdleSwitch = QStringLiteral("background-color: transparent");

// A row of the switch table. Either icon is set and the other two are null, or icon is null and
// both iconOn and iconOff are set; the code tests one pointer and then relies on this.
struct SwitchCell
{
    int code;
    const char *parameter;
    const char *icon;     // the icon in every state ...
    const char *iconOn;   // ... or one per shown value
    const char *iconOff;
};

// The parameter names are relative: each begins with its separator because the laser head's prefix
// is put in front later.
const SwitchCell kSwitches[] = {
    {DashboardColumnCode::LaserEnabled, ":enabled", nullptr, ":/images/laser-enabled-transparent.png",
     ":/images/laser-disabled-transparent.png"},
    {DashboardColumnCode::ScanEnabled, ":scan:enabled", ":/images/icon-scanscreen.png", nullptr, nullptr},
    {DashboardColumnCode::LockEnabled, ":dl:lock:lock-enabled", ":/images/icon-lockscreen.png", nullptr, nullptr},
    {DashboardColumnCode::PowerLockEnabled, ":power-stabilization:enabled", ":/images/power-stabilization.png",
     nullptr, nullptr},
    {DashboardColumnCode::ShgCavityLockEnabled, ":nlo:shg:lock:lock-enabled", ":/images/icon-shg.png", nullptr,
     nullptr},
    {DashboardColumnCode::FhgCavityLockEnabled, ":nlo:fhg:lock:lock-enabled", ":/images/icon-fhg.png", nullptr,
     nullptr},
    {DashboardColumnCode::SmcEnabled, ":dl:smc:enabled", nullptr, ":/images/smc-enabled-transparent.png",
     ":/images/smc-disabled-transparent.png"},
};

// The result points into the static table, so a lambda may keep it as long as it likes. Null means
// that the code is not a switch column.
const SwitchCell *switchCell(int code)
{
    for (const SwitchCell &cell : kSwitches) {
        if (cell.code == code)
            return &cell;
    }
    return nullptr;
}

void setLedSize(MelixLED *led)
{
    led->setStyleSheetAdjustedLedSize(21);
    led->setCustomLedSize(21);
}

// Shows a hidden window, or brings a shown one to the front.
void showOrRaise(WidgetGuiComponent *window)
{
    QWidget *widget = window ? window->widget() : nullptr;
    if (!widget)
        return;
    // A minimized window does not count as hidden, so it takes the second path and is restored
    // there.
    if (widget->isHidden()) {
        widget->show();
        return;
    }
    widget->activateWindow();
    if (widget->isMinimized())
        widget->showNormal();
}

// The text of a signal display's entry: its title up to the first " - ".
QString shortTitle(const QString &title)
{
    if (!title.contains(QLatin1Char('-')))
        return title;
    // The spaces matter: "Scan - Laser 1" becomes "Scan", while "Wide-Scan" has a hyphen but no
    // separator and stays whole.
    const int at = title.indexOf(QStringLiteral(" - "));
    return at < 0 ? title : title.left(at);
}

} // namespace

// A null header gives a row without cells.
DashboardEntry::DashboardEntry(melix::ResourcePool *pool, const LaserModel &laser, DashboardHeader *header,
                               QWidget *parent)
    : QWidget(parent)
    , m_header(header)
    , m_laser(laser)
    , m_pool(pool)
{
    initDashboardResources();

    setMaximumHeight(DashboardHeaderItem::Height);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    resize(header ? header->width() : width(), DashboardHeaderItem::Height);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    const QList<DashboardHeaderItem *> titles = header ? header->headerItems() : QList<DashboardHeaderItem *>();
    // Hidden titles get a cell too, so showing a column later needs no rebuilding of the row.
    for (DashboardHeaderItem *title : titles) {
        const int code = title->code();
        auto *cell = new DashboardEntryItem(title, this);
        // The SMC columns appear as soon as one head has single-mode control. A head without it
        // still gets an empty status box of the title's size, so that the cells to its right stay
        // under their titles.
        if (code == DashboardColumnCode::SmcStatus && !laser.hasSmc()) {
            cell->setMinimumSize(title->minimumSize());
            cell->setMaximumSize(title->maximumSize());
        } else if (QWidget *widget = createCellWidget(code)) {
            // The widget comes without a parent; from here on the cell owns it.
            widget->setParent(cell);
            cell->layout()->addWidget(widget);
            if (auto *button = qobject_cast<DashboardEntryButton *>(widget)) {
                const SwitchCell *look = switchCell(code);
                // The cell keeps the connection so that it can break it when it goes. For "Laser
                // Enabled", a shown true sets the active background and the iconOn picture; "Scan
                // Enabled" has one icon, so only its background changes.
                cell->setConnection(connect(button, &MelixToggleButton::valueShownChanged, button,
                                            [button, look](bool value) {
                                                button->setStyleSheet(value ? kActiveSwitch : kIdleSwitch);
                                                if (look && look->iconOn)
                                                    button->setNormalIcon(QIcon(QString::fromLatin1(
                                                        value ? look->iconOn : look->iconOff)));
                                            }));
            }
            if (auto *index = qobject_cast<ColoredLaserIndex *>(widget)) {
                const int number = static_cast<int>(laser.number());
                // Laser 3 gets index 3, laser 7 gets 1 and number 0 stays 0. The ribbon entry of
                // the menu asks for a colour with this same index.
                m_colorIndex = (number >= 1 && number <= 4) ? number : (number != 0 ? 1 : 0);
                index->setLaserIndex(m_colorIndex);
                connectColoredRibbonWidget(laserColorGovernor(pool), index);
            }
        }
        // The cells cover the row, so double clicks arrive there rather than at the row itself.
        cell->installEventFilter(this);
        connect(title, &DashboardHeaderItem::visibilityChanged, cell, &DashboardEntryItem::toggleVisibility);
        // The signal tells only of later changes, so the present state is copied once. isHidden is
        // asked because isVisible would be false for all titles while the header's window is not
        // yet on screen.
        if (title->isHidden())
            cell->hide();
        layout->addWidget(cell);
    }
    // Takes up the spare width, which keeps the cells packed to the left under their titles.
    layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Has to follow the loop: it completes the names the cell widgets were given there, and a
    // widget added later would keep its bare relative name.
    prefixConnectionSpecificationNames(this, laser.prefix());
}

DashboardEntry::~DashboardEntry() = default;

// Returns a new widget without a parent, with its parameter name still relative, or null for a
// code that has no cell; the caller takes ownership and leaves the cell empty on null.
QWidget *DashboardEntry::createCellWidget(int code)
{
    using namespace DashboardColumnCode;
    switch (code) {
    case Id:
        return new ColoredLaserIndex;
    case LaserLabel: {
        auto *label = new MelixLabel;
        label->setAlignment(Qt::AlignCenter);
        label->setNexalObjectName(QStringLiteral(":label"));
        return label;
    }
    case ProductName: {
        auto *label = new MelixLabel;
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
        label->setNexalObjectName(QStringLiteral(":product-name"));
        return label;
    }
    case Health:
    case Emission: {
        auto *led = new MelixBistateLED;
        setLedSize(led);
        if (code == Health) {
            led->setNexalObjectName(QStringLiteral(".health-ok"));
            led->setTrueStyle(MelixLED::GreenOn);
            led->setFalseStyle(MelixLED::RedOn);
        } else {
            led->setNexalObjectName(QStringLiteral(":emission"));
            led->setTrueStyle(MelixLED::WhiteOn);
            led->setFalseStyle(MelixLED::WhiteOff);
        }
        return led;
    }
    case Scopes:
    case Scope2: {
        auto *box = new ScopeEngineSelectionCheckbox;
        box->setCheckable(true);
        box->setEnabled(true);
        box->setMaximumWidth(16);
        box->setNexalObjectName(QStringLiteral(":daq-connected"));
        return box;
    }
    case SmcStatus: {
        auto *led = new MelixQuadStateLED;
        setLedSize(led);
        // Three parameters share one LED: red for fail, yellow for unstable, green for active, and
        // the unlit green for the remaining case.
        led->setNexalObjectName(QStringLiteral(".dl.smc.fail"));
        led->setNexalObjectName2(QStringLiteral(".dl.smc.unstable"));
        led->setNexalObjectName3(QStringLiteral(".dl.smc.active"));
        led->setStyle1(MelixLED::RedOn);
        led->setStyle2(MelixLED::YellowOn);
        led->setStyle3(MelixLED::GreenOn);
        led->setStyleElse(MelixLED::GreenOff);
        return led;
    }
    default:
        break;
    }
    // The switch columns have no case above and are found in the table instead.
    if (const SwitchCell *look = switchCell(code)) {
        auto *button = new DashboardEntryButton;
        button->setNexalObjectName(QString::fromLatin1(look->parameter));
        // A switch with two icons starts with the "off" one, until the first shown value picks
        // between them.
        button->setNormalIcon(QIcon(QString::fromLatin1(look->icon ? look->icon : look->iconOff)));
        return button;
    }
    return nullptr;
}

bool DashboardEntry::systemConnected() const
{
    auto *system = m_pool ? m_pool->system<melix::AbstractSystem>(0) : nullptr;
    return system && system->isConnected();
}

int DashboardEntry::systemUserLevel() const
{
    auto *system = m_pool ? m_pool->system<melix::AbstractSystem>(0) : nullptr;
    // -1 means no system. An upper bound such as level <= 1 would let it pass, which is why the
    // diagnosis entry also asks for level >= 0.
    return system ? system->userLevel() : -1;
}

// The window must not be null. The check mark shows whether its widget is visible at this moment;
// a component without a widget gets a plain entry. The mark is not kept up to date, as the menu is
// thrown away after use.
QAction *DashboardEntry::addWindowAction(QMenu *menu, WidgetGuiComponent *window, const QString &text)
{
    QAction *action = menu->addAction(text);
    if (QWidget *widget = window->widget()) {
        action->setCheckable(true);
        action->setChecked(widget->isVisible());
    }
    return action;
}

QMenu *DashboardEntry::buildContextMenu()
{
    auto *menu = new QMenu;
    // The flag also serves as the record of the connection state that the end of this method reads
    // again.
    menu->setEnabled(systemConnected());
    const int level = systemUserLevel();
    // Calls "open" by name through the meta-object system, so the component must declare it as a
    // slot or invokable. The guarded pointer covers a window destroyed while the menu is up.
    const auto open = [](WidgetGuiComponent *window) {
        return [window = QPointer<WidgetGuiComponent>(window)] {
            if (window)
                QMetaObject::invokeMethod(window.data(), "open");
        };
    };
    // Works on the component's existing widget and does nothing if there is none; entries that use
    // open leave the showing to the component.
    const auto raise = [](WidgetGuiComponent *window) {
        return [window = QPointer<WidgetGuiComponent>(window)] { showOrRaise(window.data()); };
    };

    if (laserControlWindow)
        connect(addWindowAction(menu, laserControlWindow, laserControlWindow->title()), &QAction::triggered, this,
                raise(laserControlWindow));
    if (level >= 0 && level <= 1 && diagnosisWindow)
        connect(addWindowAction(menu, diagnosisWindow, diagnosisWindow->title()), &QAction::triggered, this,
                open(diagnosisWindow));
    menu->addSeparator();

    if (masterSignalDisplayWindow)
        connect(addWindowAction(menu, masterSignalDisplayWindow, shortTitle(masterSignalDisplayWindow->title())),
                &QAction::triggered, this, raise(masterSignalDisplayWindow));
    if (wideScanDisplayWindow)
        connect(addWindowAction(menu, wideScanDisplayWindow, shortTitle(wideScanDisplayWindow->title())),
                &QAction::triggered, this, raise(wideScanDisplayWindow));
    for (WidgetGuiComponent *display : {shgSignalDisplayWindow, fhgSignalDisplayWindow}) {
        if (display)
            connect(addWindowAction(menu, display, display->title()), &QAction::triggered, this, raise(display));
    }

    if (optimizationMonitorWindow || bodePlotWindow || motorCalibrationWindow || smcWindow || cbcWindow) {
        // The parent matters: addMenu does not take ownership, so the submenu goes with the menu
        // only because it is its child.
        auto *tools = new QMenu(QStringLiteral("Optimization Tools"), menu);
        if (optimizationMonitorWindow)
            connect(addWindowAction(tools, optimizationMonitorWindow, optimizationMonitorWindow->title()),
                    &QAction::triggered, this, raise(optimizationMonitorWindow));
        if (bodePlotWindow)
            connect(addWindowAction(tools, bodePlotWindow, bodePlotWindow->title()), &QAction::triggered, this,
                    raise(bodePlotWindow));
        if (motorCalibrationWindow && level <= 2)
            connect(addWindowAction(tools, motorCalibrationWindow, motorCalibrationWindow->title()),
                    &QAction::triggered, this, open(motorCalibrationWindow));
        // A head with an SMC window is not offered the lock wizard, even at a user level that
        // hides the SMC entry as well.
        if (lockWizardWindow && !smcWindow)
            connect(addWindowAction(tools, lockWizardWindow, lockWizardWindow->title()), &QAction::triggered, this,
                    open(lockWizardWindow));
        if (smcWindow && level == 0)
            connect(addWindowAction(tools, smcWindow, QStringLiteral("Single-Mode Control")), &QAction::triggered,
                    this, raise(smcWindow));
        if (cbcWindow && (level == 0 || level == 1))
            connect(addWindowAction(tools, cbcWindow, QStringLiteral("CBC Scope")), &QAction::triggered, this,
                    raise(cbcWindow));
        // The user level can leave the submenu empty: with smcWindow as the only tool and level 2,
        // no entry is added, and the submenu is dropped rather than shown blank.
        if (tools->actions().isEmpty())
            delete tools;
        else
            menu->addMenu(tools);
    }
    menu->addSeparator();

    connect(menu->addAction(QStringLiteral("Edit Laser Label...")), &QAction::triggered, this, [this] {
        // exec blocks until the dialog is closed; it then goes out of scope and ends its
        // subscription.
        ChangeLaserLabelDialog dialog(m_pool, m_laser, nullptr);
        dialog.exec();
    });
    LaserColorGovernor *governor = m_pool ? laserColorGovernor(m_pool) : nullptr;
    QAction *ribbon = menu->addAction(QStringLiteral("Edit Ribbon Color..."));
    // Without a governor there is no colour to choose.
    ribbon->setEnabled(governor != nullptr);
    if (governor) {
        const int index = m_colorIndex;
        // With the governor as context object the connection ends when it is destroyed, so the raw
        // pointer in the lambda is not used after that.
        connect(ribbon, &QAction::triggered, governor, [governor, index] { governor->requestColorSelection(index); });
    }

    auto *source =
        m_pool ? m_pool->getResourceAsQObjectCastOrFail<SystemModelSource>(SystemModelSource::resourceId) : nullptr;
    // Without a model source, fitting counts as inactive. Active fitting, capability 8 or feature
    // 4 is each enough to leave the config entry out.
    const bool fitting = source && source->currentSystemModel().controller().isOrvalinFittingActive();
    if (!fitting && !m_laser.hasCapability(8) && !m_laser.hasFeature(4)) {
        QAction *config = menu->addAction(QStringLiteral("Laser Config..."));
        // Done here rather than through addWindowAction, which needs a window; this entry is added
        // even when the slot is null.
        if (laserConfigWindow && laserConfigWindow->widget()) {
            config->setCheckable(true);
            config->setChecked(laserConfigWindow->widget()->isVisible());
        }
        connect(config, &QAction::triggered, this, open(laserConfigWindow));
    }
    // Comes last because it reaches only entries already added, and it overrides the ribbon
    // entry's own state. The submenu is covered through its action in this menu.
    if (!menu->isEnabled()) {
        // Disconnected: the menu opens, but nothing in it can be chosen.
        for (QAction *action : menu->actions())
            action->setEnabled(false);
    }
    return menu;
}

void DashboardEntry::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = buildContextMenu();
    // Blocks until the menu closes, so it can be deleted straight afterwards, along with its
    // actions and their connections.
    menu->exec(event->globalPos());
    delete menu;
}

bool DashboardEntry::eventFilter(QObject *watched, QEvent *event)
{
    // While disconnected, a double click is handled like any other event and raises nothing.
    if (event->type() != QEvent::MouseButtonDblClick || !systemConnected())
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A double click with another button is swallowed: it raises nothing and does not reach the
    // cell.
    if (mouse->button() != Qt::LeftButton)
        return true;
    for (const QPointer<WidgetGuiComponent> &window : qAsConst(windows)) {
        QWidget *widget = window ? window->widget() : nullptr;
        if (!widget)
            continue;
        // Only the laser control window is opened if it was hidden. With it and a signal display
        // both hidden, a double click brings up the control window and leaves the display closed.
        if (window == laserControlWindow) {
            showOrRaise(window);
        } else if (widget->isVisible()) {
            // A minimized window still counts as visible, so it gets here and is restored.
            widget->activateWindow();
            if (widget->isMinimized())
                widget->showNormal();
        }
    }
    return true;
}
