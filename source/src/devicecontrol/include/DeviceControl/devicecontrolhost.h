#ifndef DEVICECONTROL_DEVICECONTROLHOST_H
#define DEVICECONTROL_DEVICECONTROLHOST_H

#include <QList>
#include <QPointer>

class SystemModel;
class WidgetGuiComponent;

// What the device-control builder needs of the window that holds the
// device-control area: the indicators that follow the system model, the
// width that follows the dashboard's columns and the tool windows of a laser
// head. The main window implements it; the builder finds it as the pool's
// main window.
class DeviceControlHost
{
public:
    using WindowList = QList<QPointer<WidgetGuiComponent>>;

    virtual ~DeviceControlHost() = default;

    // Hides the indicator groups that follow the system model.
    virtual void hideEmissionIndicators() = 0;
    // Hides them, then shows those the model asks for.
    virtual void adaptEmissionIndicators(const SystemModel &model) = 0;
    // The tool windows of laser head n (empty when it has none).
    virtual WindowList laserWindowGroup(int laser) const = 0;
    // Makes the window as narrow as its content allows.
    virtual void compactHorizontalSize() = 0;
};

#endif // DEVICECONTROL_DEVICECONTROLHOST_H
