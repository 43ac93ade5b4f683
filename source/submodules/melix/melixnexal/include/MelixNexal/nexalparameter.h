#ifndef MELIXNEXAL_NEXALPARAMETER_H
#define MELIXNEXAL_NEXALPARAMETER_H

#include "MelixNexal/nexalobject.h"
#include "MelixNexal/nexalrequesterror.h"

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

// Common base of every device parameter: its access levels, synchronous reads
// and the widget state it reports.
class NexalParameter : public NexalObject
{
    Q_OBJECT
public:
    NexalParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalParameter() override;

    // User level needed to write, and to read.
    virtual int writeLevel() const = 0;
    virtual int readLevel() const = 0;

    // Synchronous reads of the device value (blocking), the cached value (no
    // I/O) and the set value (blocking). The error, when asked for, receives
    // the outcome; an invalid QVariant is returned on failure.
    virtual QVariant synchronousGetParamVariant(melix::NexalRequestError *error = nullptr);
    virtual QVariant synchronousGetParamCachedVariant(melix::NexalRequestError *error = nullptr);
    virtual QVariant synchronousGetParamSetValueVariant(melix::NexalRequestError *error = nullptr);
    // getType: a SynchronousGetType.
    virtual QVariant genericSynchronousGetVariant(melix::NexalRequestError *error, int getType) = 0;

    // Stops a running query retry.
    virtual void stopQueryRetry() = 0;

    // Emits stateChanged with the state computed now.
    void emitCurrentState();
    // True with a system, an available SDK object and a write level at least
    // the system's user level (unknown counting as 4).
    bool isWritable() const;

    // False only when the parameter is available and readable at the level.
    bool isRestricted(int userLevel) const override;
    void updateState(int reason) override;

signals:
    void stateChanged(MelixObjectParameterStates::State state);
};

} // namespace melix

Q_DECLARE_METATYPE(melix::SynchronousGetType)

#endif // MELIXNEXAL_NEXALPARAMETER_H
