/*
 * Turns reports of shown and hidden rows into subscriptions to parameters and turns their new
 * values into repaint requests. m_shownParameters holds one entry per open report: the first entry
 * of a parameter starts its monitoring, the loss of the last one stops it. Since the entries are
 * persistent indexes, a model reset leaves them invalid, and dropInvalidIndexes has to run
 * afterwards to remove them.
 */
#include "MelixNexalModel/nexalmodelindexupdater.h"

#include <MelixNexal/nexalparameter.h>

#include <QList>
#include <QSet>

namespace melix {

namespace {

// The parameter of a row: the object of its Data cell.
NexalParameter *parameterOfRow(const QModelIndex &dataIndex)
{
    // Fits only indexes of a NexalModel, whose internal pointer is a QObject pointer. Commands and
    // other objects give null, and their rows are not monitored.
    if (!dataIndex.isValid())
        return nullptr;
    return qobject_cast<NexalParameter *>(static_cast<QObject *>(dataIndex.internalPointer()));
}

} // namespace

NexalModelIndexUpdater::NexalModelIndexUpdater(QObject *parent) : QObject(parent) {}

NexalModelIndexUpdater::~NexalModelIndexUpdater()
{
    // The parameters drop the entries of a destroyed subscriber by themselves;
    // only the destroyed() connections are undone here.
    const QList<NexalParameter *> parameters = m_shownParameters.uniqueKeys();
    for (NexalParameter *parameter : parameters)
        disconnect(parameter, nullptr, this, nullptr);
}

void NexalModelIndexUpdater::rowShownChanged(QModelIndex index, bool shown)
{
    if (!index.isValid())
        return;
    // The view reports a row by its column 0, but the repaint is for the Data cell, column 2. The
    // literal has to follow the model's column order.
    const QModelIndex dataIndex = index.sibling(index.row(), 2);
    NexalParameter *parameter = parameterOfRow(dataIndex);
    if (!parameter)
        return;

    if (shown) {
        // Must be asked before the insert, after which the parameter is always contained.
        const bool first = !m_shownParameters.contains(parameter);
        m_shownParameters.insert(parameter, QPersistentModelIndex(dataIndex));
        if (first)
            startMonitoring(parameter);
        return;
    }

    // One report of a row hidden takes back one report of it shown; the
    // parameter stays monitored while another shown row still needs it.
    auto it = m_shownParameters.find(parameter);
    // Entries with equal keys lie next to each other in the map, so the walk ends at the next key.
    // A row shown in two views has two entries; the first hidden report leaves one and the
    // subscription stays, the second ends it.
    while (it != m_shownParameters.end() && it.key() == parameter) {
        if (it.value() == QPersistentModelIndex(dataIndex)) {
            m_shownParameters.erase(it);
            break;
        }
        ++it;
    }
    if (!m_shownParameters.contains(parameter))
        stopMonitoring(parameter);
}

void NexalModelIndexUpdater::parameterValueChanged(QVariant value)
{
    Q_UNUSED(value)
    auto *parameter = qobject_cast<NexalParameter *>(sender());
    if (!parameter)
        return;
    // The value itself is not passed on, since the repaint reads it through the model. A row
    // listed twice is announced once, as one dataChanged reaches both views.
    QSet<QModelIndex> updated;
    const QList<QPersistentModelIndex> indexes = m_shownParameters.values(parameter);
    for (const QPersistentModelIndex &persistent : indexes) {
        if (!persistent.isValid())
            continue;
        const QModelIndex index = persistent;
        if (updated.contains(index))
            continue;
        updated.insert(index);
        emit updateIndex(index);
    }
}

void NexalModelIndexUpdater::setMonitoringInterval(int interval)
{
    if (interval == m_monitoringInterval)
        return;
    m_monitoringInterval = interval;
    const QList<NexalParameter *> parameters = m_shownParameters.uniqueKeys();
    for (NexalParameter *parameter : parameters) {
        parameter->unsubscribe(this);
        // A negative interval is kept as given but subscribed as 0; cast directly to unsigned, -1
        // would become 4294967295. The signal connections stay as they are.
        parameter->subscribe(this, nullptr, static_cast<uint>(qMax(0, m_monitoringInterval)), 0.0);
    }
}

void NexalModelIndexUpdater::dropInvalidIndexes()
{
    // The keys are copied because entries are erased during the loop. They point to living
    // parameters, as _parameterDestroyed removes the others.
    const QList<NexalParameter *> parameters = m_shownParameters.uniqueKeys();
    for (NexalParameter *parameter : parameters) {
        auto it = m_shownParameters.find(parameter);
        while (it != m_shownParameters.end() && it.key() == parameter) {
            if (it.value().isValid())
                ++it;
            else
                it = m_shownParameters.erase(it);
        }
        if (!m_shownParameters.contains(parameter))
            stopMonitoring(parameter);
    }
}

void NexalModelIndexUpdater::_parameterDestroyed(QObject *object)
{
    // The parameter is half destroyed: its entries go without calling it.
    for (auto it = m_shownParameters.begin(); it != m_shownParameters.end();) {
        if (static_cast<QObject *>(it.key()) == object)
            it = m_shownParameters.erase(it);
        else
            ++it;
    }
}

void NexalModelIndexUpdater::startMonitoring(NexalParameter *parameter)
{
    // The connections are made before the subscription, so a value delivered during subscribe is
    // not missed.
    connect(parameter, QOverload<QVariant>::of(&NexalParameter::valueChanged), this,
            &NexalModelIndexUpdater::parameterValueChanged, Qt::UniqueConnection);
    connect(parameter, &QObject::destroyed, this, &NexalModelIndexUpdater::_parameterDestroyed,
            Qt::UniqueConnection);
    parameter->subscribe(this, nullptr, static_cast<uint>(qMax(0, m_monitoringInterval)), 0.0);
}

void NexalModelIndexUpdater::stopMonitoring(NexalParameter *parameter)
{
    disconnect(parameter, QOverload<QVariant>::of(&NexalParameter::valueChanged), this,
               &NexalModelIndexUpdater::parameterValueChanged);
    disconnect(parameter, &QObject::destroyed, this, &NexalModelIndexUpdater::_parameterDestroyed);
    parameter->unsubscribe(this);
}

} // namespace melix
