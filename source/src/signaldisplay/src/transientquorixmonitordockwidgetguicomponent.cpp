/*
 * Manages one laser's signal display window across changes of the system model.
 * updateSystemModel() stores the laser and controller, closes the previous window and, when
 * isApplicable() agrees, runs the setup; createWidget() wraps a QuorixMonitor in a colored ribbon.
 * Subclasses steer this through createMonitorConfiguration(), which supplies the signals and sets
 * the title. The system model pointer is held just for the duration of updateSystemModel(), so
 * laserHeadCount() gives a real count there and 0 outside.
 */
#include "SignalDisplay/transientquorixmonitordockwidgetguicomponent.h"

#include "SignalDisplay/quorixmonitor.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixGui/guicomponent.h>
#include <MelixMain/resourcepool.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>
#include <WindowComponents/sanitizedsettingsgroup.h>

// Q_INIT_RESOURCE must run at the global scope.
static void initSignalDisplayConfigResources()
{
    Q_INIT_RESOURCE(signaldisplayconfig);
}

namespace {

// Works on a copy because replace() changes the string in place; for laser 2,
// "ShgQuorixMonitor%1DockWidgetShown" becomes "ShgQuorixMonitor2DockWidgetShown", which keeps the
// settings of several lasers apart.
QString withLaserNumber(const QString &key, LaserIndex laser)
{
    return QString(key).replace(QStringLiteral("%1"), QString::number(laser.value()));
}

} // namespace

TransientQuorixMonitorDockWidgetGuiComponent::TransientQuorixMonitorDockWidgetGuiComponent(
    melix::ResourcePool *pool, LaserIndex laser, int componentType, const QString &shownKey,
    const QString &lastAreaKey, const QString &factorySettings, QObject *parent)
    : LaserHeadSpecificWidget(pool, laser, componentType, QStringLiteral("WidgetGuiComponent"),
                              withLaserNumber(shownKey, laser), withLaserNumber(lastAreaKey, laser), parent)
    , m_factorySettings(factorySettings)
{
    initSignalDisplayConfigResources();
    // A window shown when the program closed comes back once it is set up.
    setShowAtSetup();
    // The main window replaces the parent passed in whenever there is a pool.
    if (pool)
        setParent(pool->mainWindowOrFail());
}

TransientQuorixMonitorDockWidgetGuiComponent::~TransientQuorixMonitorDockWidgetGuiComponent() = default;

bool TransientQuorixMonitorDockWidgetGuiComponent::executeJob(const char *job)
{
    if (melix::isJob(job, melix::jobClose)) {
        BaseWidgetGuiComponent::_close();
        return true;
    }
    return melix::isJob(job, melix::jobProcess);
}

bool TransientQuorixMonitorDockWidgetGuiComponent::isApplicable() const
{
    return !m_laser.hasCapability(LaserModel::CapabilityDpssReducedView) && !m_controller.isOrvalinFittingActive();
}

int TransientQuorixMonitorDockWidgetGuiComponent::laserHeadCount() const
{
    return m_systemModel ? m_systemModel->lasers().size() : 0;
}

QWidget *TransientQuorixMonitorDockWidgetGuiComponent::createWidget()
{
    if (widget())
        return widget();
    const int laser = laserIndex().value();
    auto *ribbon = new ColoredRibbonWidget(laser, false, nullptr);
    LaserColorGovernor *governor = laserColorGovernor(pool.data());
    connectColoredRibbonWidget(governor, ribbon);
    if (governor)
        ribbon->setLaserColor(laser, governor->laserColor(laser));

    // Has to precede setWindowTitle(), because the overrides call setTitle() while building the
    // configuration.
    std::unique_ptr<QuorixMonitorConfiguration> config = createMonitorConfiguration();
    auto *monitor = new QuorixMonitor(pool.data(), m_systemModel ? *m_systemModel : SystemModel(), laser,
                                      std::move(config), m_factorySettings, nullptr);
    ribbon->setWidget(monitor);
    ribbon->setWindowFlag(Qt::Window);
    ribbon->setWindowTitle(title());
    setWidget(ribbon);
    return ribbon;
}

void TransientQuorixMonitorDockWidgetGuiComponent::updateSystemModel(const SystemModel &model,
                                                                    const QString &productName)
{
    m_systemModel = &model;
    // A laser number that the model lacks yields a default LaserModel, for which the isDefined()
    // check below is meant to skip the setup.
    m_laser = model.lasers().value(uint(laserIndex().value()), LaserModel());
    m_controller = model.controller();
    // Closed before _setup() because createWidget() hands back a widget that still exists instead
    // of building one for the new model.
    BaseWidgetGuiComponent::_close();
    setSettingsGroup(sanitizedSettingsGroup(productName));
    if (m_laser.isDefined() && isApplicable()) {
        _setup();
        if (QWidget *window = widget()) {
            melix::integrateMelixObjects(window, pool.data());
            window->hide();
        }
    }
    // The model belongs to the caller, so the pointer must not outlive this call.
    m_systemModel = nullptr;
}

void TransientQuorixMonitorDockWidgetGuiComponent::onLaserHeadIdentifierChange(LaserIndex laser,
                                                                              const QString &identifier)
{
    QWidget *window = widget();
    if (laser != laserIndex() || !window)
        return;
    // Starts from title(), not from the current window title, so repeated identifier changes do
    // not pile up.
    const QString text = title();
    const QString separator = QStringLiteral(" - ");
    QString windowTitle;
    if (text.contains(QStringLiteral("Laser"))) {
        // "Signal Display - Laser 2" becomes "<identifier> - Signal Display ".
        const QStringList parts = text.split(QLatin1Char('-'));
        // With no identifier, "Signal Display - Laser 2" is turned round to put the laser part
        // first.
        windowTitle = (identifier.isEmpty() ? parts.value(1) : identifier) + separator + parts.value(0);
    } else {
        windowTitle = identifier.isEmpty() ? text : text + separator + identifier;
    }
    window->setWindowTitle(windowTitle);
}
