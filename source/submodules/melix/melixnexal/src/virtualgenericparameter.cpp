/*
 * Base for virtual parameters that have no source behind them. Typed connections and the type name
 * go through m_dispatcher, while synchronous access is answered with failure unless a subclass
 * overrides it.
 */
#include "MelixNexal/virtualgenericparameter.h"

namespace melix {

VirtualGenericParameter::VirtualGenericParameter(QObject *parent, d_object *sdkObject,
                                                 const QString &name)
    : SubscriptionHandlingNexalParameter(parent, sdkObject, name)
    , m_dispatcher(this)
{
}

VirtualGenericParameter::~VirtualGenericParameter() = default;

QString VirtualGenericParameter::typeName() const
{
    return m_dispatcher.typeName();
}

int VirtualGenericParameter::objectKind() const
{
    return NexalObjectKindVirtualParameter;
}

bool VirtualGenericParameter::connectToObject(const QObject *object, const char *member)
{
    // The dispatcher knows only the typed signatures; what it cannot connect, such as a slot
    // taking a QVariant, is left to the base class.
    if (m_dispatcher.connectToObject(object, member))
        return true;
    return NexalParameter::connectToObject(object, member);
}

QVariant VirtualGenericParameter::genericSynchronousGetVariant(NexalRequestError *error, int getType)
{
    Q_UNUSED(getType)
    return m_dispatcher.unimplementedMethod(error);
}

int VirtualGenericParameter::synchronousSetParamVariant(QVariant value)
{
    Q_UNUSED(value)
    return -10000;
}

void VirtualGenericParameter::stopQueryRetry()
{
}

} // namespace melix
