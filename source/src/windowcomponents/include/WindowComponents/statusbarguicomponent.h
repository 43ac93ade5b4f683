#ifndef WINDOWCOMPONENTS_STATUSBARGUICOMPONENT_H
#define WINDOWCOMPONENTS_STATUSBARGUICOMPONENT_H

#include <MelixGui/defaultstatusbarguicomponent.h>

// The product's status bar (component 10): a compact permanent area at the
// right end of the main window's status bar with the connection text and a
// green light that is on while the controller communicates and goes dark
// 150 ms after the last line. Connection tracking and the light's slots are
// the framework's.
class StatusBarGuiComponent : public melix::DefaultStatusBarGuiComponent
{
    Q_OBJECT
public:
    StatusBarGuiComponent(melix::ResourcePool *pool, QObject *parent);
    ~StatusBarGuiComponent() override;

    void createWidgets() override;
};

#endif // WINDOWCOMPONENTS_STATUSBARGUICOMPONENT_H
