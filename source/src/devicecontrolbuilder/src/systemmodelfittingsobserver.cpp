/*
 * Mirrors the controller's Orvalin automatic mode into a fitting that is held in memory and in the
 * main settings, and has the parameter tree adapted when the mode flips. The constructor loads the
 * stored fitting, then connects to device system 0. A change of debug view, user level or
 * connection computes nothing by itself: it queries the mode again, and _orvalinEnabledChanged()
 * combines the answer with the debug view and the level.
 */
#include "DeviceControlBuilder/systemmodelfittingsobserver.h"

#include "DeviceControlBuilder/virtualvalueparameter.h"

#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalsystem.h>

#include <QSettings>

namespace {

const char *const automaticModePath = "orvalin:automatic-mode";
const char *const debugViewName = "VirtualBool.OrvalinDebugView";

// Read errors of the automatic mode after which the controller has no Orvalin
// automatic mode to offer: the parameter is unknown, not readable or absent.
bool switchesFittingOff(int code)
{
    return code == -22 || code == -20 || code == -3;
}

} // namespace

const char *const SystemModelFittingsObserver::settingsKey =
    "DeviceControlBuild/SoftwareFittingsOrvalin";

SystemModelFittingsObserver::SystemModelFittingsObserver(melix::ResourcePool *pool, QObject *parent)
    : QObject(parent)
    , m_pool(pool)
{
    // Loaded before watching, because the debug view answers its subscription at once and the mode
    // handler compares against the loaded fitting.
    m_fittings = loadFittings();
    watch();
}

SystemModelFittingsObserver::~SystemModelFittingsObserver() = default;

QMap<int, bool> SystemModelFittingsObserver::loadFittings() const
{
    QMap<int, bool> fittings;
    QSettings *settings = m_pool ? m_pool->mainSettings() : nullptr;
    // Without a pool or settings the map stays empty; no false entry is made.
    if (!settings)
        return fittings;
    fittings.insert(OrvalinFitting, settings->value(QLatin1String(settingsKey), false).toBool());
    return fittings;
}

void SystemModelFittingsObserver::storeFitting(int key, bool value)
{
    // Every key is kept in memory, but OrvalinFitting alone is written to the settings.
    m_fittings.insert(key, value);
    if (key != OrvalinFitting)
        return;
    if (QSettings *settings = m_pool ? m_pool->mainSettings() : nullptr)
        settings->setValue(QLatin1String(settingsKey), value);
}

void SystemModelFittingsObserver::watch()
{
    auto *system = m_pool ? m_pool->system<melix::AbstractSystem>(0) : nullptr;
    if (!system)
        return;

    // The cast is unchecked and relies on the meta object given to the lookup to restrict the
    // result to this class.
    m_automaticMode = static_cast<melix::NexalBoolParameter *>(system->findNexalObject(
        QLatin1String(automaticModePath), &melix::NexalBoolParameter::staticMetaObject));
    if (m_automaticMode) {
        connect(m_automaticMode.data(),
                qOverload<bool, QDateTime, melix::NexalRequestError,
                          melix::NexalParameterRequestType>(&melix::NexalBoolParameter::valueChanged),
                this, &SystemModelFittingsObserver::_orvalinEnabledChanged);
        m_automaticMode->subscribe(this, nullptr, 100, 0.0);
    }

    m_debugView = static_cast<VirtualValueParameter *>(system->findNexalObject(
        QLatin1String(debugViewName), &VirtualValueParameter::staticMetaObject));
    if (m_debugView) {
        connect(m_debugView.data(), qOverload<bool>(&VirtualValueParameter::valueChanged), this,
                &SystemModelFittingsObserver::_orvalinDebugViewChanged);
        m_debugView->subscribe(this, nullptr, 100, 0.0);
    }

    connect(system, &melix::AbstractSystem::connectionChanged, this,
            &SystemModelFittingsObserver::_systemConnectionChanged);
    connect(system, &melix::AbstractSystem::userLevelChanged, this,
            &SystemModelFittingsObserver::_userLevelChanged);
}

// With the debug view on, a mode of true gives a fitting of false at user level 0 and of true at
// level 3. With it off, the fitting equals the mode.
void SystemModelFittingsObserver::_orvalinEnabledChanged(bool value, QDateTime time,
                                                         melix::NexalRequestError error)
{
    Q_UNUSED(time)
    const bool debugView = m_debugView && m_debugView->synchronousGetCachedBoolParam();
    // An internal user with the expert view keeps the full view.
    const bool newFitting = value && (!debugView || m_userLevel != 0);

    if (error.code() < 0) {
        // Code -20 clears a fitting that is set, also in the settings; a code such as -1 leaves it
        // alone.
        if (switchesFittingOff(error.code()) && fitting(OrvalinFitting)) {
            storeFitting(OrvalinFitting, false);
            emit fittingsChanged();
        }
        // A failed read carries no mode: the controller's tree stays as it is.
        return;
    }

    // Stored before the signal goes out, so a receiver that asks for the fitting gets the new one.
    if (newFitting != fitting(OrvalinFitting)) {
        storeFitting(OrvalinFitting, newFitting);
        emit fittingsChanged();
    }

    // Compares the mode itself, not the fitting: switching the debug view can change the fitting
    // but is no reason to rebuild the tree.
    if (value != m_lastAutomaticMode) {
        m_lastAutomaticMode = value;
        adaptTreeWhenWanted();
    }
}

void SystemModelFittingsObserver::adaptTreeWhenWanted()
{
    // The automatic mode changes which parameters the controller offers.
    auto *system = qobject_cast<melix::NexalSystem *>(
        m_pool ? m_pool->system<melix::AbstractSystem>(0) : nullptr);
    if (!system || !system->isConnected())
        return;
    const int autoTreeLevel = system->autoTreeUserlevel();
    // A negative level switches the adaptation off. A level of 2 adapts the tree at user levels 2
    // and above, not at 1.
    if (autoTreeLevel >= 0 && autoTreeLevel <= system->userLevel())
        system->adaptTreeAsync();
}

void SystemModelFittingsObserver::_orvalinDebugViewChanged()
{
    queryAutomaticMode();
}

void SystemModelFittingsObserver::_userLevelChanged(int level)
{
    // Set before the query, whose answer is judged with this level.
    m_userLevel = level;
    queryAutomaticMode();
}

void SystemModelFittingsObserver::_systemConnectionChanged(bool connected,
                                                           melix::NexalRequestError error)
{
    // Losing the connection leaves the last fitting in place.
    if (connected && error.code() >= 0)
        queryAutomaticMode();
}

void SystemModelFittingsObserver::queryAutomaticMode()
{
    if (m_automaticMode)
        m_automaticMode->query();
}
