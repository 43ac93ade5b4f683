#ifndef DEVICECONTROLBUILDER_KYRPRODEVICECONTROLBUILDERCOMPONENT_H
#define DEVICECONTROLBUILDER_KYRPRODEVICECONTROLBUILDERCOMPONENT_H

#include "DeviceControlBuilder/channelentry.h"

#include <QList>

class LaserModel;

// The product's device-control builder. So far it holds only the channel list
// that the laser tab and the wide-scan panel read; the builder's component code
// (bases, set-up, build and window handling) arrives with its own change.
class KYRProDeviceControlBuilderComponent
{
public:
    // The head's output channels (an OPO head without 51, 150 and 151), with
    // "WYN Wavelength" (79) right behind the Wyn set wavelength (78) and
    // "TC Temperature" (57) right behind the set temperature (56).
    static QList<ChannelEntry> wynChannelList(const LaserModel &laser);
};

#endif // DEVICECONTROLBUILDER_KYRPRODEVICECONTROLBUILDERCOMPONENT_H
