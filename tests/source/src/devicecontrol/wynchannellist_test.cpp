// The channel list of the laser tab's Wyn and temperature displays.

#include "channelentries.h"

#include <DeviceControl/kyrprodevicecontrolbuildercomponent.h>

#include <gtest/gtest.h>

namespace {

using namespace channeltest;

TEST(ChannelLists, WynChannelList)
{
    const OutputCase cases[] = {
        {"WYN", {}, {ccCurrent, pcVoltage, wynSetWavelength, wynWavelength, outA, outB}},
        {"DFB", {}, {ccCurrent, tcSetTemperature, tcTemperature, outA, outB}},
        {"DFB-WYN", {},
         {ccCurrent, tcSetTemperature, tcTemperature, wynSetWavelength, wynWavelength, outA, outB}},
        {"DL-TA", {}, {ccCurrent, pcVoltage, outA, outB}},
        // An OPO head loses the current and both OPO piezos.
        {"DL-OPO-eom", {}, {pcVoltage, eomSlow, outA, outB}},
        {"WYN-OPO", {}, {pcVoltage, wynSetWavelength, wynWavelength, outA, outB}},
        {"DPSS", {}, {outA, outB}},
    };
    for (const OutputCase &c : cases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(entries(KYRProDeviceControlBuilderComponent::wynChannelList(laser(c.options))),
                  c.expected);
    }
}

} // namespace
