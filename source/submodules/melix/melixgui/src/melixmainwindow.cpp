/*
 * Builds the pool, factory and composer of a main window, runs the setup and process jobs, and on
 * closing runs the close job before taking all three down. Cleanup goes against the order of
 * creation: composer, then components and factory, then pool, so that each object goes before the
 * one it was built on.
 */
#include "MelixGui/melixmainwindow.h"

#include "MelixGui/guicomponent.h"
#include "MelixGui/guicomponentfactory.h"
#include "MelixGui/guicomposer.h"

#include <MelixMain/resourcepool.h>

#include <QCloseEvent>
#include <QTimer>

namespace melix {

MelixMainWindow::MelixMainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    // The zero timer runs _initialize from the event loop, after a derived class's constructor has
    // finished too. A virtual call made directly from here would not reach that class's overrides.
    QTimer::singleShot(0, this, &MelixMainWindow::_initialize);
}

MelixMainWindow::~MelixMainWindow() = default;

void MelixMainWindow::_initialize()
{
    pool = new ResourcePool(nullptr);
    registerResources(pool);
    factory = createGuiComponentFactory(pool, nullptr);
    composer = createGuiComposer(factory, nullptr);
    if (composer) {
        composer->executeJob(jobSetup);
        composer->executeJob(jobProcess);
    }
}

void MelixMainWindow::_cleanup()
{
    if (composer)
        delete composer.data();
    if (factory) {
        factory->destroyComponents();
        delete factory.data();
    }
    if (pool)
        delete pool.data();
}

void MelixMainWindow::registerResources(ResourcePool *pool)
{
    pool->setMainWindow(this);
}

GuiComponentFactory *MelixMainWindow::createGuiComponentFactory(ResourcePool *pool,
                                                                QObject *parent)
{
    return new GuiComponentFactory(pool, parent);
}

GuiComposer *MelixMainWindow::createGuiComposer(GuiComponentFactory *factory, QObject *parent)
{
    return new GuiComposer(factory, parent);
}

void MelixMainWindow::closeEvent(QCloseEvent *event)
{
    if (composer)
        composer->executeJob(jobClose);
    _cleanup();
    QMainWindow::closeEvent(event);
}

} // namespace melix
