/*
 * Tracks the serial number and label of the laser controller and the product names and labels of
 * the laser heads, and announces changes by signal. Parameter values arrive in the on...Changed
 * slots, which pass them to a few setters; these store the text and emit both the specific signal
 * and the combined identifier. Two sets of names are kept: the current ones, overwritten on
 * disconnect, and the stored ones, which survive it. The constructor loads the stored names from
 * the settings and the destructor writes them back.
 */
#include "WindowComponents/windownameupdater.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/showntext.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>

#include <QSettings>

namespace {

const unsigned int kUpdateIntervalMs = 100;
const double kThreshold = 0.0;

const QString kControllerKey = QStringLiteral("DeviceControlBuild/LaserController");
// The placeholder takes the 1-based head number, so array index 0 is saved under LaserHead1.
const QString kLaserHeadKey = QStringLiteral("DeviceControlBuild/LaserHead%1");

} // namespace

WindowNameUpdater *WindowNameUpdater::instance(melix::ResourcePool *pool)
{
    // Nothing is created here. The result is null without a pool, or when the resource under this
    // id is of another type.
    return pool ? qobject_cast<WindowNameUpdater *>(pool->getResourceAsQObject(resourceId)) : nullptr;
}

WindowNameUpdater::WindowNameUpdater(melix::ResourcePool *pool, QObject *parent)
    : QObject(parent)
    , m_pool(pool)
{
    // Signals carry LaserIndex, and Qt must know the type by name to deliver it through queued
    // connections.
    qRegisterMetaType<LaserIndex>("LaserIndex");

    melix::AbstractSystem *system = pool ? pool->system(0) : nullptr;
    if (system) {
        connect(system, &melix::AbstractSystem::connected, this, &WindowNameUpdater::onConnected);
        connect(system, &melix::AbstractSystem::disconnected, this,
                &WindowNameUpdater::onDisconnected);
    }

    watch(QStringLiteral("serial-number"), &WindowNameUpdater::onLaserControllerSerialChanged);
    watch(QStringLiteral("system-label"), &WindowNameUpdater::onLaserControllerLabelChanged);

    using Slot = void (WindowNameUpdater::*)(QString);
    // The position in both arrays decides the head: entry 0 belongs to laser 1. A Qt slot receives
    // no head number from these signals, hence one slot per head.
    const std::array<Slot, LaserHeadCount> labelSlots = {
        &WindowNameUpdater::onLaserHead1LabelChanged, &WindowNameUpdater::onLaserHead2LabelChanged,
        &WindowNameUpdater::onLaserHead3LabelChanged, &WindowNameUpdater::onLaserHead4LabelChanged};
    const std::array<Slot, LaserHeadCount> productNameSlots = {
        &WindowNameUpdater::onLaserHead1ProductNameChanged,
        &WindowNameUpdater::onLaserHead2ProductNameChanged,
        &WindowNameUpdater::onLaserHead3ProductNameChanged,
        &WindowNameUpdater::onLaserHead4ProductNameChanged};
    for (int i = 0; i < LaserHeadCount; ++i) {
        const int laser = i + 1;
        // The parameters are kept so that onConnected can query them again; entries may be null.
        // At i = 2 the path is "laser3:label".
        m_labelParameters[i] = watch(QStringLiteral("laser%1:label").arg(laser), labelSlots[i]);
        m_productNameParameters[i] =
            watch(QStringLiteral("laser%1:product-name").arg(laser), productNameSlots[i]);
    }

    // The names of the last run; restoring announces nothing.
    QSettings *settings = pool ? pool->mainSettings() : nullptr;
    // Labels are not saved, so until one is reported the identifiers fall back on the restored
    // serial and product names.
    if (settings) {
        m_serial = settings->value(kControllerKey).toString();
        for (int i = 0; i < LaserHeadCount; ++i)
            m_productNames[i] = settings->value(kLaserHeadKey.arg(i + 1)).toString();
    }
    // Starting from the loaded names means that a run in which no device reports writes the same
    // names back.
    m_storedSerial = m_serial;
    m_storedProductNames = m_productNames;
}

WindowNameUpdater::~WindowNameUpdater()
{
    if (!m_pool)
        return;
    QSettings *settings = m_pool->mainSettings();
    if (!settings)
        return;
    // The stored copies are written, not the current names, which a disconnect has overwritten by
    // now if the device went away first.
    settings->setValue(kControllerKey, m_storedSerial);
    for (int i = 0; i < LaserHeadCount; ++i)
        settings->setValue(kLaserHeadKey.arg(i + 1), m_storedProductNames[i]);
}

melix::NexalStringParameter *WindowNameUpdater::watch(const QString &path,
                                                      void (WindowNameUpdater::*slot)(QString))
{
    melix::AbstractSystem *system = m_pool ? m_pool->system(0) : nullptr;
    auto *parameter = melix::findNexalObjectOrFail<melix::NexalStringParameter>(system, path);
    if (!parameter)
        return nullptr;
    // Connected before subscribing, so that a value delivered in response to the subscription
    // reaches the slot.
    connect(parameter, qOverload<QString>(&melix::NexalStringParameter::valueChanged), this, slot);
    parameter->subscribe(this, nullptr, kUpdateIntervalMs, kThreshold);
    return parameter;
}

// Turns a 1-based laser number into an array index: 3 gives 2. Numbers out of range, such as 0,
// give index 0, so they read and write the first head.
int WindowNameUpdater::slotOf(int laser)
{
    return (laser >= 1 && laser <= LaserHeadCount) ? laser - 1 : 0;
}

QString WindowNameUpdater::laserControllerSerial() const
{
    return m_serial;
}

QString WindowNameUpdater::laserControllerLabel() const
{
    return m_label;
}

QString WindowNameUpdater::laserControllerIdentifier() const
{
    // A label takes precedence; the serial number stands in while the label is empty.
    return m_label.isEmpty() ? m_serial : m_label;
}

QString WindowNameUpdater::laserHeadIdentifier(LaserIndex laser) const
{
    const int i = slotOf(laser.value());
    return m_labels[i].isEmpty() ? m_productNames[i] : m_labels[i];
}

QString WindowNameUpdater::laserHeadProductName(LaserIndex laser) const
{
    return m_productNames[slotOf(laser.value())];
}

QString WindowNameUpdater::laserHeadLabel(LaserIndex laser) const
{
    return m_labels[slotOf(laser.value())];
}

void WindowNameUpdater::onConnected()
{
    // Asks for fresh values after a connect, since onDisconnected has overwritten the names. The
    // answers come back through the slots connected in watch().
    for (const auto &parameter : m_productNameParameters) {
        if (parameter)
            parameter->query();
    }
    for (const auto &parameter : m_labelParameters) {
        if (parameter)
            parameter->query();
    }
}

void WindowNameUpdater::onDisconnected()
{
    // While this is set, the setters leave the stored copies alone. If "A12" was the last serial,
    // m_serial is overwritten here but "A12" is still what the destructor saves. It must be reset
    // afterwards, or later reports would not be saved.
    m_clearing = true;
    setSerial(QString());
    setLabel(QString());
    for (int laser = 1; laser <= LaserHeadCount; ++laser)
        setLaserHeadProductName(laser, QString());
    for (int laser = 1; laser <= LaserHeadCount; ++laser)
        setLaserHeadLabel(laser, QString());
    m_clearing = false;
}

void WindowNameUpdater::setSerial(const QString &serial)
{
    // The text is converted before it is stored, so the signals, the getters and the settings
    // share the same form.
    m_serial = melix::shownText(serial);
    if (!m_clearing)
        m_storedSerial = m_serial;
    emit laserControllerSerialChanged(m_serial);
    // Emitted even when a label hides the serial and the identifier is therefore unchanged.
    // Listeners must accept repeats.
    emit laserControllerIdentifierChanged(laserControllerIdentifier());
}

void WindowNameUpdater::setLabel(const QString &label)
{
    m_label = melix::shownText(label);
    // The member is set before either signal, so a listener that calls a getter sees the new
    // label.
    emit laserControllerLabelChanged(m_label);
    emit laserControllerIdentifierChanged(laserControllerIdentifier());
}

void WindowNameUpdater::setLaserHeadLabel(int laser, const QString &label)
{
    const int i = slotOf(laser);
    m_labels[i] = melix::shownText(label);
    // The number is rebuilt from the index, so listeners are told which head was written even if
    // the argument was out of range.
    emit laserHeadLabelChanged(LaserIndex(i + 1), m_labels[i]);
    emit laserHeadIdentifierChanged(LaserIndex(i + 1), laserHeadIdentifier(i + 1));
}

void WindowNameUpdater::setLaserHeadProductName(int laser, const QString &productName)
{
    const int i = slotOf(laser);
    m_productNames[i] = melix::shownText(productName);
    // Product names are saved between runs, so clearing them on disconnect must not reach the
    // stored copy.
    if (!m_clearing)
        m_storedProductNames[i] = m_productNames[i];
    emit laserHeadProductNameChanged(LaserIndex(i + 1), m_productNames[i]);
    emit laserHeadIdentifierChanged(LaserIndex(i + 1), laserHeadIdentifier(i + 1));
}

void WindowNameUpdater::onLaserControllerSerialChanged(QString newSerial)
{
    setSerial(newSerial);
}

void WindowNameUpdater::onLaserControllerLabelChanged(QString newLabel)
{
    setLabel(newLabel);
}

void WindowNameUpdater::onLaserHead1LabelChanged(QString newLabel)
{
    setLaserHeadLabel(1, newLabel);
}

void WindowNameUpdater::onLaserHead2LabelChanged(QString newLabel)
{
    setLaserHeadLabel(2, newLabel);
}

void WindowNameUpdater::onLaserHead3LabelChanged(QString newLabel)
{
    setLaserHeadLabel(3, newLabel);
}

void WindowNameUpdater::onLaserHead4LabelChanged(QString newLabel)
{
    setLaserHeadLabel(4, newLabel);
}

void WindowNameUpdater::onLaserHead1ProductNameChanged(QString newLabel)
{
    setLaserHeadProductName(1, newLabel);
}

void WindowNameUpdater::onLaserHead2ProductNameChanged(QString newLabel)
{
    setLaserHeadProductName(2, newLabel);
}

void WindowNameUpdater::onLaserHead3ProductNameChanged(QString newLabel)
{
    setLaserHeadProductName(3, newLabel);
}

void WindowNameUpdater::onLaserHead4ProductNameChanged(QString newLabel)
{
    setLaserHeadProductName(4, newLabel);
}
