#ifndef MELIXNEXAL_NEXALOBJECT_H
#define MELIXNEXAL_NEXALOBJECT_H

#include <QList>
#include <QObject>
#include <QString>

#include <nexal.h>

namespace melix {

class AbstractSystem;
class NexalEvent;

// Object kind codes, as objectKind() reports them.
enum NexalObjectKind : int {
    NexalObjectKindNode = 0,
    NexalObjectKindSystem = 1,
    NexalObjectKindCommand = 2,
    NexalObjectKindBoolParameter = 3,
    NexalObjectKindIntParameter = 4,
    NexalObjectKindRealParameter = 5,
    NexalObjectKindStringParameter = 6,
    NexalObjectKindBinaryParameter = 7,
    NexalObjectKindAtomicParameter = 8,
    NexalObjectKindVirtualParameter = 9
};

// Reasons passed to updateState().
enum NexalUpdateStateReason : int {
    NexalUpdateConnected = 0,
    NexalUpdateDisconnected = 1,
    NexalUpdateUserLevelOrTree = 2
};

// Common base of the device object tree: one Qt object per SDK object of a
// system's model, a QObject child of the object of its SDK parent; the root is
// the system. While an object with an SDK handle exists it is that SDK object's
// user data, which is how the controller finds the receiver of a request
// result. The SDK owns the handle; the tree below a system is always deleted
// before the SDK deletes its objects.
class NexalObject : public QObject
{
    Q_OBJECT
public:
    // Registers this object as the SDK object's user data (when there is one).
    NexalObject(QObject *parent, d_object *sdkObject, const QString &name);
    // Clears the SDK object's user data; children are deleted by QObject.
    ~NexalObject() override;

    // The SDK object; null for objects without SDK counterpart.
    d_object *sdkObject() const { return m_sdkObject; }

    QString name() const;
    // The path from the system down, for example "net-conf:ip-addr". Names of
    // the tree start below the system, whose own full name is empty.
    virtual QString fullName() const;
    // Display name of the class.
    virtual QString typeName() const = 0;
    virtual int objectKind() const;
    // True when the object is hidden or locked at the given user level.
    virtual bool isRestricted(int userLevel) const;
    // True when the object is unavailable on the connected device or
    // restricted at the system's current user level; never without system.
    virtual bool isInaccessible() const;
    // Handles the result of one of this object's requests.
    virtual void _handleNexalEvent(NexalEvent *event);
    // Reacts to a change of the connection (reasons 0 and 1) or of the user
    // level or the tree's availability (reason 2).
    virtual void updateState(int reason) = 0;

    NexalObject *parentNexalObject() const;
    // The system at the top of the tree; null when the top is no system.
    AbstractSystem *rootSystem() const;
    // rootSystem(); publishes a Fatal Error record when there is none.
    AbstractSystem *systemOrFail() const;
    // Whether the connected device offers this object (always true without
    // SDK object).
    bool isAvailable() const;

    // The descendant at the ':'-separated path, compared without regard to
    // letter case level by level, cast to type; null when there is none or it
    // is of another class. Never logs.
    QObject *findNexalObject(const QString &path, const QMetaObject *type) const;

    // The child device objects in child order; with respectUserLevel those
    // restricted at the system's user level (3 without system) are left out.
    QList<NexalObject *> nexalChildren(bool respectUserLevel) const;
    int childCount(bool respectUserLevel) const;
    // Null for an index outside the list.
    NexalObject *childAt(int index, bool respectUserLevel) const;
    // Position among the parent's listed children; -1 without parent device
    // object; the number of listed children when this object is left out.
    int rowInParent(bool respectUserLevel) const;

    // Creates the Qt objects for all SDK descendants of this object's SDK
    // object, level by level under each object and depth-first across objects.
    void _buildObjectSubtree();

protected:
    void customEvent(QEvent *event) override;

    // For a system that deletes its SDK object itself.
    void forgetSdkObject() { m_sdkObject = nullptr; }

    // User level for the child filters: the root system's, or 3 without one.
    int filterUserLevel() const;

private:
    d_object *m_sdkObject;
};

} // namespace melix

#endif // MELIXNEXAL_NEXALOBJECT_H
