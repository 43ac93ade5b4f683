/*
 * Node for a complex SDK parameter, whose access check compares the parameter's read level with
 * the user's level.
 */
#include "MelixNexal/nexalcomplexparameternode.h"

#include "MelixNexal/nexalimplhelper.h"

namespace melix {

NexalComplexParameterNode::NexalComplexParameterNode(QObject *parent, d_object *sdkObject,
                                                     const QString &name)
    : NexalNode(parent, sdkObject, name)
{
}

NexalComplexParameterNode::~NexalComplexParameterNode() = default;

QString NexalComplexParameterNode::typeName() const
{
    return QStringLiteral("Complex Parameter");
}

bool NexalComplexParameterNode::isRestricted(int userLevel) const
{
    d_object *handle = sdkObject();
    // Without an available handle the read level cannot be asked, so the node counts as restricted
    // for every user level.
    if (!handle || !d_object_available(handle))
        return true;
    return !NexalImplHelper::userLevelAllows(userLevel, d_param_read_level(handle));
}

} // namespace melix
