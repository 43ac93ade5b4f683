/*
 * Runs the life of one tool window. _setup creates the widget through createWidget and restores
 * its geometry and earlier visibility from the main settings; _close writes both back and deletes
 * the widget. Both directions use the keys that setSettingsGroup builds, so the group has to be
 * set before _setup and changed after _close, or one system's state lands under another's group.
 */
#include "WindowComponents/basewidgetguicomponent.h"

#include "WindowComponents/sanitizedsettingsgroup.h"

#include <MelixGui/objectclassname.h>
#include <MelixMain/resourcepool.h>

#include <QByteArray>
#include <QSettings>
#include <QTimer>

namespace {
const int delayedShowMs = 1000;
const int offsetWithoutGeometry = 20;
} // namespace

// Until setSettingsGroup runs, the keys carry no group prefix: the name "Shown" gives "Shown" and
// "ShownGeometry".
BaseWidgetGuiComponent::BaseWidgetGuiComponent(melix::ResourcePool *pool, const QString &title,
                                               const QString &shownKeyName,
                                               const QString &lastAreaKey, QObject *parent)
    : melix::DefaultGuiComponent(pool, parent)
    , m_title(title)
    , m_shownKeyName(shownKeyName)
    , m_shownKey(shownKeyName)
    , m_geometryKey(shownKeyName + QStringLiteral("Geometry"))
    , m_settingsGroup(QStringLiteral("default"))
{
    Q_UNUSED(lastAreaKey)
}

BaseWidgetGuiComponent::~BaseWidgetGuiComponent() = default;

bool BaseWidgetGuiComponent::checkResources(bool report) const
{
    const QString component = melix::objectClassName(this);
    // The pool pointer is checked first because the next two checks go through it.
    if (!melix::ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    if (!pool->checkMainWindow(component, report))
        return false;
    return pool->checkMainSettings(component, report);
}

bool BaseWidgetGuiComponent::canSetup(bool report)
{
    return checkResources(report);
}

bool BaseWidgetGuiComponent::canProcess(bool report)
{
    Q_UNUSED(report)
    return true;
}

bool BaseWidgetGuiComponent::canClose(bool report)
{
    return checkResources(report);
}

void BaseWidgetGuiComponent::_setup()
{
    // A second _setup keeps the existing widget and its place on the screen.
    if (m_widget)
        return;
    m_widget = createWidget();
    if (!m_widget)
        return;
    restoreWindowState();
    if (m_showAtSetup && m_previouslyShown) {
        QWidget *widget = m_widget.data();
        // The widget is the timer's context, so a window deleted within the second drops the
        // pending show instead of leaving a dangling pointer.
        QTimer::singleShot(delayedShowMs, widget, [widget] { widget->show(); });
    }
}

void BaseWidgetGuiComponent::_process() {}

void BaseWidgetGuiComponent::_close()
{
    if (!m_widget)
        return;
    // An empty group skips the saving, but the widget is still deleted.
    if (!m_settingsGroup.isEmpty())
        writeWindowState();
    delete m_widget.data();
    m_widget = nullptr;
}

void BaseWidgetGuiComponent::setSettingsGroup(const QString &group)
{
    // With the cleaned group "G1" and the name "Shown" the keys become "G1/Shown" and
    // "G1/ShownGeometry".
    m_settingsGroup = sanitizedSettingsGroup(group);
    m_shownKey = m_settingsGroup + QLatin1Char('/') + m_shownKeyName;
    m_geometryKey = m_settingsGroup + QLatin1Char('/') + m_shownKeyName + QStringLiteral("Geometry");
}

void BaseWidgetGuiComponent::restoreWindowState()
{
    if (!m_widget || !pool)
        return;
    QSettings *settings = pool->mainSettingsOrFail();
    if (!settings)
        return;
    const QByteArray geometry = settings->value(m_geometryKey, QByteArray()).toByteArray();
    if (!geometry.isEmpty()) {
        m_widget->restoreGeometry(geometry);
    } else if (QWidget *mainWindow = pool->mainWindow()) {
        const QRect frame = mainWindow->geometry();
        // Without stored geometry a main window at (100, 50) puts this one at (120, 70).
        m_widget->move(frame.x() + offsetWithoutGeometry, frame.y() + offsetWithoutGeometry);
    }
    if (!m_shownKey.isEmpty())
        m_previouslyShown = settings->value(m_shownKey, false).toBool();
}

void BaseWidgetGuiComponent::saveWindowState()
{
    if (!m_widget || m_settingsGroup.isEmpty())
        return;
    writeWindowState();
}

// Uses m_widget unchecked; both callers test it first.
void BaseWidgetGuiComponent::writeWindowState()
{
    if (!pool)
        return;
    QSettings *settings = pool->mainSettingsOrFail();
    if (!settings)
        return;
    settings->setValue(m_shownKey, m_widget->isVisible());
    settings->setValue(m_geometryKey, m_widget->saveGeometry());
}
