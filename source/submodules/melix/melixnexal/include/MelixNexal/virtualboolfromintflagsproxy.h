#ifndef MELIXNEXAL_VIRTUALBOOLFROMINTFLAGSPROXY_H
#define MELIXNEXAL_VIRTUALBOOLFROMINTFLAGSPROXY_H

#include "MelixNexal/virtualgenericparameterproxy.h"

namespace melix {

// A read-only bool that shows whether any bit of a mask is set in an integer
// source, optionally inverted.
class VirtualBoolFromIntFlagsProxy : public VirtualGenericParameterProxy
{
    Q_OBJECT
public:
    VirtualBoolFromIntFlagsProxy(QObject *parent, NexalParameter *source, const QString &name,
                                 int mask, bool invert);
    ~VirtualBoolFromIntFlagsProxy() override;

    struct Configuration
    {
        int mask;
        bool invert;
    };

    // ((source AND mask) != 0) XOR invert.
    static NexalParameterValue convert(const NexalParameterValue &sourceValue, void *configuration);

private:
    Configuration m_configuration;
};

} // namespace melix

#endif // MELIXNEXAL_VIRTUALBOOLFROMINTFLAGSPROXY_H
