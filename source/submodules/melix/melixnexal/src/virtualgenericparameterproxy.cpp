/*
 * Wraps one source parameter and converts its values in both directions through function pointers
 * with user data. Source updates arrive at _sourceParameterValueChanged, pass through
 * _processSourceValue, which subclasses may override, and leave by emitValue. Writes and
 * synchronous reads convert on the way to or from the source, while queries and subscriptions are
 * forwarded unconverted. Without a source these operations fail after a logged warning.
 */
#include "MelixNexal/virtualgenericparameterproxy.h"

namespace melix {

// Makes the proxy's subscriptions distinguishable at the source: for the proxy "Tank.Level" the
// subscriber "view" becomes "ProxyParam(Tank.Level)-view", and a null identifier gives
// "ProxyParam(Tank.Level)".
QByteArray proxySubscriptionIdentifier(const QString &proxyFullName, const char *subscriberIdentifier)
{
    if (!subscriberIdentifier)
        return QStringLiteral("ProxyParam(%1)").arg(proxyFullName).toLatin1();
    // Both texts go into one arg() call, so a "%2" inside the proxy's name is not taken for a
    // placeholder.
    return QStringLiteral("ProxyParam(%1)-%2")
        .arg(proxyFullName, QString::fromUtf8(subscriberIdentifier))
        .toLatin1();
}

VirtualGenericParameterProxy::VirtualGenericParameterProxy(QObject *parent, NexalParameter *source,
                                                           const QString &name,
                                                           GetConversion getConversion,
                                                           void *getUserData,
                                                           SetConversion setConversion,
                                                           void *setUserData)
    : VirtualGenericProxyBase(parent, name)
    , m_source(source)
    , m_getConversion(getConversion)
    , m_getUserData(getUserData)
    , m_setConversion(setConversion)
    , m_setUserData(setUserData)
{
    // A null source is allowed: it is logged and the proxy stays unconnected.
    if (checkSource())
        m_source->connectToObject(this, sourceValueSlot);
}

VirtualGenericParameterProxy::~VirtualGenericParameterProxy() = default;

bool VirtualGenericParameterProxy::checkSource() const
{
    if (m_source)
        return true;
    reportMissingSource(QStringLiteral("Source parameter of virtual parameter is deleted"));
    return false;
}

QByteArray VirtualGenericParameterProxy::sourceSubscriptionIdentifier(
    const char *subscriberIdentifier) const
{
    return proxySubscriptionIdentifier(fullName(), subscriberIdentifier);
}

int VirtualGenericParameterProxy::writeLevel() const
{
    // The pointer is tested directly instead of through checkSource, so asking for a level without
    // a source gives -1 and logs nothing.
    return m_source ? m_source->writeLevel() : -1;
}

int VirtualGenericParameterProxy::readLevel() const
{
    return m_source ? m_source->readLevel() : -1;
}

void VirtualGenericParameterProxy::_sourceParameterValueChanged(QVariant value, QDateTime timestamp,
                                                                NexalRequestError error,
                                                                NexalParameterRequestType request_type)
{
    _processSourceValue(NexalParameterValue(value, timestamp, error, request_type));
}

void VirtualGenericParameterProxy::_processSourceValue(const NexalParameterValue &sourceValue)
{
    // Without a get conversion source updates are dropped; a subclass that passes none has to emit
    // by itself.
    if (m_getConversion)
        emitValue(m_getConversion(sourceValue, m_getUserData), true, true);
}

bool VirtualGenericParameterProxy::_writeValue(QVariant value)
{
    if (!checkSource() || !m_setConversion)
        return false;
    const QVariant converted = m_setConversion(value, m_setUserData);
    // An invalid QVariant is how a set conversion refuses a value; the source is then not touched.
    // VirtualRealFromIntProxy, for example, refuses a value that is not a Double.
    if (!converted.isValid())
        return false;
    return m_source->setValue(converted);
}

int VirtualGenericParameterProxy::synchronousSetParamVariant(QVariant value)
{
    if (!checkSource() || !m_setConversion)
        return -10000;
    const QVariant converted = m_setConversion(value, m_setUserData);
    if (!converted.isValid())
        return -10000;
    return m_source->synchronousSetParamVariant(converted);
}

QVariant VirtualGenericParameterProxy::genericSynchronousGetVariant(NexalRequestError *error,
                                                                    int getType)
{
    if (checkSource() && m_getConversion) {
        NexalRequestError sourceError;
        const QVariant sourceValue = m_source->genericSynchronousGetVariant(&sourceError, getType);
        // A failed read is converted as well, so the conversion decides on the final error. It can
        // also turn a successful read into a failure: a string read by a conversion that expects
        // an Int comes back with -10000.
        const NexalParameterValue converted = m_getConversion(
            NexalParameterValue(sourceValue, QDateTime(), sourceError, NexalParameterRequestType::OTHER),
            m_getUserData);
        if (error)
            *error = converted.error;
        return converted.error.code() < 0 ? QVariant() : converted.value;
    }
    if (error)
        *error = NexalRequestError(-10000, QStringLiteral("No source parameter or no convertion function"));
    return QVariant();
}

bool VirtualGenericParameterProxy::query()
{
    return checkSource() && m_source->query();
}

void VirtualGenericParameterProxy::queryUntilSuccessOrTimeout()
{
    if (checkSource())
        m_source->queryUntilSuccessOrTimeout();
}

bool VirtualGenericParameterProxy::subscribe(const QObject *subscriber_object,
                                             const char *subscriber_identifier,
                                             uint update_interval_ms, double threshold)
{
    if (!checkSource())
        return false;
    // The local must outlive the call, since constData() points into its buffer.
    const QByteArray identifier = sourceSubscriptionIdentifier(subscriber_identifier);
    return m_source->subscribe(subscriber_object, identifier.constData(), update_interval_ms,
                               threshold);
}

bool VirtualGenericParameterProxy::unsubscribe(const QObject *subscriber_object,
                                               const char *subscriber_identifier)
{
    if (!checkSource())
        return false;
    const QByteArray identifier = sourceSubscriptionIdentifier(subscriber_identifier);
    return m_source->unsubscribe(subscriber_object, identifier.constData());
}

} // namespace melix
