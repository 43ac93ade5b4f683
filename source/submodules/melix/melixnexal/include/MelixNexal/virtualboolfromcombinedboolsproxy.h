#ifndef MELIXNEXAL_VIRTUALBOOLFROMCOMBINEDBOOLSPROXY_H
#define MELIXNEXAL_VIRTUALBOOLFROMCOMBINEDBOOLSPROXY_H

#include "MelixNexal/virtualgenericmultipleparameterproxy.h"

namespace melix {

// A bool that combines bool sources with AND or OR, optionally inverted. A
// source counts as true when its last record is no error and holds true;
// sources that have not delivered yet count as not true. Built settable, a
// write of a bool writes the value (XOR invert) to every source.
class VirtualBoolFromCombinedBoolsProxy : public VirtualGenericMultipleParameterProxy
{
    Q_OBJECT
public:
    VirtualBoolFromCombinedBoolsProxy(QObject *parent, const QList<NexalParameter *> &sources,
                                      const QString &name, bool andMode, bool settable, bool invert);
    ~VirtualBoolFromCombinedBoolsProxy() override;

    struct Configuration
    {
        bool andMode; // false: OR
        bool invert;
    };

    // {the combination, null time stamp, success, OTHER}.
    static NexalParameterValue combine(const NexalParameter *changedSource, const SourceMap &sources,
                                       void *configuration);
    // Writes the bool value XOR invert to every source; true only when every
    // write was made.
    static bool write(const QVariant &value, const SourceMap &sources, void *configuration);

private:
    Configuration m_configuration;
};

} // namespace melix

#endif // MELIXNEXAL_VIRTUALBOOLFROMCOMBINEDBOOLSPROXY_H
