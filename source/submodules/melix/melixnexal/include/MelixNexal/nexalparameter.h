#ifndef MELIXNEXAL_NEXALPARAMETER_H
#define MELIXNEXAL_NEXALPARAMETER_H

#include "MelixNexal/nexalobject.h"
#include "MelixNexal/nexalrequesterror.h"
#include "MelixNexal/nexalrequesttype.h"

#include <QDateTime>
#include <QMetaType>
#include <QVariant>

// The state a widget bound to a parameter must be in.
namespace MelixObjectParameterStates {
Q_NAMESPACE
enum State {
    IntegrationFailed = 0, // not bound, or no system
    Disconnected = 1,      // the system is not connected
    NoAccess = 2,          // unavailable or restricted at the current user level
    ReadOnly = 3,          // readable, not writable at the current user level
    ReadWrite = 4
};
Q_ENUM_NS(State)
} // namespace MelixObjectParameterStates

namespace melix {

// What a synchronous read asks for.
enum SynchronousGetType : int {
    SynchronousGetDeviceValue = 0, // a request to the device
    SynchronousGetCachedValue = 1, // the SDK's last known value, no I/O
    SynchronousGetSetValue = 2     // the device's set value
};

// Common base of every parameter, device-backed or computed on this side.
//
// Requests are started with one call (query, setValue, subscribe) and their
// results come back later on the GUI thread through the four-argument
// valueChanged signals: the value, its time stamp, the request error and why
// the value arrived. For an error the value is the empty value of its type
// and the time stamp is null; the one-argument signals carry values only.
// The parameter also tells bound widgets which state they must be in.
class NexalParameter : public NexalObject
{
    Q_OBJECT
public:
    NexalParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalParameter() override;

    // User level needed to write, and to read.
    virtual int writeLevel() const = 0;
    virtual int readLevel() const = 0;

    // Binds a widget by a Qt signature string as SLOT() and SIGNAL() give it
    // ('1' a slot of object, '2' a signal of it): a slot is driven by the
    // first compatible of stateChanged, valueChanged(QVariant) and the
    // four-argument valueChanged; a signal compatible with setValue(QVariant)
    // writes the parameter. True when a connection was made. Typed parameters
    // try their typed signals and setter first.
    virtual bool connectToObject(const QObject *object, const char *member);
    // Undoes connectToObject for a slot (from every signal of this parameter)
    // or a signal (from every slot of this parameter).
    virtual bool disconnectFromObject(const QObject *object, const char *member);

    // Synchronous reads of the device value (blocking), the cached value (no
    // I/O) and the set value (blocking). The error, when asked for, receives
    // the outcome; an invalid QVariant is returned on failure.
    virtual QVariant synchronousGetParamVariant(melix::NexalRequestError *error = nullptr);
    virtual QVariant synchronousGetParamCachedVariant(melix::NexalRequestError *error = nullptr);
    virtual QVariant synchronousGetParamSetValueVariant(melix::NexalRequestError *error = nullptr);
    // getType: a SynchronousGetType.
    virtual QVariant genericSynchronousGetVariant(melix::NexalRequestError *error, int getType) = 0;
    // Blocking write; the SDK's (or this layer's) result code.
    virtual int synchronousSetParamVariant(QVariant value) = 0;

public slots:
    // Starts a write; true when a request was made. A successful write is
    // followed by a read of the value, which arrives as a get result.
    virtual bool setValue(QVariant value) = 0;
    // Starts a read; true when a request was made.
    virtual bool query() = 0;
    // Queries now and again on a falling schedule until a value arrives.
    virtual void queryUntilSuccessOrTimeout() = 0;
    // Monitoring by subscriber and identifier (null for an object that
    // subscribes once). Derived classes that keep subscriptions declare these
    // again with an interval of 100 ms as default.
    virtual bool subscribe(const QObject *subscriber_object,
                           const char *subscriber_identifier = nullptr,
                           uint update_interval_ms = 0, double threshold = 0.0) = 0;
    virtual bool unsubscribe(const QObject *subscriber_object,
                             const char *subscriber_identifier = nullptr) = 0;

public:
    // Stops a running query retry.
    virtual void stopQueryRetry() = 0;

    // Emits stateChanged with the state computed now.
    void emitCurrentState();
    // True with a system, an available SDK object and a write level at least
    // the system's user level (unknown counting as 4).
    bool isWritable() const;
    // For a widget that could not be bound: when member is a slot that takes
    // a MelixObjectParameterStates::State (or nothing), invokes it once with
    // IntegrationFailed; any other member is ignored.
    static void invokeInitialStateSlot(QObject *object, const char *member);

    // False only when the parameter is available and readable at the level.
    bool isRestricted(int userLevel) const override;
    void updateState(int reason) override;

signals:
    void valueChanged(QVariant value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(QVariant value);
    void stateChanged(MelixObjectParameterStates::State state);

protected:
    // Connects signal (a SIGNAL() signature of this parameter) to member (a
    // SLOT() signature of object) when the member's arguments accept the
    // signal's. -1 when they do not; otherwise 1 when the connection was made
    // and 0 when not.
    int connectSignalToSlotIfCompatible(const char *signal, const QObject *object,
                                        const char *member);
    // Connects member (a SIGNAL() signature of object) to slot (a SLOT()
    // signature of this parameter) when the slot's arguments accept the
    // member's; the same results.
    int connectSignalToSetterIfCompatible(const QObject *object, const char *member,
                                          const char *slot);
};

} // namespace melix

Q_DECLARE_METATYPE(melix::SynchronousGetType)

#endif // MELIXNEXAL_NEXALPARAMETER_H
