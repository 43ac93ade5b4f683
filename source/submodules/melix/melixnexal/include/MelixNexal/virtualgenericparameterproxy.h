#ifndef MELIXNEXAL_VIRTUALGENERICPARAMETERPROXY_H
#define MELIXNEXAL_VIRTUALGENERICPARAMETERPROXY_H

#include "MelixNexal/virtualgenericproxybase.h"

#include <QPointer>

namespace melix {

// A virtual parameter that presents one source parameter through two
// conversions: the get conversion turns each record of the source into the
// proxy's record, the set conversion turns a value to write into the value
// written to the source. Reads, queries and subscriptions are forwarded to
// the source. The source is held weakly: once it is gone every forwarding
// call logs "Source parameter of virtual parameter is deleted" and gives its
// empty answer.
class VirtualGenericParameterProxy : public VirtualGenericProxyBase
{
    Q_OBJECT
public:
    // The proxy's record for a record of the source. userData is passed back
    // unchanged.
    typedef NexalParameterValue (*GetConversion)(const NexalParameterValue &sourceValue,
                                                 void *userData);
    // The value to write to the source; an invalid QVariant refuses the write.
    typedef QVariant (*SetConversion)(const QVariant &value, void *userData);

    // Either conversion may be null: without a get conversion the proxy shows
    // nothing and cannot be read synchronously, without a set conversion it
    // cannot be written.
    VirtualGenericParameterProxy(QObject *parent, NexalParameter *source, const QString &name,
                                 GetConversion getConversion, void *getUserData,
                                 SetConversion setConversion, void *setUserData);
    ~VirtualGenericParameterProxy() override;

    NexalParameter *sourceParameter() const { return m_source.data(); }

    // The source's levels; -1 without source.
    int writeLevel() const override;
    int readLevel() const override;

    // Reads the source with the same get type and converts {its value, null
    // time stamp, its error, OTHER}; the converted error goes to error. An
    // invalid QVariant for an error; -10000 "No source parameter or no
    // convertion function" without source or get conversion.
    QVariant genericSynchronousGetVariant(melix::NexalRequestError *error, int getType) override;
    // The source's code for the converted value; -10000 without source or set
    // conversion or when the conversion refuses.
    int synchronousSetParamVariant(QVariant value) override;

public slots:
    bool query() override;
    void queryUntilSuccessOrTimeout() override;
    // Subscribes the subscriber at the source under the identifier
    // "ProxyParam(<full name>)-<identifier>", or "ProxyParam(<full name>)"
    // without identifier.
    bool subscribe(const QObject *subscriber_object, const char *subscriber_identifier = nullptr,
                   uint update_interval_ms = 100, double threshold = 0.0) override;
    bool unsubscribe(const QObject *subscriber_object,
                     const char *subscriber_identifier = nullptr) override;

protected:
    // A record of the source: emits the get conversion's record (nothing
    // without get conversion).
    virtual void _processSourceValue(const melix::NexalParameterValue &sourceValue);
    bool _writeValue(QVariant value) override;

    // True while the source lives; otherwise logs its loss and answers false.
    bool checkSource() const;
    // The identifier under which a subscriber is subscribed at the source.
    QByteArray sourceSubscriptionIdentifier(const char *subscriberIdentifier) const;

private slots:
    void _sourceParameterValueChanged(QVariant value, QDateTime timestamp,
                                      melix::NexalRequestError error,
                                      melix::NexalParameterRequestType request_type);

private:
    QPointer<NexalParameter> m_source;
    GetConversion m_getConversion;
    void *m_getUserData;
    SetConversion m_setConversion;
    void *m_setUserData;
};

// The identifier a proxy with this full name subscribes its subscribers under
// at its sources.
QByteArray proxySubscriptionIdentifier(const QString &proxyFullName, const char *subscriberIdentifier);

} // namespace melix

#endif // MELIXNEXAL_VIRTUALGENERICPARAMETERPROXY_H
