#include "DeviceControlBuilder/kyrprodevicecontrolbuildercomponent.h"

#include "DeviceControlBuilder/channellists.h"
#include "DeviceControlBuilder/lasermodel.h"

namespace {

// Inserts entry right behind the first entry whose value equals after.
void insertBehind(QList<ChannelEntry> &list, const QVariant &after, const ChannelEntry &entry)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).value == after) {
            list.insert(i + 1, entry);
            return;
        }
    }
}

} // namespace

QList<ChannelEntry> KYRProDeviceControlBuilderComponent::wynChannelList(const LaserModel &laser)
{
    QList<ChannelEntry> channels = laser.hasFeature(LaserModel::OptionOpo)
                                       ? outputChannels(laser, {51, 150, 151})
                                       : outputChannels(laser, {});
    insertBehind(channels, QVariant(78), ChannelEntry(QStringLiteral("WYN Wavelength"), 79, QStringLiteral("nm")));
    insertBehind(channels, QVariant(56), ChannelEntry(QStringLiteral("TC Temperature"), 57, QStringLiteral("K")));
    return channels;
}
