#ifndef PDH_PDHTABBUILDER_H
#define PDH_PDHTABBUILDER_H

#include "Pdh/pdhselectionobserver.h"

#include <DeviceControlBuilder/tabbuilderbase.h>

class SystemModel;

// The PDH window's content: one board panel per PDH board of the model (the
// first two, units taken as 1 or 2) side by side, all fed by one observer of
// the laser heads' PDH selections. The content shrinks back when a panel's
// layout changes.
class PdhTabBuilder : public TabBuilderBase
{
    Q_OBJECT
public:
    explicit PdhTabBuilder(const SystemModel &model, QWidget *parent = nullptr);
    ~PdhTabBuilder() override;

    PdhSelectionObserver *observer() { return &m_observer; }

private:
    PdhSelectionObserver m_observer;
};

#endif // PDH_PDHTABBUILDER_H
