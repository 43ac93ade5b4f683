#ifndef MAINWINDOW_AUTOCONNECTONSTARTUPCOMPONENT_H
#define MAINWINDOW_AUTOCONNECTONSTARTUPCOMPONENT_H

#include <MelixGui/defaultautoconnectonstartupguicomponent.h>

// Component 16: at the end of the start connects to the host the command line
// named (over TCP with the command-line ports); without one it leaves the
// decision to the saved connection settings, as the framework does.
class AutoconnectOnStartupComponent : public melix::DefaultAutoconnectOnStartupGuiComponent
{
    Q_OBJECT
public:
    AutoconnectOnStartupComponent(melix::ResourcePool *pool, QObject *parent);
    ~AutoconnectOnStartupComponent() override;

    // Resource 11 holds the command-line options.
    void _process() override;
};

#endif // MAINWINDOW_AUTOCONNECTONSTARTUPCOMPONENT_H
