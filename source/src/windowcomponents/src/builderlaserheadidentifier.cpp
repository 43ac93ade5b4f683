/*
 * Asks the pool's WindowNameUpdater for a laser head's identifier; without an updater the answer
 * is empty.
 */
#include "WindowComponents/builderlaserheadidentifier.h"
#include "WindowComponents/windownameupdater.h"

QString builderLaserHeadIdentifier(melix::ResourcePool *pool, int laser)
{
    WindowNameUpdater *updater = WindowNameUpdater::instance(pool);
    return updater ? updater->laserHeadIdentifier(LaserIndex(laser)) : QString();
}
