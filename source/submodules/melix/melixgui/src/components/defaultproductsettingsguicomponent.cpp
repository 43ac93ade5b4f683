/*
 * Opens the product INI file during the setup job, hands it to the resource pool as the product
 * settings and takes the application name from it. canExecute() verifies the pool, the free place
 * for product settings and the file's existence; _setup() relies on that and tests nothing itself.
 */
#include "MelixGui/defaultproductsettingsguicomponent.h"

#include "MelixGui/objectclassname.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/resourcepool.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

namespace melix {

DefaultProductSettingsGuiComponent::DefaultProductSettingsGuiComponent(ResourcePool *pool,
                                                                       QObject *parent)
    : GuiComponent(pool, parent)
    , m_productSettingsFile(QStringLiteral(":/product.ini"))
{
}

DefaultProductSettingsGuiComponent::~DefaultProductSettingsGuiComponent() = default;

bool DefaultProductSettingsGuiComponent::canExecute(const char *job, bool report)
{
    if (isJob(job, jobSetup))
        return canSetup(report);
    return true;
}

bool DefaultProductSettingsGuiComponent::executeJob(const char *job)
{
    if (isJob(job, jobSetup)) {
        _setup();
        return true;
    }
    return false;
}

void DefaultProductSettingsGuiComponent::_setup()
{
    // The component is the parent, so the settings object is deleted with it.
    auto *settings = new QSettings(m_productSettingsFile, QSettings::IniFormat, this);
    pool->setProductSettings(settings);
    // If the key is missing, value() gives an invalid variant and the name passed on is empty.
    QCoreApplication::setApplicationName(
        settings->value(QStringLiteral("ProductFullName")).toString());
}

bool DefaultProductSettingsGuiComponent::canSetup(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    // An occupied place does not end the method at once, so that and a missing file can both be
    // reported in one call.
    bool result = true;
    if (pool->productSettings()) {
        if (report)
            pool->logResourceOccupied(QStringLiteral("ProductSettings"), component);
        result = false;
    }
    if (!QFile::exists(m_productSettingsFile)) {
        if (report)
            LogMessage(LogMessage::Error)
                .setInternal(true)
                .setText(QStringLiteral("File does not exist"))
                .setDetails(QStringLiteral("File: %1, Component: '%2'")
                                .arg(m_productSettingsFile, component))
                .publish();
        return false;
    }
    return result;
}

} // namespace melix
