/*
 * Subscribes to the scope's binary data, splits each value into its blocks and emits one channel
 * per block, in the order of the blocks. Without a resource pool or the parameter the object stays
 * idle.
 */
#include "SignalDisplay/scopedataobserver.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>

namespace {
const int subscriptionIntervalMs = 100;
}

ScopeDataObserver::ScopeDataObserver(QObject *parent)
    : QObject(parent)
{
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    m_dataParameter =
        pool ? pool->nexalObject<melix::NexalBinaryParameter>(QStringLiteral("cbc:board:scope:data"), 0) : nullptr;
    if (!m_dataParameter)
        return;
    // Connected before the subscription and the query, so that the first answer is not missed.
    connect(m_dataParameter.data(), qOverload<QByteArray>(&melix::NexalBinaryParameter::valueChanged), this,
            &ScopeDataObserver::updateData);
    m_dataParameter->subscribe(this, nullptr, subscriptionIntervalMs, 0.0);
    m_dataParameter->query();
}

ScopeDataObserver::~ScopeDataObserver()
{
    if (m_dataParameter)
        m_dataParameter->unsubscribe(this, nullptr);
}

void ScopeDataObserver::updateData(QByteArray data)
{
    std::vector<ScopeChannel> channels;
    for (const SignalDisplay::BinaryDataBlock &block : SignalDisplay::parseBinaryDataBlocks(data))
        channels.emplace_back(block);
    // Replaces the whole list, so a channel absent from this value does not linger.
    m_channels = std::move(channels);
    // A copy: a receiver may cause the next update while this one is handed out.
    const std::vector<ScopeChannel> current = m_channels;
    for (const ScopeChannel &channel : current)
        emit scopeChannelUpdated(channel);
}
