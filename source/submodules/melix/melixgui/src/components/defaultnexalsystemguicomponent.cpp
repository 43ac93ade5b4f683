/*
 * Creates the NexalSystem that fills slot 0 of the resource pool, builds its tree from an XML file
 * and takes it down again. The setup job creates, registers and loads the system in that order;
 * the close job withdraws it from the pool before deleting it. canExecute() guards both: setup
 * needs an empty slot 0, close an occupied one. setDeviceXmlFile() has to be called before setup
 * to have an effect on that load.
 */
#include "MelixGui/defaultnexalsystemguicomponent.h"

#include "MelixGui/objectclassname.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalsystem.h>

#include <QFile>

namespace melix {

DefaultNexalSystemGuiComponent::DefaultNexalSystemGuiComponent(ResourcePool *pool,
                                                               QObject *parent)
    : GuiComponent(pool, parent)
    , m_deviceXmlFile(QStringLiteral(":/device.xml"))
{
}

DefaultNexalSystemGuiComponent::~DefaultNexalSystemGuiComponent()
{
    // After _close() the pointer is null and this delete does nothing.
    delete m_system.data();
}

bool DefaultNexalSystemGuiComponent::canExecute(const char *job, bool report)
{
    if (isJob(job, jobSetup))
        return canSetup(report);
    if (isJob(job, jobClose))
        return canClose(report);
    return true;
}

bool DefaultNexalSystemGuiComponent::executeJob(const char *job)
{
    if (isJob(job, jobSetup)) {
        _setup();
        return true;
    }
    if (isJob(job, jobClose)) {
        _close();
        return true;
    }
    return false;
}

void DefaultNexalSystemGuiComponent::setDeviceXmlFile(const QString &file)
{
    m_deviceXmlFile = file;
}

NexalSystem *DefaultNexalSystemGuiComponent::system() const
{
    return m_system.data();
}

void DefaultNexalSystemGuiComponent::loadSystemXml(NexalSystem *system)
{
    loadSystemXml(system, m_deviceXmlFile);
}

void DefaultNexalSystemGuiComponent::loadSystemXml(NexalSystem *system, const QString &path)
{
    // An empty path is accepted silently and leaves the system without a tree from a file.
    if (path.isEmpty() || !system)
        return;
    const QString text = QStringLiteral("Cannot open XML file '%1'").arg(path);
    QFile file(path);
    if (!file.exists()) {
        LogMessage(LogMessage::Error)
            .setText(text)
            .setDetails(QStringLiteral("File does not exist"))
            .publish();
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        LogMessage(LogMessage::Error)
            .setText(text)
            .setDetails(QStringLiteral("Nr: '%1', Message: '%2'")
                            .arg(QString::number(int(file.error())), file.errorString()))
            .publish();
        return;
    }
    // The system reports a description that does not build itself.
    system->buildTreeFromXml(file.readAll());
}

bool DefaultNexalSystemGuiComponent::canSetup(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    if (pool->system(0)) {
        if (report)
            pool->logResourceOccupied(QStringLiteral("NexalSystem"), component);
        return false;
    }
    return true;
}

bool DefaultNexalSystemGuiComponent::canClose(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    return pool->checkSystem(component, report, 0);
}

void DefaultNexalSystemGuiComponent::_setup()
{
    m_system = createSystem();
    // The system is registered before its XML is read, so a file that cannot be opened still
    // leaves a system in slot 0.
    pool->setSystem(m_system.data(), 0);
    loadSystemXml(m_system.data());
}

void DefaultNexalSystemGuiComponent::_close()
{
    // Clearing the slot first keeps the pool from holding a pointer to a deleted system.
    pool->setSystem(nullptr, 0);
    delete m_system.data();
    m_system = nullptr;
}

NexalSystem *DefaultNexalSystemGuiComponent::createSystem()
{
    return new NexalSystem();
}

} // namespace melix
