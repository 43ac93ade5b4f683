#ifndef MELIXNEXAL_NEXALCOMPLEXPARAMETERNODE_H
#define MELIXNEXAL_NEXALCOMPLEXPARAMETERNODE_H

#include "MelixNexal/nexalnode.h"

namespace melix {

// An SDK parameter of a compound declared type, shown as a node: its members
// are its child objects.
class NexalComplexParameterNode : public NexalNode
{
    Q_OBJECT
public:
    NexalComplexParameterNode(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalComplexParameterNode() override;

    // "Complex Parameter"
    QString typeName() const override;
    // False only when the parameter is available and the user level may read
    // it (its read level).
    bool isRestricted(int userLevel) const override;
};

} // namespace melix

#endif // MELIXNEXAL_NEXALCOMPLEXPARAMETERNODE_H
