/*
 * Signals and slots with matching arguments let a test pass error, parameter request and request
 * types by value through Qt. Both slots store what arrived and raise one shared delivery count.
 * The test makes the connections itself; queued ones need these types known to Qt's meta-type
 * system and a running event loop.
 */
#ifndef MELIXNEXAL_TESTS_SIGNALCARRIER_H
#define MELIXNEXAL_TESTS_SIGNALCARRIER_H

#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>

#include <QObject>

// Sends and receives the device layer's value types through queued signals.
class SignalCarrier : public QObject
{
    Q_OBJECT
public:
    melix::NexalRequestError receivedError;
    melix::NexalParameterRequestType receivedType = melix::NexalParameterRequestType::OTHER;
    melix::NexalRequestType receivedRequestType = melix::NexalRequestType::INVALID;
    int deliveries = 0;

signals:
    void valueChanged(int value, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void requestDone(melix::NexalRequestType type);

public slots:
    void receive(int, melix::NexalRequestError error, melix::NexalParameterRequestType request_type)
    {
        receivedError = error;
        receivedType = request_type;
        ++deliveries;
    }
    void receiveRequest(melix::NexalRequestType type)
    {
        receivedRequestType = type;
        ++deliveries;
    }
};

#endif // MELIXNEXAL_TESTS_SIGNALCARRIER_H
