#ifndef LASERTAB_ZORFTABBUILDER_H
#define LASERTAB_ZORFTABBUILDER_H

#include <DeviceControlBuilder/tabbuilderbase.h>

class SystemModel;

// The body of the controller's Zorf window: one Zorf panel per installed
// module (the first four of the model, units above 4 skipped, a unit named
// twice shown twice), side by side at the left, each 320 pixels wide at the top
// of its column. The tab shrinks back to its minimum size when a panel's
// layout changes. It binds nothing itself; its host integrates the tree.
class ZorfTabBuilder : public TabBuilderBase
{
    Q_OBJECT
public:
    explicit ZorfTabBuilder(const SystemModel &model, QWidget *parent = nullptr);
};

#endif // LASERTAB_ZORFTABBUILDER_H
