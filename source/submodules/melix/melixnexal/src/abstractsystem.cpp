/*
 * Gives a system node its defaults: it restricts no user level and ignores a state change itself.
 * updateObjectStates hands such a change down to the objects below it.
 */
#include "MelixNexal/abstractsystem.h"

#include <QPointer>

namespace melix {

AbstractSystem::AbstractSystem(QObject *parent, const QString &name)
    : NexalNode(parent, nullptr, name)
{
}

AbstractSystem::AbstractSystem(QObject *parent, d_object *sdkSystem, const QString &name)
    : NexalNode(parent, sdkSystem, name)
{
}

AbstractSystem::~AbstractSystem() = default;

QString AbstractSystem::typeName() const
{
    return QStringLiteral("System");
}

int AbstractSystem::objectKind() const
{
    return NexalObjectKindSystem;
}

bool AbstractSystem::isRestricted(int userLevel) const
{
    Q_UNUSED(userLevel)
    return false;
}

void AbstractSystem::updateState(int reason)
{
    Q_UNUSED(reason)
}

// The search covers descendants at every depth but not this system. The list is taken once, so an
// object created by a receiver during the loop is not updated in this pass.
void AbstractSystem::updateObjectStates(int reason)
{
    // Receivers of the state signals run inside this loop; guarded pointers
    // keep an object deleted meanwhile from being called.
    const QList<NexalObject *> objects = findChildren<NexalObject *>();
    QList<QPointer<NexalObject>> guarded;
    guarded.reserve(objects.size());
    for (NexalObject *object : objects)
        guarded.append(object);
    for (const QPointer<NexalObject> &object : qAsConst(guarded)) {
        if (object)
            object->updateState(reason);
    }
}

} // namespace melix
