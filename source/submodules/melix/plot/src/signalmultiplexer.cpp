/*
 * Keeps a list of connections that have one fixed end, the other being the current object, so that
 * callers register a connection once and then switch objects. A record holds either a fixed sender
 * or a fixed receiver, and connectRecord and disconnectRecord take the direction from whichever is
 * set.
 */
#include "MelixPlot/signalmultiplexer.h"

SignalMultiplexer::SignalMultiplexer()
    : QObject(nullptr)
{
}

void SignalMultiplexer::connect(QObject *sender, const char *signal, const char *slot)
{
    Connection record;
    record.sender = sender;
    record.signal = QByteArray(signal);
    record.slot = QByteArray(slot);
    // Stored even without a current object; a later switch then wires it.
    m_connections.append(record);
    connectRecord(record, true, true);
}

void SignalMultiplexer::connect(const char *signal, QObject *receiver, const char *slot)
{
    Connection record;
    record.receiver = receiver;
    record.signal = QByteArray(signal);
    record.slot = QByteArray(slot);
    m_connections.append(record);
    connectRecord(record, true, true);
}

void SignalMultiplexer::setCurrentObject(QObject *newObject)
{
    // Connecting the same object again would make Qt deliver each signal twice.
    if (newObject == m_object.data())
        return;
    // Must run before m_object changes, because disconnectRecord takes the old object from it. A
    // null newObject leaves the records unwired.
    for (const Connection &record : qAsConst(m_connections))
        disconnectRecord(record);
    m_object = newObject;
    for (const Connection &record : qAsConst(m_connections))
        connectRecord(record, true, true);
}

// m_object stays set, so a following setCurrentObject with the same object returns early and does
// not rewire.
void SignalMultiplexer::disconnectCurrentObject()
{
    for (const Connection &record : qAsConst(m_connections))
        disconnectRecord(record);
}

// Wires only records with a fixed sender and leaves the previous object's connections in place.
void SignalMultiplexer::setCurrentReceiverObject(QObject *newObject)
{
    if (!newObject)
        return;
    m_object = newObject;
    for (const Connection &record : qAsConst(m_connections))
        connectRecord(record, true, false);
}

// The counterpart for records with a fixed receiver, where the new object emits the signals.
void SignalMultiplexer::setCurrentSenderObject(QObject *newObject)
{
    if (!newObject)
        return;
    m_object = newObject;
    for (const Connection &record : qAsConst(m_connections))
        connectRecord(record, false, true);
}

void SignalMultiplexer::connectRecord(const Connection &record, bool senders, bool receivers)
{
    if (m_object.isNull())
        return;
    if (senders && !record.sender.isNull()) {
        QObject::connect(record.sender.data(), record.signal.constData(), m_object.data(),
                         record.slot.constData());
    } else if (receivers && !record.receiver.isNull()) {
        QObject::connect(m_object.data(), record.signal.constData(), record.receiver.data(),
                         record.slot.constData());
    }
}

void SignalMultiplexer::disconnectRecord(const Connection &record)
{
    if (m_object.isNull())
        return;
    if (!record.sender.isNull()) {
        QObject::disconnect(record.sender.data(), record.signal.constData(), m_object.data(),
                            record.slot.constData());
    } else if (!record.receiver.isNull()) {
        QObject::disconnect(m_object.data(), record.signal.constData(), record.receiver.data(),
                            record.slot.constData());
    }
}
