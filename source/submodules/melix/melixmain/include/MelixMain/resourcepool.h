#ifndef MELIXMAIN_RESOURCEPOOL_H
#define MELIXMAIN_RESOURCEPOOL_H

#include "MelixMain/logmessage.h"

#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <cstddef>
#include <type_traits>

namespace melix {

// Types of the libraries above this one. The pool keeps them as guarded QObject
// pointers; the typed accessors below are templates, so the casts are made
// where the caller sees the full class.
class AbstractSystem;
class MelixObjectIntegrationHandler;

// The process-wide registry through which components, windows, dialogs and
// widgets find the objects they share: the main window, the integration
// handler, the main and product settings, the device systems by index, and any
// further value under an integer resource id. The pool owns none of them.
//
// Accessors whose names end in OrFail publish an internal Fatal Error record
// "AssertCondition='<condition>'" when what they return is missing. The check
// operations publish their Error record only when report is set.
//
// The device-object lookups (nexalObject, nexalObjectOrFail, checkNexalObject
// and the free melix::findNexalObjectOrFail) are defined in
// MelixMain/nexalobjectlookup.h, which code using them includes.
class ResourcePool : public QObject
{
    Q_OBJECT
public:
    // Becomes the process-wide pool when no live one exists.
    explicit ResourcePool(QObject *parent = nullptr);
    ~ResourcePool() override;

    // The process-wide pool; null before the first pool and after it is gone.
    static ResourcePool *instance();

    // ---- main window ----
    void setMainWindow(QWidget *mainWindow);
    QWidget *mainWindow() const;
    QWidget *mainWindowOrFail() const;
    bool checkMainWindow(const QString &component, bool report) const;

    // ---- integration handler ----
    template <typename H>
    void setIntegrationHandler(H *handler)
    {
        static_assert(std::is_base_of<MelixObjectIntegrationHandler, H>::value,
                      "the integration handler slot takes a MelixObjectIntegrationHandler");
        setIntegrationHandlerObject(handler);
    }
    void setIntegrationHandler(std::nullptr_t) { setIntegrationHandlerObject(nullptr); }
    template <typename H = MelixObjectIntegrationHandler>
    H *integrationHandler() const
    {
        static_assert(readableAs<H, MelixObjectIntegrationHandler>(),
                      "the integration handler is read as its own class or a base of it");
        return static_cast<H *>(_integration_handler.data());
    }
    template <typename H = MelixObjectIntegrationHandler>
    H *integrationHandlerOrFail() const
    {
        static_assert(readableAs<H, MelixObjectIntegrationHandler>(),
                      "the integration handler is read as its own class or a base of it");
        return static_cast<H *>(integrationHandlerObjectOrFail());
    }
    bool checkIntegrationHandler(const QString &component, bool report) const;

    // ---- main (per-user) settings ----
    void setMainSettings(QSettings *settings);
    QSettings *mainSettings() const;
    QSettings *mainSettingsOrFail() const;
    bool checkMainSettings(const QString &component, bool report) const;

    // ---- product settings (read-only) ----
    void setProductSettings(QSettings *settings);
    QSettings *productSettings() const;
    QSettings *productSettingsOrFail() const;
    bool checkProductSettings(const QString &component, bool report) const;
    bool checkProductSettingsKey(const QString &key, const QString &component, bool report) const;

    // ---- device systems by index ----
    // An index stays registered when its system is destroyed or null is stored.
    template <typename S>
    void setSystem(S *system, int index = 0)
    {
        static_assert(std::is_base_of<AbstractSystem, S>::value,
                      "the system slots take an AbstractSystem");
        setSystemObject(system, index);
    }
    void setSystem(std::nullptr_t, int index = 0) { setSystemObject(nullptr, index); }
    template <typename S = AbstractSystem>
    S *system(int index = 0) const
    {
        static_assert(readableAs<S, AbstractSystem>(),
                      "a system is read as AbstractSystem or a base of it");
        return static_cast<S *>(systemObject(index));
    }
    // Publishes one record when the index is not registered and one when its
    // system is not live (both for an index never set).
    template <typename S = AbstractSystem>
    S *systemOrFail(int index = 0) const
    {
        static_assert(readableAs<S, AbstractSystem>(),
                      "a system is read as AbstractSystem or a base of it");
        return static_cast<S *>(systemObjectOrFail(index));
    }
    bool checkSystem(const QString &component, bool report, int index = 0) const;

    // ---- resources by id ----
    void setResource(const QVariant &value, int id);
    // Stores the pointer as a QVariant of meta-type QObject*.
    void addResource(QObject *object, int id);
    // Stores the pointer as a QVariant of meta-type void*.
    void addPointerResource(void *pointer, int id);
    bool hasResource(int resource_id) const;
    // An invalid QVariant when the id is not registered.
    QVariant getResource(int id) const;
    QVariant getResourceOrFail(int id) const;
    // The object a resource points to (as qvariant_cast<QObject*> finds it), or null.
    QObject *getResourceAsQObject(int id) const;
    template <typename T>
    T *getResourceAsQObjectCastOrFail(int id) const
    {
        T *casted_obj = qobject_cast<T *>(getResourceAsQObject(id));
        if (!casted_obj)
            publishAssertCondition(
                QStringLiteral("casted_obj"), __LINE__,
                QStringLiteral("melix::ResourcePool::getResourceAsQObjectCastOrFail"),
                QStringLiteral(__FILE__));
        return casted_obj;
    }
    // The value as T (as qvariant_cast<T> converts it); a default T otherwise.
    template <typename T>
    T getResourceAs(int id) const
    {
        return qvariant_cast<T>(getResource(id));
    }
    // True when the resource is an object of class T (or derived from it).
    template <typename T>
    bool checkResourceAs(int id, const QString &component, bool report) const
    {
        return checkResourceAsType(T::staticMetaObject, id, component, report);
    }

    // ---- application-wide flags ----
    bool internalMode() const { return _internal_mode; }
    void setInternalMode(bool internalMode);
    bool detachedDialogs() const { return _detached_dialogs; }
    void setDetachedDialogs(bool detachedDialogs);

    // ---- log operations for components that check their own preconditions ----
    // False (and, when report is set, a "Resource pointer invalid" record) for null.
    static bool checkResourcePointer(const void *pointer, const QString &component, bool report);
    void logResourceNotAvailable(const QString &resource, const QString &component) const;
    void logResourceOccupied(const QString &resource, const QString &component) const;

    // ---- device objects below a system (MelixMain/nexalobjectlookup.h) ----
    // Null when the system or the object is missing; publishes nothing.
    template <typename T>
    T *nexalObject(const QString &path, int index = 0) const;
    // findNexalObjectOrFail below systemOrFail of the index.
    template <typename T>
    T *nexalObjectOrFail(const QString &path, int index = 0) const;
    // Precondition check of a component that will use the object.
    template <typename T>
    bool checkNexalObject(const QString &path, const QString &component, bool report,
                          int index = 0) const;

private:
    // Whether a slot holding a Stored may be read as a Wanted (QObject needs no
    // complete Stored class).
    template <typename Wanted, typename Stored>
    static constexpr bool readableAs()
    {
        return std::disjunction<std::is_same<Wanted, QObject>,
                                std::is_base_of<Wanted, Stored>>::value;
    }

    void setIntegrationHandlerObject(QObject *handler);
    QObject *integrationHandlerObjectOrFail() const;
    void setSystemObject(QObject *system, int index);
    QObject *systemObject(int index) const;
    QObject *systemObjectOrFail(int index) const;
    bool checkResourceAsType(const QMetaObject &type, int id, const QString &component,
                             bool report) const;
    void logNexalObjectNotFound(const QString &path, int index, const char *typeName,
                                const QString &component) const;
    static QString nexalObjectCheckSentence(const QString &path, const QString &component);

    QPointer<QWidget> _mainwindow;
    QPointer<QObject> _integration_handler;
    QPointer<QSettings> _main_settings;
    QPointer<QSettings> _product_settings;
    QMap<int, QPointer<QObject>> _systems;
    QMap<int, QVariant> _resources;
    bool _internal_mode = false;
    bool _detached_dialogs = false;
};

} // namespace melix

#endif // MELIXMAIN_RESOURCEPOOL_H
