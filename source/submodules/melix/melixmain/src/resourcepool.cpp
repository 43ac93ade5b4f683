/*
 * Holds the objects that the parts of the program share: main window, integration handler, two
 * settings objects, systems by index and free resources by id. The accessors follow a pattern: a
 * plain getter may return null, an OrFail getter publishes a failed condition first, and a check
 * method returns a bool and logs an error when asked to report. The first pool created also serves
 * as the process-wide instance.
 */
#include "MelixMain/resourcepool.h"

namespace melix {

namespace {

// The process-wide pool: the first one created while none lives.
QPointer<ResourcePool> &processPool()
{
    // The local static is built on first use, whatever the order of other static objects. As a
    // QPointer it turns null when the pool is destroyed, which frees the place for the next pool
    // created.
    static QPointer<ResourcePool> pool;
    return pool;
}

// The report of a failing OrFail accessor, with the fixed function text of the
// accessor and the location of the check.
void publishFailedCondition(const char *condition, int line, const char *function)
{
    // The line is handed in because __LINE__ written here would give this place rather than the
    // failed check. __FILE__ can stay here, as the accessors live in the same file.
    publishAssertCondition(QString::fromLatin1(condition), line, QString::fromLatin1(function),
                           QStringLiteral(__FILE__));
}

// Marks the report as internal, so the errors of the check and log methods below carry the same
// flag.
void publishError(const QString &text, const QString &details)
{
    LogMessage(LogMessage::Error).setInternal(true).setText(text).setDetails(details).publish();
}

} // namespace

// A pool created while another holds the place does not displace it. Nor does it move up later: if
// the first pool dies, instance() returns null until a further pool is constructed.
ResourcePool::ResourcePool(QObject *parent)
    : QObject(parent)
{
    if (processPool().isNull())
        processPool() = this;
}

ResourcePool::~ResourcePool() = default;

ResourcePool *ResourcePool::instance()
{
    return processPool().data();
}

// ---- main window ----

void ResourcePool::setMainWindow(QWidget *mainWindow)
{
    _mainwindow = mainWindow;
}

QWidget *ResourcePool::mainWindow() const
{
    return _mainwindow.data();
}

// Publishes the failed condition but still returns the pointer, so if publishing returns, the
// caller receives null.
QWidget *ResourcePool::mainWindowOrFail() const
{
    if (_mainwindow.isNull())
        publishFailedCondition("!_mainwindow.isNull()", __LINE__,
                               "melix::ResourcePool::mainWindowOrFail");
    return _mainwindow.data();
}

bool ResourcePool::checkMainWindow(const QString &component, bool report) const
{
    if (!_mainwindow.isNull())
        return true;
    if (report)
        logResourceNotAvailable(QStringLiteral("MainWindow"), component);
    return false;
}

// ---- integration handler ----

void ResourcePool::setIntegrationHandlerObject(QObject *handler)
{
    _integration_handler = handler;
}

// The function text in the report is "integrationHandlerOrFail", without "Object"; search for that
// name when tracing a message back to this check.
QObject *ResourcePool::integrationHandlerObjectOrFail() const
{
    if (_integration_handler.isNull())
        publishFailedCondition("!_integration_handler.isNull()", __LINE__,
                               "melix::ResourcePool::integrationHandlerOrFail");
    return _integration_handler.data();
}

bool ResourcePool::checkIntegrationHandler(const QString &component, bool report) const
{
    if (!_integration_handler.isNull())
        return true;
    if (report)
        logResourceNotAvailable(QStringLiteral("IntegrationHandler"), component);
    return false;
}

// ---- main settings ----

void ResourcePool::setMainSettings(QSettings *settings)
{
    _main_settings = settings;
}

QSettings *ResourcePool::mainSettings() const
{
    return _main_settings.data();
}

QSettings *ResourcePool::mainSettingsOrFail() const
{
    if (_main_settings.isNull())
        publishFailedCondition("!_main_settings.isNull()", __LINE__,
                               "melix::ResourcePool::mainSettingsOrFail");
    return _main_settings.data();
}

bool ResourcePool::checkMainSettings(const QString &component, bool report) const
{
    if (!_main_settings.isNull())
        return true;
    if (report)
        logResourceNotAvailable(QStringLiteral("MainSettings"), component);
    return false;
}

// ---- product settings ----

void ResourcePool::setProductSettings(QSettings *settings)
{
    _product_settings = settings;
}

QSettings *ResourcePool::productSettings() const
{
    return _product_settings.data();
}

QSettings *ResourcePool::productSettingsOrFail() const
{
    if (_product_settings.isNull())
        publishFailedCondition("!_product_settings.isNull()", __LINE__,
                               "melix::ResourcePool::productSettingsOrFail");
    return _product_settings.data();
}

bool ResourcePool::checkProductSettings(const QString &component, bool report) const
{
    if (!_product_settings.isNull())
        return true;
    if (report)
        logResourceNotAvailable(QStringLiteral("ProductSettings"), component);
    return false;
}

// Tells two failures apart: no product settings at all, and settings that lack the key. The first
// must be ruled out before contains() is called through the pointer.
bool ResourcePool::checkProductSettingsKey(const QString &key, const QString &component,
                                           bool report) const
{
    // Stands in for the component name when the settings themselves are missing, so that the key
    // is not lost from the report. Key "a/b" and component "X" give "ResourcePool checking
    // ProductSettings Key(a/b) for component(X)".
    const QString sentence =
        QStringLiteral("ResourcePool checking ProductSettings Key(%1) for component(%2)")
            .arg(key, component);
    if (_product_settings.isNull()) {
        if (report)
            logResourceNotAvailable(QStringLiteral("ProductSettings"), sentence);
        return false;
    }
    if (_product_settings->contains(key))
        return true;
    if (report)
        publishError(QStringLiteral("Key not found in ProductSettings"),
                     QStringLiteral("Key-Name: %1, Component: '%2'").arg(key, component));
    return false;
}

// ---- systems ----

void ResourcePool::setSystemObject(QObject *system, int index)
{
    // Replaces an earlier system at the same index. A null system still creates an entry, so
    // contains(index) alone does not prove that a system is there.
    _systems.insert(index, QPointer<QObject>(system));
}

// Returns null both for an index that was not set and for a system that has since been deleted,
// because value() supplies an empty QPointer for a missing key.
QObject *ResourcePool::systemObject(int index) const
{
    return _systems.value(index).data();
}

// Checks two conditions so the report shows the cause: a deleted system fails just the second one,
// while an index without an entry fails both.
QObject *ResourcePool::systemObjectOrFail(int index) const
{
    if (!_systems.contains(index))
        publishFailedCondition("_systems.contains(index)", __LINE__,
                               "melix::ResourcePool::systemOrFail");
    QObject *sys = _systems.value(index).data();
    if (!sys)
        publishFailedCondition("sys", __LINE__, "melix::ResourcePool::systemOrFail");
    return sys;
}

bool ResourcePool::checkSystem(const QString &component, bool report, int index) const
{
    if (systemObject(index))
        return true;
    if (report)
        logResourceNotAvailable(QStringLiteral("NexalSystem(%1)").arg(index), component);
    return false;
}

// ---- resources ----

void ResourcePool::setResource(const QVariant &value, int id)
{
    // An existing value under the same id is replaced without a message.
    _resources.insert(id, value);
}

void ResourcePool::addResource(QObject *object, int id)
{
    // Stored as QObject * so that getResourceAsQObject() can take it out again. The variant holds
    // a bare address that is not cleared on deletion, unlike the systems above, so the object must
    // outlive its use through the pool.
    setResource(QVariant::fromValue<QObject *>(object), id);
}

void ResourcePool::addPointerResource(void *pointer, int id)
{
    // A void pointer does not convert to QObject *, so getResourceAsQObject() returns null for
    // such an entry and checkResourceAsType() treats it as a wrong type.
    setResource(QVariant::fromValue<void *>(pointer), id);
}

bool ResourcePool::hasResource(int resource_id) const
{
    return _resources.contains(resource_id);
}

// An unknown id gives an invalid QVariant. Use hasResource() to tell that from an invalid value
// stored on purpose.
QVariant ResourcePool::getResource(int id) const
{
    return _resources.value(id);
}

QVariant ResourcePool::getResourceOrFail(int resource_id) const
{
    if (!hasResource(resource_id))
        publishFailedCondition("hasResource(resource_id)", __LINE__,
                               "melix::ResourcePool::getResourceOrFail");
    return getResource(resource_id);
}

// Null can mean an unknown id, a value that is no QObject pointer, or a stored null pointer.
QObject *ResourcePool::getResourceAsQObject(int id) const
{
    return qvariant_cast<QObject *>(getResource(id));
}

bool ResourcePool::checkResourceAsType(const QMetaObject &type, int id, const QString &component,
                                       bool report) const
{
    QObject *object = getResourceAsQObject(id);
    // QMetaObject::cast() accepts derived classes too: a QLabel passes where QWidget is expected.
    if (object && type.cast(object))
        return true;
    if (!report)
        return false;
    // Separates the reasons for the failure: no entry under the id, an object of another class,
    // whose class name can be given, and a value that yields no object, for which there is no
    // received type to name.
    if (!hasResource(id)) {
        logResourceNotAvailable(QStringLiteral("ID %1").arg(id), component);
    } else if (object) {
        publishError(QStringLiteral("Resource has wrong type"),
                     QStringLiteral("Resource: %1, Component: '%2', Expected-Type: '%3', "
                                    "Received-Type: '%4'")
                         .arg(QString::number(id), component,
                              QString::fromLatin1(type.className()),
                              QString::fromLatin1(object->metaObject()->className())));
    } else {
        publishError(QStringLiteral("Resource has wrong type"),
                     QStringLiteral("Resource: %1, Component: '%2', Expected-Type: '%3'")
                         .arg(QString::number(id), component,
                              QString::fromLatin1(type.className())));
    }
    return false;
}

// ---- flags ----

void ResourcePool::setInternalMode(bool internalMode)
{
    _internal_mode = internalMode;
}

void ResourcePool::setDetachedDialogs(bool detachedDialogs)
{
    _detached_dialogs = detachedDialogs;
}

// ---- log operations ----

bool ResourcePool::checkResourcePointer(const void *pointer, const QString &component, bool report)
{
    if (pointer)
        return true;
    if (report)
        publishError(QStringLiteral("Resource pointer invalid"),
                     QStringLiteral("Component: '%1'").arg(component));
    return false;
}

void ResourcePool::logResourceNotAvailable(const QString &resource, const QString &component) const
{
    publishError(QStringLiteral("Resource not available"),
                 QStringLiteral("Resource: %1, Component: '%2'").arg(resource, component));
}

void ResourcePool::logResourceOccupied(const QString &resource, const QString &component) const
{
    publishError(QStringLiteral("Resource is already occupied"),
                 QStringLiteral("Resource: %1, Component: '%2'").arg(resource, component));
}

void ResourcePool::logNexalObjectNotFound(const QString &path, int index, const char *typeName,
                                          const QString &component) const
{
    publishError(QStringLiteral("NexalObject not found (or cast failed)"),
                 QStringLiteral("Object-Name: '%1', NexalSystemIndex: '%2', Expected-Type: '%3', "
                                "Component: '%4'")
                     .arg(path, QString::number(index), QString::fromLatin1(typeName),
                          component));
}

// Makes a component text that also names the object being checked, in the same form as the
// sentence in checkProductSettingsKey().
QString ResourcePool::nexalObjectCheckSentence(const QString &path, const QString &component)
{
    return QStringLiteral("ResourcePool checking NexalObject(%1) for component(%2)")
        .arg(path, component);
}

} // namespace melix
