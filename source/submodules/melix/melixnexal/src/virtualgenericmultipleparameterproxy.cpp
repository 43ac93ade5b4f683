/*
 * Combines several source parameters into one virtual parameter. m_sources keeps the last record
 * of each source; a change signal or a synchronous read refreshes it, and the combine conversion
 * then computes the result from the whole map. Queries and subscriptions are passed to each
 * source, and writes are left to the set conversion. Operations that dereference the sources call
 * checkSources first and give up when one is missing.
 */
#include "MelixNexal/virtualgenericmultipleparameterproxy.h"

#include "MelixNexal/virtualgenericparameterproxy.h"

#include <algorithm>

namespace melix {

VirtualGenericMultipleParameterProxy::VirtualGenericMultipleParameterProxy(
    QObject *parent, const QList<NexalParameter *> &sources, const QString &name,
    CombineConversion combineConversion, void *combineUserData, SetConversion setConversion,
    void *setUserData)
    : VirtualGenericProxyBase(parent, name)
    , m_combineConversion(combineConversion)
    , m_combineUserData(combineUserData)
    , m_setConversion(setConversion)
    , m_setUserData(setUserData)
{
    for (NexalParameter *source : sources) {
        // One entry per source: a source listed twice is connected once.
        if (m_sources.contains(source))
            continue;
        SourceEntry entry;
        entry.parameter = source;
        // Until a source reports, its entry holds an invalid value with code 0, so the combine
        // conversion must cope with entries that have no value yet.
        entry.value = NexalParameterValue(QVariant(), QDateTime(), NexalRequestError(0, QString()),
                                          NexalParameterRequestType::OTHER);
        m_sources.insert(source, entry);
        // A null source keeps its entry, so that the source check reports it.
        if (!source)
            continue;
        source->connectToObject(this, sourceValueSlot);
        // The levels are raised to the highest among the sources and taken once, here; a level
        // that changes later at a source is not followed.
        m_readLevel = std::max(m_readLevel, source->readLevel());
        m_writeLevel = std::max(m_writeLevel, source->writeLevel());
    }
}

VirtualGenericMultipleParameterProxy::~VirtualGenericMultipleParameterProxy() = default;

int VirtualGenericMultipleParameterProxy::writeLevel() const
{
    return m_writeLevel;
}

int VirtualGenericMultipleParameterProxy::readLevel() const
{
    return m_readLevel;
}

bool VirtualGenericMultipleParameterProxy::checkSources() const
{
    bool allThere = true;
    // The loop does not stop at the first gap, so each missing source gets its own warning.
    for (const SourceEntry &entry : m_sources) {
        if (entry.parameter)
            continue;
        allThere = false;
        reportMissingSource(QStringLiteral("Source parameter of virtual multi parameter is deleted"));
    }
    return allThere;
}

void VirtualGenericMultipleParameterProxy::_sourceParameterValueChanged(
    QVariant value, QDateTime timestamp, NexalRequestError error,
    NexalParameterRequestType request_type)
{
    // The source is known only through sender(), so this must run as a slot invoked by a signal; a
    // direct call is ignored.
    const NexalParameter *source = qobject_cast<NexalParameter *>(sender());
    const auto it = m_sources.find(source);
    // The null test matters besides the lookup, because a null source may have an entry of its
    // own.
    if (!source || it == m_sources.end())
        return;
    it->value = NexalParameterValue(value, timestamp, error, request_type);
    // One change recombines all entries, the other sources taking part with their last stored
    // records.
    if (m_combineConversion)
        emitValue(m_combineConversion(source, m_sources, m_combineUserData), true, true);
}

bool VirtualGenericMultipleParameterProxy::_writeValue(QVariant value)
{
    // The conversion gets the whole map and its answer is the result; no source is written here.
    return m_setConversion ? m_setConversion(value, m_sources, m_setUserData) : false;
}

// Synchronous writing is not offered: the value is ignored and the answer is -10000 whatever the
// sources are.
int VirtualGenericMultipleParameterProxy::synchronousSetParamVariant(QVariant value)
{
    Q_UNUSED(value)
    return -10000;
}

QVariant VirtualGenericMultipleParameterProxy::genericSynchronousGetVariant(NexalRequestError *error,
                                                                            int getType)
{
    if (checkSources() && m_combineConversion) {
        for (SourceEntry &entry : m_sources) {
            NexalRequestError sourceError;
            const QVariant sourceValue =
                entry.parameter->genericSynchronousGetVariant(&sourceError, getType);
            if (sourceError.code() >= 0) {
                // The answer is stored in the shared entry, so later combinations started by a
                // change signal build on it too.
                entry.value.value = sourceValue;
                entry.value.error = sourceError;
                entry.value.timestamp = QDateTime();
            } else if (error) {
                *error = sourceError;
                return QVariant();
            }
        }
        // The null first argument tells the conversion that no single source triggered this; on a
        // change signal it is the source that sent it.
        const NexalParameterValue combined =
            m_combineConversion(nullptr, m_sources, m_combineUserData);
        if (error)
            *error = combined.error;
        return combined.error.code() < 0 ? QVariant() : combined.value;
    }
    if (error)
        *error = NexalRequestError(-10000, QStringLiteral("No source parameter or no convertion function"));
    return QVariant();
}

bool VirtualGenericMultipleParameterProxy::query()
{
    if (!checkSources())
        return false;
    for (const SourceEntry &entry : m_sources) {
        // True means that each source accepted the query; the first refusal ends the loop, and the
        // sources after it are not asked.
        if (!entry.parameter->query())
            return false;
    }
    return true;
}

void VirtualGenericMultipleParameterProxy::queryUntilSuccessOrTimeout()
{
    if (!checkSources())
        return;
    for (const SourceEntry &entry : m_sources)
        entry.parameter->queryUntilSuccessOrTimeout();
}

bool VirtualGenericMultipleParameterProxy::subscribe(const QObject *subscriber_object,
                                                     const char *subscriber_identifier,
                                                     uint update_interval_ms, double threshold)
{
    if (!checkSources())
        return false;
    const QByteArray identifier = proxySubscriptionIdentifier(fullName(), subscriber_identifier);
    for (const SourceEntry &entry : m_sources) {
        if (!entry.parameter->subscribe(subscriber_object, identifier.constData(),
                                        update_interval_ms, threshold))
            return false;
    }
    return true;
}

bool VirtualGenericMultipleParameterProxy::unsubscribe(const QObject *subscriber_object,
                                                       const char *subscriber_identifier)
{
    if (!checkSources())
        return false;
    const QByteArray identifier = proxySubscriptionIdentifier(fullName(), subscriber_identifier);
    // The identifier must equal the one used in subscribe, so the full name and the caller's text
    // have to be the same in both calls.
    for (const SourceEntry &entry : m_sources) {
        if (!entry.parameter->unsubscribe(subscriber_object, identifier.constData()))
            return false;
    }
    return true;
}

} // namespace melix
