#ifndef MELIXGUI_DEFAULTGUICOMPONENTFACTORY_H
#define MELIXGUI_DEFAULTGUICOMPONENTFACTORY_H

#include "MelixGui/guicomponentfactory.h"

namespace melix {

// The factory of the framework's standard components, ids 0 to 17:
//   0 log, 1 product settings, 2 main settings, 3 device controller,
//   4 device system, 5 (application: virtual objects), 6 main-window settings,
//   7 dock widgets, 8 main-menu button, 9 help-file button, 10 status bar,
//   11 (free for the application), 12 widget integrator,
//   13 (application: device-control builder), 14 style sheet,
//   15 main-window shower, 16 auto-connect on start-up,
//   17 automatic user level on connect.
// Ids 5, 11, 13 and any unknown id yield null; an application supplies them by
// registerComponent or by overriding createComponent.
class DefaultGuiComponentFactory : public GuiComponentFactory
{
    Q_OBJECT
public:
    DefaultGuiComponentFactory(ResourcePool *pool, QObject *parent);
    ~DefaultGuiComponentFactory() override;

    QList<int> knownComponentIds() const override;
    // Created with the factory's pool and the factory as parent.
    GuiComponent *createComponent(int id) override;
};

} // namespace melix

#endif // MELIXGUI_DEFAULTGUICOMPONENTFACTORY_H
