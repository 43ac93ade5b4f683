/*
 * A tree node for an SDK subsystem that adds a type name and takes no notice of state updates.
 */
#include "MelixNexal/nexalnode.h"

namespace melix {

NexalNode::NexalNode(QObject *parent, d_object *sdkObject, const QString &name)
    : NexalObject(parent, sdkObject, name)
{
}

NexalNode::~NexalNode() = default;

QString NexalNode::typeName() const
{
    return QStringLiteral("Node");
}

void NexalNode::updateState(int reason)
{
    Q_UNUSED(reason)
}

} // namespace melix
