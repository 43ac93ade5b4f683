#ifndef MAINWINDOW_TESTS_PROGRAMACCESS_H
#define MAINWINDOW_TESTS_PROGRAMACCESS_H

// The parts of a running program the tests and benchmarks look at through its
// main window: the resource pool, the controller's system and the device
// control builder, each null while it is not there.

#include <MainWindow/mainwindow.h>

#include <DeviceControl/kyrprodevicecontrolbuildercomponent.h>

#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalsystem.h>

namespace programtest {

inline melix::ResourcePool *poolOf(MainWindow *window)
{
    return window ? window->resourcePool() : nullptr;
}

inline melix::NexalSystem *systemOf(MainWindow *window)
{
    melix::ResourcePool *pool = poolOf(window);
    return pool ? qobject_cast<melix::NexalSystem *>(pool->system<QObject>(0)) : nullptr;
}

inline KYRProDeviceControlBuilderComponent *builderOf(MainWindow *window)
{
    melix::ResourcePool *pool = poolOf(window);
    return pool && pool->hasResource(4) ? KYRProDeviceControlBuilderComponent::instance(pool) : nullptr;
}

} // namespace programtest

#endif // MAINWINDOW_TESTS_PROGRAMACCESS_H
