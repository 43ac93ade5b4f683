#ifndef PFD_PFDTABBUILDER_H
#define PFD_PFDTABBUILDER_H

#include <DeviceControlBuilder/tabbuilderbase.h>

class ControllerModel;
class SystemModel;

// The PFD window's content: one board panel, 320 pixels wide, per PFD board of
// the model with a unit from 1 to 4, side by side in model order. The content
// shrinks back when a panel hides or shows rows.
class PfdTabBuilder : public TabBuilderBase
{
    Q_OBJECT
public:
    explicit PfdTabBuilder(const SystemModel &model, QWidget *parent = nullptr);
    ~PfdTabBuilder() override;

private:
    void createGroupBoxes(const ControllerModel &controller);
};

#endif // PFD_PFDTABBUILDER_H
