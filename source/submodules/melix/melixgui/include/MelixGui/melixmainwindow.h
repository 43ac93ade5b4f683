#ifndef MELIXGUI_MELIXMAINWINDOW_H
#define MELIXGUI_MELIXMAINWINDOW_H

#include <QMainWindow>
#include <QPointer>

class QCloseEvent;

namespace melix {

class GuiComponentFactory;
class GuiComposer;
class ResourcePool;

// The main window that assembles the program. A moment after construction (from
// the event loop, once the derived constructor has finished) it creates the
// resource pool, lets the derived window register its resources, creates the
// component factory and the composer and runs the jobs "setup" and "process".
// Closing it runs "close" and then deletes the composer, the components, the
// factory and the pool, in this order.
class MelixMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MelixMainWindow(QWidget *parent = nullptr);
    // Deletes nothing: the objects are deleted by _cleanup when the window closes.
    ~MelixMainWindow() override;

protected slots:
    virtual void _initialize();
    virtual void _cleanup();

protected:
    // Stores this window as the pool's main window; derived windows call the
    // base and then add their own resources.
    virtual void registerResources(ResourcePool *pool);
    // The base returns a plain GuiComponentFactory, which knows no components.
    virtual GuiComponentFactory *createGuiComponentFactory(ResourcePool *pool, QObject *parent);
    // The base returns a plain GuiComposer, which executes nothing.
    virtual GuiComposer *createGuiComposer(GuiComponentFactory *factory, QObject *parent);

    // Runs "close", cleans up and accepts the event; closing is never vetoed.
    void closeEvent(QCloseEvent *event) override;

    QPointer<ResourcePool> pool;
    QPointer<GuiComponentFactory> factory;
    QPointer<GuiComposer> composer;
};

} // namespace melix

#endif // MELIXGUI_MELIXMAINWINDOW_H
