/*
 * Mirrors the SDK's tree of d_object handles as a tree of QObjects, in which Qt parenthood gives
 * both structure and ownership. _buildObjectSubtree creates one wrapper for each SDK child it can
 * handle and descends into it, so the SDK model must be loaded before it runs on the root.
 * Everything else reads that tree: names and paths follow parents and children, while the user
 * level comes from the system found at the top. The list, count, index and row methods share one
 * filter, which keeps their answers consistent with each other.
 */
#include "MelixNexal/nexalobject.h"

#include "MelixNexal/abstractsystem.h"
#include "MelixNexal/actualnexalparameter.h"
#include "MelixNexal/nexalcommand.h"
#include "MelixNexal/nexalcomplexparameternode.h"
#include "MelixNexal/nexalevent.h"
#include "MelixNexal/nexalimplhelper.h"
#include "MelixNexal/nexalnode.h"

#include <MelixMain/logmessage.h>

#include <QStringList>

namespace melix {

NexalObject::NexalObject(QObject *parent, d_object *sdkObject, const QString &name)
    : QObject(parent)
    , m_sdkObject(sdkObject)
{
    setObjectName(name);
    // The handle carries a pointer back to its wrapper, so SDK code that holds only the handle can
    // find this object. A wrapper without a handle is allowed.
    if (m_sdkObject)
        d_object_set_user_data(m_sdkObject, this);
}

NexalObject::~NexalObject()
{
    // Clears the back pointer so that the handle does not keep the address of a destroyed wrapper.
    // The handle must still exist here, which is why NexalSystem deletes its children before it
    // deletes the SDK system.
    if (m_sdkObject)
        d_object_set_user_data(m_sdkObject, nullptr);
}

QString NexalObject::name() const
{
    return objectName();
}

// Joins the names from the top down by recursion. A NexalSystem at the root answers with an empty
// name, so no leading colon appears: "pos" below "axis" below such a root gives "axis:pos".
QString NexalObject::fullName() const
{
    if (const NexalObject *parent = parentNexalObject()) {
        const QString parentName = parent->fullName();
        if (!parentName.isEmpty())
            return parentName + QLatin1Char(':') + objectName();
    }
    return objectName();
}

int NexalObject::objectKind() const
{
    return NexalObjectKindNode;
}

// The default hides nothing at any level; NexalParameter answers from its availability and read
// level instead.
bool NexalObject::isRestricted(int userLevel) const
{
    Q_UNUSED(userLevel)
    return false;
}

bool NexalObject::isInaccessible() const
{
    // An object outside a system's tree counts as accessible, because there is no user level to
    // judge it by. Availability is tested before the level, so an unavailable object is
    // inaccessible to everyone.
    const AbstractSystem *system = rootSystem();
    if (!system)
        return false;
    if (m_sdkObject && !d_object_available(m_sdkObject))
        return true;
    return isRestricted(system->userLevel());
}

// Fallback for events no subclass has handled: it only logs them. A null event, or a target that
// is no NexalObject, is reported as "<unknown>".
void NexalObject::_handleNexalEvent(NexalEvent *event)
{
    QString target = QStringLiteral("<unknown>");
    if (event) {
        if (const auto *object = qobject_cast<const NexalObject *>(event->target()))
            target = object->fullName();
    }
    LogMessage(LogMessage::Warning)
        .setInternal(true)
        .setText(QStringLiteral("NexalEvent not handled for object %1").arg(target))
        .publish();
}

// Null when there is no parent or the parent is some other QObject; the climbs in fullName and
// rootSystem end there.
NexalObject *NexalObject::parentNexalObject() const
{
    return qobject_cast<NexalObject *>(parent());
}

AbstractSystem *NexalObject::rootSystem() const
{
    // Climbs as long as the parent is a NexalObject, then tests only the topmost one. A subtree
    // not attached to a system therefore gives null.
    const NexalObject *top = this;
    while (NexalObject *up = top->parentNexalObject())
        top = up;
    return qobject_cast<AbstractSystem *>(const_cast<NexalObject *>(top));
}

// Reports a missing system as a fatal message and then still returns null, so the result needs a
// check.
AbstractSystem *NexalObject::systemOrFail() const
{
    AbstractSystem *system = rootSystem();
    if (!system) {
        LogMessage(LogMessage::FatalError)
            .setText(QStringLiteral("Invalid NexalObject tree, root node is not a NexalSystem"))
            .publish();
    }
    return system;
}

bool NexalObject::isAvailable() const
{
    return m_sdkObject ? d_object_available(m_sdkObject) : true;
}

// Resolves a colon-separated path relative to this object, whose own name is not part of it. Among
// children with equal names the first one wins, and a missing component ends the search with null.
QObject *NexalObject::findNexalObject(const QString &path, const QMetaObject *type) const
{
    // Called for every widget and item that shows a parameter: the names are
    // compared in place, case-insensitively, without a lowered copy of the
    // path or of any child's name.
    const QObject *node = this;
    QObject *found = nullptr;
    int start = 0;
    for (;;) {
        // For "ax:pos" the first pass takes positions 0 to 2, the second starts at 3 and finds no
        // further colon, so it ends at the path's size, 6. A trailing colon leaves an empty last
        // component, which matches only a child without a name.
        int end = path.indexOf(QLatin1Char(':'), start);
        if (end < 0)
            end = path.size();
        const QStringRef component = path.midRef(start, end - start);
        found = nullptr;
        for (QObject *child : node->children()) {
            if (component.compare(child->objectName(), Qt::CaseInsensitive) == 0) {
                found = child;
                break;
            }
        }
        if (!found)
            return nullptr;
        if (end == path.size())
            break;
        node = found;
        start = end + 1;
    }
    // The type is required: without one the result is null even if the path was found. An object
    // of another class also gives null, through the cast.
    if (!type)
        return nullptr;
    return type->cast(found);
}

// Falls back to 3 outside a system. Inside one the answer can be -1 while the level is unknown,
// and it is passed on to the filter unchanged.
int NexalObject::filterUserLevel() const
{
    const AbstractSystem *system = rootSystem();
    return system ? system->userLevel() : 3;
}

namespace {

// The child as one of the listed device objects: null for a child that is no
// device object or that the user level leaves out. A model asks for counts,
// rows and children many times per painted row, so they are found without
// making the list.
NexalObject *listedChild(QObject *child, bool respectUserLevel, int level)
{
    auto *object = qobject_cast<NexalObject *>(child);
    if (!object || (respectUserLevel && object->isRestricted(level)))
        return nullptr;
    return object;
}

} // namespace

QList<NexalObject *> NexalObject::nexalChildren(bool respectUserLevel) const
{
    QList<NexalObject *> list;
    // The level is fetched once before the loop because finding it climbs to the root. Without
    // filtering, listedChild ignores the 3.
    const int level = respectUserLevel ? filterUserLevel() : 3;
    for (QObject *child : children()) {
        if (NexalObject *object = listedChild(child, respectUserLevel, level))
            list.append(object);
    }
    return list;
}

int NexalObject::childCount(bool respectUserLevel) const
{
    const int level = respectUserLevel ? filterUserLevel() : 3;
    int count = 0;
    for (QObject *child : children()) {
        if (listedChild(child, respectUserLevel, level))
            ++count;
    }
    return count;
}

// Gives the object that nexalChildren would hold at this index, or null beyond the end.
NexalObject *NexalObject::childAt(int index, bool respectUserLevel) const
{
    if (index < 0)
        return nullptr;
    const int level = respectUserLevel ? filterUserLevel() : 3;
    for (QObject *child : children()) {
        NexalObject *object = listedChild(child, respectUserLevel, level);
        // The index goes down only for listed children. With a hidden child followed by A and B,
        // index 1 skips the hidden one, drops to 0 at A and returns B.
        if (object && index-- == 0)
            return object;
    }
    return nullptr;
}

// The inverse of childAt on the parent, with -1 when there is no parent. An object that is itself
// filtered out never equals a listed sibling, so it gets the number of listed siblings, one past
// the last row.
int NexalObject::rowInParent(bool respectUserLevel) const
{
    const NexalObject *parent = parentNexalObject();
    if (!parent)
        return -1;
    const int level = respectUserLevel ? parent->filterUserLevel() : 3;
    int row = 0;
    for (QObject *sibling : parent->children()) {
        const NexalObject *object = listedChild(sibling, respectUserLevel, level);
        if (object == this)
            return row;
        if (object)
            ++row;
    }
    return row;
}

// Works in two passes: first all direct children are wrapped, then each new wrapper builds its own
// subtree. Existing wrappers are not looked for, so a rebuild has to clear the old ones first, as
// buildTreeFromXml does.
void NexalObject::_buildObjectSubtree()
{
    if (!m_sdkObject)
        return;

    QList<NexalObject *> created;
    for (d_object *child = d_first_child(m_sdkObject); child; child = d_next_child(child)) {
        const QString childName = NexalImplHelper::sdkObjectName(child);
        const int objectType = d_object_type(child);
        NexalObject *object = nullptr;
        switch (objectType) {
        case D_OBJECT_PARAM: {
            const int paramType = d_param_type(child);
            switch (paramType) {
            case D_VALUE_BOOL:
                object = new NexalBoolParameter(this, child, childName);
                break;
            case D_VALUE_INT:
                object = new NexalIntParameter(this, child, childName);
                break;
            case D_VALUE_REAL:
                object = new NexalRealParameter(this, child, childName);
                break;
            case D_VALUE_STRING:
                object = new NexalStringParameter(this, child, childName);
                break;
            case D_VALUE_BINARY:
                object = new NexalBinaryParameter(this, child, childName);
                break;
            case D_VALUE_ATOMIC:
                object = new NexalAtomicParameter(this, child, childName);
                break;
            case 7: // a compound declared type: its members are child objects
                object = new NexalComplexParameterNode(this, child, childName);
                break;
            // An unknown parameter type is logged and gets no wrapper, so anything below it stays
            // out of the tree too; its siblings are still built.
            default:
                LogMessage(LogMessage::FatalError)
                    .setInternal(true)
                    .setText(QStringLiteral("Bad Paramtype %1").arg(paramType))
                    .setSource(__LINE__, QString::fromUtf8(Q_FUNC_INFO), QStringLiteral(__FILE__))
                    .publish();
                break;
            }
            break;
        }
        case D_OBJECT_COMMAND:
            object = new NexalCommand(this, child, childName);
            break;
        case D_OBJECT_SUBSYSTEM:
            object = new NexalNode(this, child, childName);
            break;
        // A system is expected only as the root, never as a child. The return leaves the whole
        // method, not just the switch, so the second pass does not run either.
        case D_OBJECT_SYSTEM:
            MELIX_ASSERT(!"objtype == D_SYSTEM");
            return;
        case -1:
            MELIX_ASSERT(!"objtype == -1");
            return;
        // Other object types are passed over silently, together with their children.
        default:
            break;
        }
        if (object)
            created.append(object);
    }

    for (NexalObject *object : qAsConst(created))
        object->_buildObjectSubtree();
}

// The type check is what makes the static_cast valid; other custom events are ignored here.
void NexalObject::customEvent(QEvent *event)
{
    if (event->type() == NexalEvent::Type)
        _handleNexalEvent(static_cast<NexalEvent *>(event));
}

} // namespace melix
