#ifndef MELIXNEXAL_NEXALNODE_H
#define MELIXNEXAL_NEXALNODE_H

#include "MelixNexal/nexalobject.h"

namespace melix {

// A grouping node of the device tree: an SDK subsystem.
class NexalNode : public NexalObject
{
    Q_OBJECT
public:
    NexalNode(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalNode() override;

    // "Node"
    QString typeName() const override;
    // Nodes have no state of their own.
    void updateState(int reason) override;
};

} // namespace melix

#endif // MELIXNEXAL_NEXALNODE_H
