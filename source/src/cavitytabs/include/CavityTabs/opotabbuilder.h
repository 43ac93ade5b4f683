#ifndef CAVITYTABS_OPOTABBUILDER_H
#define CAVITYTABS_OPOTABBUILDER_H

#include <DeviceControlBuilder/tabbuilderbase.h>

#include <memory>

namespace Ui {
class Opo;
} // namespace Ui

// The "OPO" tab: the OPO stage of laser head 1, whatever head it is built
// for (its names are absolute); the host binds the finished tree.
class OpoTabBuilder : public TabBuilderBase
{
    Q_OBJECT
public:
    explicit OpoTabBuilder(QWidget *parent = nullptr);
    ~OpoTabBuilder() override;

private:
    std::unique_ptr<Ui::Opo> m_form;
};

#endif // CAVITYTABS_OPOTABBUILDER_H
