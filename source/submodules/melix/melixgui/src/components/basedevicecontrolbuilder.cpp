/*
 * Builds the device-control user interface for the system model that the device reports, inside a
 * widget taken from the resource pool. _setup() subscribes to the model parameter, then either
 * queries it on a live connection or builds at once from the model stored last. Later answers
 * arrive in _systemModelSlot(), which builds again when the model differs from m_systemModel and
 * stores it after a successful build. A reconnect triggers a new query, so a change of device is
 * noticed.
 */
#include "MelixGui/basedevicecontrolbuilder.h"

#include "MelixGui/objectclassname.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/systemidentity.h>

#include <QSettings>

namespace melix {

namespace {

// The pool resource that holds the device-control area.
constexpr int DeviceControlAreaResource = 3;
// Identity kind of "system-model".
constexpr int SystemModelIdentityKind = 3;

// Stands in for the parameter's full name while the lookup finds none, so canSetup() has a
// readable name to check and report.
const QString SystemModelNotFound = QStringLiteral("<SYSTEM-MODEL-NOTFOUND>");

} // namespace

BaseDeviceControlBuilder::BaseDeviceControlBuilder(ResourcePool *pool, QObject *parent)
    : GuiComponent(pool, parent)
    , m_systemModelParameterName(SystemModelNotFound)
{
}

BaseDeviceControlBuilder::~BaseDeviceControlBuilder() = default;

// Jobs other than setup meet no objection here, but executeJob() returns false for them to say
// that it did not handle them.
bool BaseDeviceControlBuilder::canExecute(const char *job, bool report)
{
    if (isJob(job, jobSetup))
        return canSetup(report);
    return true;
}

bool BaseDeviceControlBuilder::executeJob(const char *job)
{
    if (isJob(job, jobSetup)) {
        _setup();
        return true;
    }
    return false;
}

// Hook that _setup() calls after subscribing and before the first query or build; it does nothing
// here.
void BaseDeviceControlBuilder::initialize() {}

bool BaseDeviceControlBuilder::canSetup(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;

    // Reset first, so that a repeated check does not keep the name found in an earlier one.
    m_systemModelParameterName = SystemModelNotFound;
    if (NexalParameter *parameter = findSystemIdentityParameter(
            SystemModelIdentityKind, qobject_cast<NexalObject *>(pool->system<QObject>(0)), true))
        m_systemModelParameterName = parameter->fullName();

    // The three checks run one by one rather than in one && chain, so a report can cover all that
    // is missing and not just the first item.
    const bool parameter =
        pool->checkNexalObject<NexalStringParameter>(m_systemModelParameterName, component, report, 0);
    const bool area = pool->checkResourceAs<QWidget>(DeviceControlAreaResource, component, report);
    const bool system = pool->checkSystem(component, report, 0);
    return parameter && area && system;
}

void BaseDeviceControlBuilder::_setup()
{
    m_deviceControlArea = pool->getResourceAsQObjectCastOrFail<QWidget>(DeviceControlAreaResource);
    if (!m_deviceControlArea) {
        publishAssertCondition(QStringLiteral("_device_control_area"), __LINE__,
                               QStringLiteral("melix::BaseDeviceControlBuilder::_setup"),
                               QStringLiteral(__FILE__));
        return;
    }
    setStyleSheetRole(m_deviceControlArea, StyleSheetRole::TransparentWidget);

    AbstractSystem *system = pool->system(0);
    if (system)
        connect(system, &AbstractSystem::connectedToggled, this,
                &BaseDeviceControlBuilder::_nexalSystemConnectionToggled, Qt::UniqueConnection);

    m_systemModelParameter = qobject_cast<NexalStringParameter *>(
        findSystemIdentityParameter(SystemModelIdentityKind, system, true));
    if (!m_systemModelParameter) {
        publishAssertCondition(QStringLiteral("_system_model_parameter"), __LINE__,
                               QStringLiteral("melix::BaseDeviceControlBuilder::_setup"),
                               QStringLiteral(__FILE__));
        return;
    }

    // valueChanged is overloaded, and qOverload picks the signature that _systemModelSlot()
    // matches. Qt::UniqueConnection keeps a second setup from calling the slot twice per answer.
    connect(m_systemModelParameter.data(),
            qOverload<QString, QDateTime, melix::NexalRequestError,
                      melix::NexalParameterRequestType>(&NexalStringParameter::valueChanged),
            this, &BaseDeviceControlBuilder::_systemModelSlot, Qt::UniqueConnection);
    m_systemModelParameter->subscribe(this, nullptr, 100, 0.0);

    initialize();

    // With a live connection nothing is built yet: the answer to the query reaches
    // _systemModelSlot() and builds from there.
    if (system && system->isConnected()) {
        m_systemModelParameter->query();
        return;
    }
    QSettings *settings = pool->mainSettings();
    const QString lastModel =
        settings ? settings->value(SettingsKeys::DeviceControlBuildLastModel).toString() : QString();
    // Offline, the stored model is built; without settings or a stored value it is an empty text.
    // Remembering it saves work later: after an offline build for "A", a device that answers "A"
    // changes nothing, while "B" causes a new build and is stored.
    build(m_deviceControlArea.data(), lastModel);
    m_systemModel = lastModel;
}

void BaseDeviceControlBuilder::_logSystemModelError(QDateTime, melix::NexalRequestError)
{
    LogMessage(LogMessage::Error)
        .setText(QStringLiteral(
            "Cannot get system-model parameter to build device control user interface"))
        .publish();
}

// Builds the current model again, bypassing the comparison in _systemModelSlot(), and leaves the
// stored last model alone.
bool BaseDeviceControlBuilder::rebuild()
{
    return build(m_deviceControlArea.data(), m_systemModel);
}

void BaseDeviceControlBuilder::_nexalSystemConnectionToggled(bool connected)
{
    // A disconnect is ignored, so the interface that was built stays in place.
    if (connected && m_systemModelParameter)
        m_systemModelParameter->query();
}

void BaseDeviceControlBuilder::_systemModelSlot(QString value, QDateTime timestamp,
                                                melix::NexalRequestError error)
{
    // Negative codes are failures. The value is then not used, and both the interface and
    // m_systemModel stay as they were.
    if (error.code() < 0) {
        _logSystemModelError(timestamp, error);
        return;
    }
    if (value == m_systemModel)
        return;
    // Set before build(), so that code running inside it already sees the new model. The setting
    // follows after success, which keeps a model that could not be built from being used at the
    // next offline start.
    m_systemModel = value;
    if (build(m_deviceControlArea.data(), value)) {
        if (QSettings *settings = pool ? pool->mainSettings() : nullptr)
            settings->setValue(SettingsKeys::DeviceControlBuildLastModel, value);
    }
}

} // namespace melix
