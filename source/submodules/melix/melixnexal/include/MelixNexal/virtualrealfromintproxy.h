#ifndef MELIXNEXAL_VIRTUALREALFROMINTPROXY_H
#define MELIXNEXAL_VIRTUALREALFROMINTPROXY_H

#include "MelixNexal/virtualgenericparameterproxy.h"

namespace melix {

// A real over an integer source: the source divided by a divisor (0.0 when the
// divisor is 0). Writing a double writes the value times the divisor,
// truncated toward zero, to the source.
class VirtualRealFromIntProxy : public VirtualGenericParameterProxy
{
    Q_OBJECT
public:
    VirtualRealFromIntProxy(QObject *parent, NexalParameter *source, const QString &name,
                            double divisor);
    ~VirtualRealFromIntProxy() override;

    struct Configuration
    {
        double divisor;
    };

    static NexalParameterValue convert(const NexalParameterValue &sourceValue, void *configuration);
    // Only a double is accepted. The product with the divisor is truncated
    // toward zero, where a product that lies within rounding error of an
    // integer counts as that integer (0.29 x 100 gives 29). A product that is
    // not finite or does not fit an int is refused.
    static QVariant convertForWrite(const QVariant &value, void *configuration);

private:
    Configuration m_configuration;
};

} // namespace melix

#endif // MELIXNEXAL_VIRTUALREALFROMINTPROXY_H
