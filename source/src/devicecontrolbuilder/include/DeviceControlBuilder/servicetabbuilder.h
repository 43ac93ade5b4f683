#ifndef DEVICECONTROLBUILDER_SERVICETABBUILDER_H
#define DEVICECONTROLBUILDER_SERVICETABBUILDER_H

#include "DeviceControlBuilder/tabbuilderbase.h"

namespace Ui {
class Service;
} // namespace Ui

// The content of the controller's service window: buttons that read the
// controller's service, error and debug logs into the device text editor, the
// choice up to which user level the object tree follows the tree the device
// reports ("VirtualInt.AutoAdaptParamTree"), and the expert view of the
// Orvalin automatic mode ("VirtualBool.OrvalinDebugView"). Every name is
// controller-wide; the window binds the tab.
class ServiceTabBuilder : public TabBuilderBase
{
    Q_OBJECT
public:
    explicit ServiceTabBuilder(QWidget *parent = nullptr);
    ~ServiceTabBuilder() override;

private:
    Ui::Service *m_ui;
};

#endif // DEVICECONTROLBUILDER_SERVICETABBUILDER_H
