/*
 * Decides at start-up between a connection given on the command line and the inherited behaviour.
 * _process fetches the parsed options from the resource pool, and a host address in them starts an
 * asynchronous TCP connection on device system 0. Without a host, or without a NexalSystem to
 * connect, the base class takes over.
 */
#include "MainWindow/autoconnectonstartupcomponent.h"

#include "MainWindow/commandlineoptions.h"

#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/nexalsystem.h>

#include <QVariant>

namespace {

const int kCommandLineOptionsResource = 11;

} // namespace

AutoconnectOnStartupComponent::AutoconnectOnStartupComponent(melix::ResourcePool *pool,
                                                             QObject *parent)
    : melix::DefaultAutoconnectOnStartupGuiComponent(pool, parent)
{
}

AutoconnectOnStartupComponent::~AutoconnectOnStartupComponent() = default;

void AutoconnectOnStartupComponent::_process()
{
    if (!pool)
        return;
    const QVariant resource = pool->getResourceOrFail(kCommandLineOptionsResource);
    void *pointer = resource.userType() == QMetaType::VoidStar ? resource.value<void *>()
                                                               : qvariant_cast<void *>(resource);
    // The pool hands out an untyped pointer, so this cast holds only while resource 11 is a
    // CommandLineOptions.
    const auto *options = static_cast<const CommandLineOptions *>(pointer);

    if (options && !options->hostAddress().isNull()) {
        auto *system = qobject_cast<melix::NexalSystem *>(pool->system<QObject>(0));
        if (system) {
            // The command line wins; the saved settings are not consulted.
            // The outcome arrives through the system's connection signals.
            system->connectTcpAsync(options->hostAddress().toString(), options->commandPort(),
                                    options->monitoringPort());
            return;
        }
    }
    // Also reached when a host was given but system 0 is no NexalSystem.
    melix::DefaultAutoconnectOnStartupGuiComponent::_process();
}
