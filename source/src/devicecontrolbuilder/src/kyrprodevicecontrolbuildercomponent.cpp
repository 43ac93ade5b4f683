/*
 * Supplies the device-specific parts of the control builder: the current system model, the main
 * window title, the laser head identifiers and the channel list for the WYN. build takes the model
 * from the connected controller or, without a connection, from the caller's string. initialize
 * creates the updater whose signal keeps the window title current, and the head identifiers are
 * empty until it has run.
 */
#include "DeviceControlBuilder/kyrprodevicecontrolbuildercomponent.h"

#include "DeviceControlBuilder/channellists.h"
#include "DeviceControlBuilder/lasermodel.h"

#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalsystem.h>
#include <WindowComponents/windownameupdater.h>

#include <QMap>
#include <QTabWidget>

namespace {

// Inserts entry right behind the first entry whose value equals after.
void insertBehind(QList<ChannelEntry> &list, const QVariant &after, const ChannelEntry &entry)
{
    // If no entry has the value, the list stays unchanged, so a reading is never listed without
    // the setting it belongs to.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).value == after) {
            list.insert(i + 1, entry);
            return;
        }
    }
}

} // namespace

KYRProDeviceControlBuilderComponent::KYRProDeviceControlBuilderComponent(melix::ResourcePool *pool,
                                                                         QObject *parent)
    : melix::BaseDeviceControlBuilder(pool, parent)
{
}

KYRProDeviceControlBuilderComponent::~KYRProDeviceControlBuilderComponent() = default;

KYRProDeviceControlBuilderComponent *
KYRProDeviceControlBuilderComponent::instance(melix::ResourcePool *pool)
{
    if (!pool)
        return nullptr;
    return pool->getResourceAsQObjectCastOrFail<KYRProDeviceControlBuilderComponent>(resourceId);
}

bool KYRProDeviceControlBuilderComponent::build(QWidget *area, QString systemModel)
{
    Q_UNUSED(area)
    QString modelString = systemModel;
    // Level 3 applies when no system is connected; a connected one supplies its own.
    int userLevel = 3;
    melix::AbstractSystem *system = pool ? pool->system(0) : nullptr;
    if (system && system->isConnected()) {
        userLevel = system->userLevel();
        // Once connected, the caller's string no longer counts. If the parameter is missing or the
        // read ends with a negative error code, the model is built from an empty string.
        modelString.clear();
        if (m_systemModelParameter) {
            melix::NexalRequestError error;
            const QString value = m_systemModelParameter->synchronousGetStringParam(&error);
            if (error.code() >= 0)
                modelString = value;
        }
    }
    m_currentModel = SystemModel(modelString, QMap<int, bool>(), userLevel);
    return true;
}

void KYRProDeviceControlBuilderComponent::initialize()
{
    m_windowNameUpdater = new WindowNameUpdater(pool.data(), this);
    connect(m_windowNameUpdater.data(), &WindowNameUpdater::laserControllerIdentifierChanged, this,
            &KYRProDeviceControlBuilderComponent::updateMainWindowTitle);
}

QString KYRProDeviceControlBuilderComponent::laserHeadIdentifier(int laser) const
{
    if (!m_windowNameUpdater)
        return QString();
    return m_windowNameUpdater->laserHeadIdentifier(LaserIndex(laser));
}

QTabWidget *KYRProDeviceControlBuilderComponent::createLaserTabWidget(const LaserModel &laser)
{
    Q_UNUSED(laser)
    return new QTabWidget();
}

QString KYRProDeviceControlBuilderComponent::mainWindowTitle(const QString &identifier)
{
    QString title = QStringLiteral("melix-kyrpro ");
    // An identifier "ABC" gives "melix-kyrpro - ABC"; without one the title ends after the program
    // name and a space.
    if (!identifier.isEmpty())
        title += QStringLiteral("- ") + identifier;
    return title;
}

void KYRProDeviceControlBuilderComponent::updateMainWindowTitle(const QString &identifier)
{
    if (QWidget *mainWindow = pool ? pool->mainWindow() : nullptr)
        mainWindow->setWindowTitle(mainWindowTitle(identifier));
}

// Takes the output channels and adds the measured value right behind each matching set value. A
// diode laser with DFB and WYN but neither OPO nor EOM gets 51, 56, 57, 78, 79, 20 and 21.
QList<ChannelEntry> KYRProDeviceControlBuilderComponent::wynChannelList(const LaserModel &laser)
{
    QList<ChannelEntry> channels = laser.hasFeature(LaserModel::OptionOpo)
                                       ? outputChannels(laser, {51, 150, 151})
                                       : outputChannels(laser, {});
    insertBehind(channels, QVariant(78), ChannelEntry(QStringLiteral("WYN Wavelength"), 79, QStringLiteral("nm")));
    insertBehind(channels, QVariant(56), ChannelEntry(QStringLiteral("TC Temperature"), 57, QStringLiteral("K")));
    return channels;
}
