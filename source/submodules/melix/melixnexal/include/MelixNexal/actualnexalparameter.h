#ifndef MELIXNEXAL_ACTUALNEXALPARAMETER_H
#define MELIXNEXAL_ACTUALNEXALPARAMETER_H

#include "MelixNexal/nexalparameter.h"

#include <QBasicTimer>

namespace melix {

// A parameter backed by an SDK parameter of the device model.
class ActualNexalParameter : public NexalParameter
{
    Q_OBJECT
public:
    ActualNexalParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~ActualNexalParameter() override;

    // The SDK parameter type (1 boolean .. 6 atomic); a parameter the SDK
    // knows no type of is reported and counts as 8.
    int dType() const;

    int readLevel() const override;
    int writeLevel() const override;
    // By dType(): "Bool Parameter" .. "Atomic Parameter", else "UNKNOWN".
    QString typeName() const override;
    // By dType(): 3 .. 8, else 0.
    int objectKind() const override;

    // Reads without logging; an SDK error value gives its code and text, a
    // value of another type {-10000, "Cannot convert parameter value"}.
    QVariant genericSynchronousGetVariant(melix::NexalRequestError *error, int getType) override;

    void stopQueryRetry() override;

protected:
    // Paces the repeated queries of a parameter that waits for its first value.
    QBasicTimer m_retryTimer;
};

class NexalBoolParameter : public ActualNexalParameter
{
    Q_OBJECT
public:
    NexalBoolParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalBoolParameter() override;
};

class NexalIntParameter : public ActualNexalParameter
{
    Q_OBJECT
public:
    NexalIntParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalIntParameter() override;
};

class NexalRealParameter : public ActualNexalParameter
{
    Q_OBJECT
public:
    NexalRealParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalRealParameter() override;
};

class NexalStringParameter : public ActualNexalParameter
{
    Q_OBJECT
public:
    NexalStringParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalStringParameter() override;
};

class NexalBinaryParameter : public ActualNexalParameter
{
    Q_OBJECT
public:
    NexalBinaryParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalBinaryParameter() override;
};

class NexalAtomicParameter : public ActualNexalParameter
{
    Q_OBJECT
public:
    NexalAtomicParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalAtomicParameter() override;
};

} // namespace melix

#endif // MELIXNEXAL_ACTUALNEXALPARAMETER_H
