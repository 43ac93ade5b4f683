/*
 * Reads the controller's name for window titles from cached parameter values, with a helper that
 * turns a missing parameter into an empty string.
 */
#include "controlleridentifier.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/showntext.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>

namespace {

QString cachedString(melix::ResourcePool *pool, const QString &path)
{
    auto *parameter = pool->nexalObject<melix::NexalStringParameter>(path, 0);
    return parameter ? parameter->synchronousGetCachedStringParam() : QString();
}

} // namespace

QString cachedControllerIdentifier(melix::ResourcePool *pool)
{
    if (!pool)
        return QString();
    melix::AbstractSystem *system = pool->system(0);
    if (!system || !system->isConnected())
        return QString();
    // A window title shows it.
    const QString label = cachedString(pool, QStringLiteral("system-label"));
    // A missing label parameter arrives here as an empty string too, so it leads to the serial
    // number just as an empty label does.
    if (!label.isEmpty())
        return melix::shownText(label);
    return melix::shownText(cachedString(pool, QStringLiteral("serial-number")));
}
