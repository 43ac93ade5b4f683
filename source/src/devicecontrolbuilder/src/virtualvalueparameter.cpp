/*
 * Offers a value held in the program through the device layer's parameter interface, with no
 * controller involved. The typed setters and the synchronous write end in setValue(QVariant),
 * which guards the type and announces a change; reads return m_value directly. query() and
 * subscribe() announce the present value before they return. Announcements go through
 * emitCurrentValue(), typed signals first and generic ones after them.
 */
#include "DeviceControlBuilder/virtualvalueparameter.h"

#include <QMetaType>

namespace {

// Read and write level of every held value: normal users.
const int heldValueLevel = 3;

} // namespace

// The type of the initial value is final: it decides the type name, which writes are accepted and
// which typed signals are sent.
VirtualValueParameter::VirtualValueParameter(QObject *parent, const QString &name,
                                             const QVariant &initialValue)
    : melix::VirtualGenericParameter(parent, nullptr, name)
    , m_value(initialValue)
{
}

VirtualValueParameter::~VirtualValueParameter() = default;

QString VirtualValueParameter::typeName() const
{
    switch (m_value.userType()) {
    case QMetaType::Bool:
        return QStringLiteral("Bool Parameter");
    case QMetaType::Int:
        return QStringLiteral("Int Parameter");
    case QMetaType::Double:
        return QStringLiteral("Real Parameter");
    case QMetaType::QString:
        return QStringLiteral("String Parameter");
    default:
        return QStringLiteral("Unknown Parameter");
    }
}

int VirtualValueParameter::writeLevel() const
{
    return heldValueLevel;
}

int VirtualValueParameter::readLevel() const
{
    return heldValueLevel;
}

// Nothing is subscribed at a device, and subscribe() does not depend on this result.
bool VirtualValueParameter::subscribeAtSdk(unsigned int interval_ms, double threshold)
{
    Q_UNUSED(interval_ms)
    Q_UNUSED(threshold)
    return false;
}

bool VirtualValueParameter::unsubscribeAtSdk()
{
    return false;
}

// Types must match exactly: a Double parameter refuses the int 2 but takes 2.0. Writing the value
// already held succeeds without a signal, which ends the echo between a parameter and a widget
// that write to each other.
bool VirtualValueParameter::setValue(QVariant newValue)
{
    if (newValue.userType() != m_value.userType())
        return false;
    if (newValue == m_value)
        return true;
    // Stored before the signals, so a receiver that reads the parameter back gets the new value.
    m_value = newValue;
    emitCurrentValue();
    return true;
}

bool VirtualValueParameter::setValue(bool newValue)
{
    return setValue(QVariant(newValue));
}

bool VirtualValueParameter::setValue(int newValue)
{
    return setValue(QVariant(newValue));
}

bool VirtualValueParameter::setValue(double newValue)
{
    return setValue(QVariant(newValue));
}

// Pass a QString, not a plain literal: a char pointer prefers the bool overload, and a string
// parameter would refuse the result.
bool VirtualValueParameter::setValue(QString newValue)
{
    return setValue(QVariant(newValue));
}

// The signals are sent within the call, so directly connected slots have run when it returns.
bool VirtualValueParameter::query()
{
    emitCurrentValue();
    return true;
}

// No subscriber is recorded and the interval and threshold have no effect. Connect before
// subscribing, or the value sent here is missed.
bool VirtualValueParameter::subscribe(const QObject *subscriber_object,
                                      const char *subscriber_identifier, uint update_interval_ms,
                                      double treshold)
{
    Q_UNUSED(subscriber_object)
    Q_UNUSED(subscriber_identifier)
    Q_UNUSED(update_interval_ms)
    Q_UNUSED(treshold)
    emitCurrentValue();
    return true;
}

// Does not silence anything: a connected slot keeps receiving values until it is disconnected.
bool VirtualValueParameter::unsubscribe(const QObject *subscriber_object,
                                        const char *subscriber_identifier)
{
    Q_UNUSED(subscriber_object)
    Q_UNUSED(subscriber_identifier)
    return true;
}

// One query is enough, as query() cannot fail here.
void VirtualValueParameter::queryUntilSuccessOrTimeout()
{
    query();
}

// The error object is not written, here or in the other reads, so it keeps what the caller put
// into it.
QVariant
VirtualValueParameter::synchronousGetParamCachedVariant(melix::NexalRequestError *error_return)
{
    Q_UNUSED(error_return)
    return m_value;
}

QVariant VirtualValueParameter::synchronousGetParamVariant(melix::NexalRequestError *error_return)
{
    Q_UNUSED(error_return)
    return m_value;
}

QVariant
VirtualValueParameter::synchronousGetParamSetValueVariant(melix::NexalRequestError *error_return)
{
    Q_UNUSED(error_return)
    return m_value;
}

// The requested type is ignored; the value comes back in the type it is held in.
QVariant VirtualValueParameter::genericSynchronousGetVariant(melix::NexalRequestError *error_return,
                                                             int type)
{
    Q_UNUSED(error_return)
    Q_UNUSED(type)
    return m_value;
}

int VirtualValueParameter::synchronousSetParamVariant(QVariant value)
{
    // A refused write must read as a failure to callers that test for a
    // negative code, like every other synchronous write of the device layer.
    return setValue(value) ? 0 : -10000;
}

// The cached getters convert when the types differ: an int of 3 reads as true here, and the text
// "abc" as 0 in the int getter.
bool VirtualValueParameter::synchronousGetCachedBoolParam()
{
    return m_value.toBool();
}

int VirtualValueParameter::synchronousGetCachedIntParam()
{
    return m_value.toInt();
}

double VirtualValueParameter::synchronousGetCachedRealParam()
{
    return m_value.toDouble();
}

QString VirtualValueParameter::synchronousGetCachedStringParam()
{
    return m_value.toString();
}

void VirtualValueParameter::emitCurrentValue()
{
    // A copy: a receiver may write the parameter while the signals go out.
    const QVariant value = m_value;
    const QDateTime producedNow;
    const melix::NexalRequestError noError;
    const melix::NexalParameterRequestType producedByGui = melix::NexalParameterRequestType::OTHER;

    switch (value.userType()) {
    case QMetaType::Bool: {
        const bool typed = value.toBool();
        emit valueChanged(typed);
        emit valueChanged(typed, producedNow, noError, producedByGui);
        break;
    }
    case QMetaType::Int: {
        const int typed = value.toInt();
        emit valueChanged(typed);
        emit valueChanged(typed, producedNow, noError, producedByGui);
        break;
    }
    case QMetaType::Double: {
        const double typed = value.toDouble();
        emit valueChanged(typed);
        emit valueChanged(typed, producedNow, noError, producedByGui);
        break;
    }
    case QMetaType::QString: {
        const QString typed = value.toString();
        emit valueChanged(typed);
        emit valueChanged(typed, producedNow, noError, producedByGui);
        break;
    }
    default:
        break;
    }

    // Sent for every type, including those without a typed signal. Receivers of
    // valueChanged(QVariant), such as WidgetVisibilityManager, depend on it.
    emit melix::NexalParameter::valueChanged(QVariant(value));
    emit melix::NexalParameter::valueChanged(QVariant(value), producedNow, noError, producedByGui);
}
