/*
 * Ties a window to a component: it shows the window again after a restart, closes it on request
 * and destroys it at the end. It also saves and restores the colour of one laser, moving it
 * between the main settings and the colour governor under a key made from the settings group.
 */
#include "WindowComponents/widgetguicomponent.h"

#include "WindowComponents/lasercolorgovernor.h"

#include <MelixGui/guicomponent.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalsystem.h>

#include <QColor>
#include <QSettings>
#include <QVariant>

WidgetGuiComponent::WidgetGuiComponent(melix::ResourcePool *pool, LaserIndex laserIndex,
                                       int componentType, const QString &title,
                                       const QString &shownKeyName, const QString &lastAreaKey,
                                       QObject *parent)
    : BaseWidgetGuiComponent(pool, title, shownKeyName, lastAreaKey, parent)
    , m_laserIndex(laserIndex)
    , m_componentType(componentType)
{
}

WidgetGuiComponent::~WidgetGuiComponent()
{
    if (m_guardedWidget) {
        // Closing the widget makes it announce so; whatever of the derived
        // component listened is already destroyed, so nothing of this
        // component may hear it.
        QObject::disconnect(m_guardedWidget, nullptr, this, nullptr);
        m_guardedWidget->close();
        // The component owns its window: one that was never closed through
        // the close job goes with the component.
        delete m_guardedWidget.data();
    }
}

// Returns whether the job is accepted. A close job runs _close() first, a process job is accepted
// with no work done here, and others give false.
bool WidgetGuiComponent::executeJob(const char *job)
{
    if (melix::isJob(job, melix::jobClose)) {
        _close();
        return true;
    }
    return melix::isJob(job, melix::jobProcess);
}

void WidgetGuiComponent::setSettingsGroup(const QString &group)
{
    BaseWidgetGuiComponent::setSettingsGroup(group);
}

void WidgetGuiComponent::setWidget(QWidget *widget)
{
    // Just the pointer is replaced; a widget set earlier is neither closed nor deleted.
    m_guardedWidget = widget;
}

void WidgetGuiComponent::showIfPreviouslyShown()
{
    if (!m_guardedWidget || !isPreviouslyShown() || !pool)
        return;
    melix::AbstractSystem *system = pool->system(0);
    // A window shown in the last run stays hidden while system 0 is missing or not connected.
    if (system && system->isConnected())
        m_guardedWidget->show();
}

bool WidgetGuiComponent::canStoreLaserColor() const
{
    // An empty group is refused because the key would then begin with a slash and belong to no
    // component.
    return m_guardedWidget && !settingsGroup().isEmpty() && pool;
}

QString WidgetGuiComponent::laserColorKey() const
{
    // Group "Scan" gives "Scan/LaserColor". Saving and loading both use this key, so they must
    // agree on the group.
    return settingsGroup() + QStringLiteral("/LaserColor");
}

void WidgetGuiComponent::saveLaserColor()
{
    if (!canStoreLaserColor())
        return;
    LaserColorGovernor *governor = laserColorGovernor(pool.data());
    QSettings *settings = pool->mainSettingsOrFail();
    if (!governor || !settings)
        return;
    settings->setValue(laserColorKey(), governor->laserColor(m_laserIndex));
}

void WidgetGuiComponent::loadLaserColor()
{
    if (!canStoreLaserColor())
        return;
    LaserColorGovernor *governor = laserColorGovernor(pool.data());
    QSettings *settings = pool->mainSettingsOrFail();
    if (!governor || !settings)
        return;
    const QVariant stored = settings->value(laserColorKey());
    QColor color;
    // A settings backend may return the colour as a QColor or in another form, such as the string
    // "#ff0000", which is converted.
    if (stored.userType() == QMetaType::QColor)
        color = stored.value<QColor>();
    else if (stored.canConvert<QColor>())
        color = stored.value<QColor>();
    // With nothing usable stored, the governor is handed an invalid QColor.
    governor->setLaserColor(m_laserIndex, color);
}
