#ifndef MELIXNEXAL_ACTUALNEXALPARAMETER_H
#define MELIXNEXAL_ACTUALNEXALPARAMETER_H

#include "MelixNexal/subscriptionhandlingnexalparameter.h"

#include <QBasicTimer>
#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>

namespace melix {

// A parameter backed by an SDK parameter of the device model. One typed
// class per SDK parameter type derives from it and adds the typed signals
// and setter widgets bind to.
class ActualNexalParameter : public SubscriptionHandlingNexalParameter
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
    // Blocking write of the value converted to the parameter's type; -1 when
    // it cannot be converted, else the SDK's result code.
    int synchronousSetParamVariant(QVariant value) override;

    // Stops the query retry without any other effect.
    void stopQueryRetry() override;

    // The outcome of one read: the value (invalid on failure) and the
    // request error (code below 0: the read failed).
    using ReadResult = std::function<void(const QVariant &value, const melix::NexalRequestError &error)>;
    // Reads the device value without waiting for it: done runs once, on a
    // later pass of the event loop, with the value and the outcome, unless
    // context is gone by then. A read that cannot be sent, fails, times out
    // or is cut short by the parameter's deletion reaches done as a failure;
    // such a failure is handed over, not logged. A value that arrives also
    // reaches the parameter's value signals, as every read's does.
    void readAsync(QObject *context, ReadResult done);

    // The one SDK subscription of this parameter. True when the SDK returned
    // a subscription handle, respectively ended it.
    bool subscribeAtSdk(unsigned int interval_ms, double threshold) override;
    bool unsubscribeAtSdk() override;

    // A request result: errors go to every four-argument valueChanged, a
    // successful write is followed by a read, values go to every signal.
    void _handleNexalEvent(NexalEvent *event) override;

public slots:
    bool setValue(QVariant value) override;
    bool query() override;
    // Queries at once and then every 1.5 s, from the 20th tick every 10 s and
    // from the 35th every 30 s, until a value arrives, the line is reported
    // lost, the system disconnects or the 40th tick ends it (about 5.5
    // minutes). No query is sent while the parameter is inaccessible.
    void queryUntilSuccessOrTimeout() override;

protected:
    void timerEvent(QTimerEvent *event) override;

    // Emits the typed and the QVariant four-argument valueChanged with empty
    // values and a null time stamp, and logs the error.
    void _propagateError(const melix::NexalRequestError &error,
                         melix::NexalParameterRequestType requestType);

    // connectToObject of the typed classes: a slot member is driven by the
    // typed one-argument signal or else the typed four-argument signal, a
    // signal member drives the typed setter; otherwise the general forms.
    bool connectTypedOrGeneral(const QObject *object, const char *member,
                               const char *valueSignal, const char *recordSignal,
                               const char *setter);

private:
    // _propagateError with or without the log record; false when the
    // parameter was deleted by a receiver (or its class does not fit).
    bool propagateError(const melix::NexalRequestError &error,
                        melix::NexalParameterRequestType requestType, bool logged);
    // Emits the typed signals of this parameter's class: with value, the
    // one-argument and the four-argument forms of the value converted to the
    // type; without (null), the four-argument form with the type's empty
    // value. False (after an assertion report) when the class does not fit.
    bool emitTypedSignals(const QVariant *value, const QDateTime &timestamp,
                          const melix::NexalRequestError &error,
                          melix::NexalParameterRequestType requestType);

    // Paces the repeated queries of a parameter that waits for its first value.
    QBasicTimer m_retryTimer;
    int m_retryTicks = 0;

    // The reads of readAsync still waiting for their result, by request id.
    struct PendingRead
    {
        QPointer<QObject> context;
        ReadResult done;
    };
    QHash<int, PendingRead> m_pendingReads;
};

class NexalBoolParameter : public ActualNexalParameter
{
    Q_OBJECT
public:
    NexalBoolParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalBoolParameter() override;

    using ActualNexalParameter::setValue;
    using NexalParameter::valueChanged;

    // Typed signals and setter first, then the parameter's general forms.
    bool connectToObject(const QObject *object, const char *member) override;

    bool synchronousGetCachedBoolParam(melix::NexalRequestError *error = nullptr);
    bool synchronousGetBoolParam(melix::NexalRequestError *error = nullptr);
    // Blocking write; the SDK's code, not logged.
    int synchronousSetBoolParam(bool value);

public slots:
    bool setValue(bool value);

signals:
    void valueChanged(bool value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(bool value);
};

class NexalIntParameter : public ActualNexalParameter
{
    Q_OBJECT
public:
    NexalIntParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalIntParameter() override;

    using ActualNexalParameter::setValue;
    using NexalParameter::valueChanged;

    bool connectToObject(const QObject *object, const char *member) override;

    int synchronousGetCachedIntParam(melix::NexalRequestError *error = nullptr);
    int synchronousGetIntParam(melix::NexalRequestError *error = nullptr);

public slots:
    bool setValue(int value);

signals:
    void valueChanged(int value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(int value);
};

class NexalRealParameter : public ActualNexalParameter
{
    Q_OBJECT
public:
    NexalRealParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalRealParameter() override;

    using ActualNexalParameter::setValue;
    using NexalParameter::valueChanged;

    bool connectToObject(const QObject *object, const char *member) override;

    double synchronousGetCachedRealParam(melix::NexalRequestError *error = nullptr);
    double synchronousGetRealParam(melix::NexalRequestError *error = nullptr);

public slots:
    bool setValue(double value);

signals:
    void valueChanged(double value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(double value);
};

class NexalStringParameter : public ActualNexalParameter
{
    Q_OBJECT
public:
    NexalStringParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalStringParameter() override;

    using ActualNexalParameter::setValue;
    using NexalParameter::valueChanged;

    bool connectToObject(const QObject *object, const char *member) override;

    QString synchronousGetCachedStringParam(melix::NexalRequestError *error = nullptr);
    QString synchronousGetStringParam(melix::NexalRequestError *error = nullptr);

public slots:
    bool setValue(QString value);

signals:
    void valueChanged(QString value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(QString value);
};

class NexalBinaryParameter : public ActualNexalParameter
{
    Q_OBJECT
public:
    NexalBinaryParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalBinaryParameter() override;

    using ActualNexalParameter::setValue;
    using NexalParameter::valueChanged;

    bool connectToObject(const QObject *object, const char *member) override;

public slots:
    bool setValue(QByteArray value);

signals:
    void valueChanged(QByteArray value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(QByteArray value);
};

class NexalAtomicParameter : public ActualNexalParameter
{
    Q_OBJECT
public:
    NexalAtomicParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalAtomicParameter() override;

    using ActualNexalParameter::setValue;
    using NexalParameter::valueChanged;

    bool connectToObject(const QObject *object, const char *member) override;

public slots:
    bool setValue(QVariantList value);

signals:
    void valueChanged(QVariantList value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(QVariantList value);
};

} // namespace melix

#endif // MELIXNEXAL_ACTUALNEXALPARAMETER_H
