#ifndef MELIXNEXAL_VIRTUALBOOLFROMINTNUMERICALRELATION_H
#define MELIXNEXAL_VIRTUALBOOLFROMINTNUMERICALRELATION_H

#include "MelixNexal/virtualgenericparameterproxy.h"

namespace melix {

// A read-only bool that compares an integer source with a reference value:
// true when any of the chosen relations holds.
class VirtualBoolFromIntNumericalRelation : public VirtualGenericParameterProxy
{
    Q_OBJECT
public:
    // Relation flags, combined with OR.
    enum Relation {
        Equal = 1,    // source == reference
        NotEqual = 2, // source != reference
        Greater = 4,  // source > reference
        Less = 8      // source < reference
    };

    VirtualBoolFromIntNumericalRelation(QObject *parent, NexalParameter *source,
                                        const QString &name, int reference, int relationFlags);
    ~VirtualBoolFromIntNumericalRelation() override;

    struct Configuration
    {
        int relationFlags;
        int reference;
    };

    // The value for a source record (the conversion this kind installs).
    static NexalParameterValue convert(const NexalParameterValue &sourceValue, void *configuration);

private:
    Configuration m_configuration;
};

} // namespace melix

#endif // MELIXNEXAL_VIRTUALBOOLFROMINTNUMERICALRELATION_H
