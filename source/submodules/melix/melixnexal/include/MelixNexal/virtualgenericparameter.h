#ifndef MELIXNEXAL_VIRTUALGENERICPARAMETER_H
#define MELIXNEXAL_VIRTUALGENERICPARAMETER_H

#include "MelixNexal/subscriptionhandlingnexalparameter.h"
#include "MelixNexal/virtualmethoddispatcher.h"

namespace melix {

// A parameter computed on this side, without SDK object and without source:
// it behaves like a device parameter towards widgets and keeps subscriptions
// like one, and a subclass supplies its value, its levels and what reading,
// writing and subscribing do. Its type name is its class name; its object
// kind is 9.
class VirtualGenericParameter : public SubscriptionHandlingNexalParameter
{
    Q_OBJECT
public:
    // The application passes no SDK object.
    VirtualGenericParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~VirtualGenericParameter() override;

    QString typeName() const override;
    int objectKind() const override;

    // The typed signals and setters a subclass declares first, then the
    // parameter's general forms.
    bool connectToObject(const QObject *object, const char *member) override;

    // Not implemented here: -10000 "No implementation for method virtual
    // parameter '<class>' (<full name>)".
    QVariant genericSynchronousGetVariant(melix::NexalRequestError *error, int getType) override;
    // Not implemented here: -10000.
    int synchronousSetParamVariant(QVariant value) override;
    // There is no query retry.
    void stopQueryRetry() override;

protected:
    VirtualMethodDispatcher m_dispatcher;
};

} // namespace melix

#endif // MELIXNEXAL_VIRTUALGENERICPARAMETER_H
