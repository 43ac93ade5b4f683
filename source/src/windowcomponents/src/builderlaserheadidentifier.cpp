#include "WindowComponents/builderlaserheadidentifier.h"

#include <DeviceControlBuilder/kyrprodevicecontrolbuildercomponent.h>
#include <MelixMain/resourcepool.h>

QString builderLaserHeadIdentifier(melix::ResourcePool *pool, int laser)
{
    if (!pool || !pool->hasResource(KYRProDeviceControlBuilderComponent::resourceId))
        return QString();
    KYRProDeviceControlBuilderComponent *builder = KYRProDeviceControlBuilderComponent::instance(pool);
    return builder ? builder->laserHeadIdentifier(laser) : QString();
}
