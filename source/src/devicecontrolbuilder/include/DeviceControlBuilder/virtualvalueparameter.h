#ifndef DEVICECONTROLBUILDER_VIRTUALVALUEPARAMETER_H
#define DEVICECONTROLBUILDER_VIRTUALVALUEPARAMETER_H

#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>
#include <MelixNexal/virtualgenericparameter.h>

#include <QDateTime>
#include <QString>
#include <QVariant>

// A parameter of the object tree whose value the GUI holds itself: it stores
// one value of a fixed type (bool, int, double or QString, set by the initial
// value), accepts writes of exactly that type from widgets and code, and
// reports the value on every write that changes it, on every query and on
// every subscription. It has no SDK object, so it counts as always available;
// reading and writing are open to normal users (levels 3).
//
// Values it reports carry a null time stamp, error 0 and request type 4
// (produced by the GUI). The application creates it as a direct child of the
// controller's system, which finds it by its name.
class VirtualValueParameter : public melix::VirtualGenericParameter
{
    Q_OBJECT
public:
    VirtualValueParameter(QObject *parent, const QString &name, const QVariant &initialValue);
    ~VirtualValueParameter() override;

    using melix::NexalParameter::valueChanged;

    // "Bool Parameter", "Int Parameter", "Real Parameter", "String Parameter",
    // or "Unknown Parameter" for a value of any other type.
    QString typeName() const override;
    int writeLevel() const override;
    int readLevel() const override;

    // There is no device subscription: both do nothing and answer false.
    bool subscribeAtSdk(unsigned int interval_ms, double threshold) override;
    bool unsubscribeAtSdk() override;

public slots:
    // Refused (false) when the value's QVariant type is not exactly the
    // stored one's; accepted without a signal when the value is equal;
    // otherwise stored and reported. Nothing is logged.
    bool setValue(QVariant newValue) override;
    bool setValue(bool newValue);
    bool setValue(int newValue);
    bool setValue(double newValue);
    bool setValue(QString newValue);
    // Reports the current value; true.
    bool query() override;
    // Reports the current value and answers true; the subscriber is not
    // recorded, as the value changes only through writes that report it.
    bool subscribe(const QObject *subscriber_object, const char *subscriber_identifier = nullptr,
                   uint update_interval_ms = 100, double treshold = 0.0) override;
    bool unsubscribe(const QObject *subscriber_object,
                     const char *subscriber_identifier = nullptr) override;
    // The same as query(); nothing is retried.
    void queryUntilSuccessOrTimeout() override;
    // A copy of the value; the error record is left as it is.
    QVariant
    synchronousGetParamCachedVariant(melix::NexalRequestError *error_return = nullptr) override;
    QVariant synchronousGetParamVariant(melix::NexalRequestError *error_return = nullptr) override;
    QVariant
    synchronousGetParamSetValueVariant(melix::NexalRequestError *error_return = nullptr) override;
    QVariant genericSynchronousGetVariant(melix::NexalRequestError *error_return,
                                          int type) override;
    // setValue(value): 0 when the value was accepted, -10000 when it was
    // refused (a negative code, as every refused synchronous write reports).
    int synchronousSetParamVariant(QVariant value) override;
    // The value converted by QVariant.
    virtual bool synchronousGetCachedBoolParam();
    virtual int synchronousGetCachedIntParam();
    virtual double synchronousGetCachedRealParam();
    virtual QString synchronousGetCachedStringParam();

signals:
    void valueChanged(bool value);
    void valueChanged(bool value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(int value);
    void valueChanged(int value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(double value);
    void valueChanged(double value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(QString value);
    void valueChanged(QString value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);

private:
    // The typed pair of the value's type, then the generic QVariant pair.
    void emitCurrentValue();

    QVariant m_value;
};

#endif // DEVICECONTROLBUILDER_VIRTUALVALUEPARAMETER_H
