#ifndef MELIXPLOT_SIGNALMULTIPLEXER_H
#define MELIXPLOT_SIGNALMULTIPLEXER_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

// Lets one set of editor widgets serve many objects of one kind. The owner
// registers the signal/slot pairs between its widgets and "the current
// object" once (string-based signatures as SIGNAL()/SLOT() give them);
// switching the current object moves every registered connection to the new
// object. Records are never removed: a destroyed widget leaves an inert record.
class SignalMultiplexer : public QObject
{
    Q_OBJECT

public:
    SignalMultiplexer();

    // widget signal -> current object's slot
    void connect(QObject *sender, const char *signal, const char *slot);
    // current object's signal -> widget slot
    void connect(const char *signal, QObject *receiver, const char *slot);

    QObject *currentObject() const { return m_object.data(); }

public slots:
    void setCurrentObject(QObject *newObject);
    void disconnectCurrentObject();
    void setCurrentReceiverObject(QObject *newObject);
    void setCurrentSenderObject(QObject *newObject);

private:
    struct Connection
    {
        QPointer<QObject> sender;
        QPointer<QObject> receiver;
        QByteArray signal;
        QByteArray slot;
    };

    void connectRecord(const Connection &record, bool senders, bool receivers);
    void disconnectRecord(const Connection &record);

    QPointer<QObject> m_object;
    QList<Connection> m_connections;
};

#endif // MELIXPLOT_SIGNALMULTIPLEXER_H
