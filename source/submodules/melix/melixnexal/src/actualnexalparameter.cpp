#include "MelixNexal/actualnexalparameter.h"

#include "MelixNexal/nexalimplhelper.h"

#include <MelixMain/logmessage.h>

namespace melix {

ActualNexalParameter::ActualNexalParameter(QObject *parent, d_object *sdkObject,
                                           const QString &name)
    : NexalParameter(parent, sdkObject, name)
{
}

ActualNexalParameter::~ActualNexalParameter() = default;

int ActualNexalParameter::dType() const
{
    const int type = d_param_type(sdkObject());
    if (type == -1) {
        publishAssertCondition(QStringLiteral("!\"d_param_type(_nexal_object) == -1\""), __LINE__,
                               QString::fromUtf8(Q_FUNC_INFO), QStringLiteral(__FILE__));
        return D_VALUE_ERROR;
    }
    return type;
}

int ActualNexalParameter::readLevel() const
{
    return d_param_read_level(sdkObject());
}

int ActualNexalParameter::writeLevel() const
{
    return d_param_write_level(sdkObject());
}

QString ActualNexalParameter::typeName() const
{
    switch (dType()) {
    case D_VALUE_BOOL:
        return QStringLiteral("Bool Parameter");
    case D_VALUE_INT:
        return QStringLiteral("Integer Parameter");
    case D_VALUE_REAL:
        return QStringLiteral("Real Parameter");
    case D_VALUE_STRING:
        return QStringLiteral("String Parameter");
    case D_VALUE_BINARY:
        return QStringLiteral("Binary Parameter");
    case D_VALUE_ATOMIC:
        return QStringLiteral("Atomic Parameter");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

int ActualNexalParameter::objectKind() const
{
    switch (dType()) {
    case D_VALUE_BOOL:
        return NexalObjectKindBoolParameter;
    case D_VALUE_INT:
        return NexalObjectKindIntParameter;
    case D_VALUE_REAL:
        return NexalObjectKindRealParameter;
    case D_VALUE_STRING:
        return NexalObjectKindStringParameter;
    case D_VALUE_BINARY:
        return NexalObjectKindBinaryParameter;
    case D_VALUE_ATOMIC:
        return NexalObjectKindAtomicParameter;
    default:
        return NexalObjectKindNode;
    }
}

QVariant ActualNexalParameter::genericSynchronousGetVariant(NexalRequestError *error, int getType)
{
    const d_value *value = nullptr;
    switch (getType) {
    case SynchronousGetDeviceValue:
        value = d_get_param(sdkObject());
        break;
    case SynchronousGetCachedValue:
        value = d_get_param_cached(sdkObject());
        break;
    case SynchronousGetSetValue:
        value = d_gsv_param(sdkObject());
        break;
    default:
        break;
    }

    if (value && d_value_type(value) == D_VALUE_ERROR) {
        if (error) {
            *error = NexalRequestError(d_value_error_code(value),
                                       QString::fromUtf8(d_value_error_text(value)));
        }
        return QVariant();
    }

    QVariant result;
    if (value && NexalImplHelper::variantFromDValue(value, &result, dType())) {
        if (error)
            *error = NexalRequestError(0, QString());
        return result;
    }
    if (error)
        *error = NexalRequestError(-10000, QStringLiteral("Cannot convert parameter value"));
    return QVariant();
}

void ActualNexalParameter::stopQueryRetry()
{
    m_retryTimer.stop();
}

NexalBoolParameter::NexalBoolParameter(QObject *parent, d_object *sdkObject, const QString &name)
    : ActualNexalParameter(parent, sdkObject, name)
{
}

NexalBoolParameter::~NexalBoolParameter() = default;

NexalIntParameter::NexalIntParameter(QObject *parent, d_object *sdkObject, const QString &name)
    : ActualNexalParameter(parent, sdkObject, name)
{
}

NexalIntParameter::~NexalIntParameter() = default;

NexalRealParameter::NexalRealParameter(QObject *parent, d_object *sdkObject, const QString &name)
    : ActualNexalParameter(parent, sdkObject, name)
{
}

NexalRealParameter::~NexalRealParameter() = default;

NexalStringParameter::NexalStringParameter(QObject *parent, d_object *sdkObject,
                                           const QString &name)
    : ActualNexalParameter(parent, sdkObject, name)
{
}

NexalStringParameter::~NexalStringParameter() = default;

NexalBinaryParameter::NexalBinaryParameter(QObject *parent, d_object *sdkObject,
                                           const QString &name)
    : ActualNexalParameter(parent, sdkObject, name)
{
}

NexalBinaryParameter::~NexalBinaryParameter() = default;

NexalAtomicParameter::NexalAtomicParameter(QObject *parent, d_object *sdkObject,
                                           const QString &name)
    : ActualNexalParameter(parent, sdkObject, name)
{
}

NexalAtomicParameter::~NexalAtomicParameter() = default;

} // namespace melix
