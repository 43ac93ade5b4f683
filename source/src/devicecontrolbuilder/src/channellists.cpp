/*
 * Builds the channel and scan shape lists offered for selection, pairing a display text with the
 * number that identifies the signal. Output lists start from one full list that depends on the
 * laser's features, and the specialised variants only pass ids to leave out. Input lists start
 * from the fixed lock inputs and grow with the controller's modules or the PID output.
 */
#include "DeviceControlBuilder/channellists.h"

#include "DeviceControlBuilder/lasermodel.h"
#include "DeviceControlBuilder/systemmodel.h"

// Collects the outputs the laser has in display order, then copies those whose number is not in
// excludedIds. Ids in excludedIds that the laser does not offer have no effect.
QList<ChannelEntry> outputChannels(const LaserModel &laser, const QVector<int> &excludedIds)
{
    const bool diodeMaster = laser.hasDiodeLaser();
    const bool dfb = laser.hasFeature(LaserModel::OptionDfb);

    QList<ChannelEntry> all;
    if (diodeMaster)
        all << ChannelEntry(QStringLiteral("CC Current"), 51, QStringLiteral("mA"));
    // A diode laser gets either the temperature or the piezo entry, depending on the DFB option,
    // and never both.
    if (diodeMaster && dfb)
        all << ChannelEntry(QStringLiteral("TC Set Temperature"), 56, QStringLiteral("K"));
    if (diodeMaster && !dfb)
        all << ChannelEntry(QStringLiteral("PC Voltage"), 50, QStringLiteral("V"));
    if (laser.hasFeature(LaserModel::OptionWyn))
        all << ChannelEntry(QStringLiteral("WYN Set Wavelength"), 78, QStringLiteral("nm"));
    if (laser.hasFeature(LaserModel::OptionOpo)) {
        all << ChannelEntry(QStringLiteral("OPO Slow PZT Voltage"), 150, QStringLiteral("V"));
        all << ChannelEntry(QStringLiteral("OPO Fast PZT Voltage"), 151, QStringLiteral("V"));
    }
    if (laser.hasFeature(LaserModel::OptionEom))
        all << ChannelEntry(QStringLiteral("EOM Voltage Slow"), 58, QStringLiteral("V"));
    // Out A and Out B do not depend on the laser, so even one without any option gets these two.
    all << ChannelEntry(QStringLiteral("Out A"), 20, QStringLiteral("V"));
    all << ChannelEntry(QStringLiteral("Out B"), 21, QStringLiteral("V"));

    QList<ChannelEntry> result;
    for (const ChannelEntry &entry : qAsConst(all)) {
        if (!excludedIds.contains(entry.value.toInt()))
            result << entry;
    }
    return result;
}

QList<ChannelEntry> fastOutputChannels(const LaserModel &laser)
{
    // With the OPO option only channel 150 is dropped and 151 stays. A diode laser without DFB but
    // with OPO thus gets 51, 50, 151, 20 and 21.
    return outputChannels(laser, {150, 78, 58});
}

QList<ChannelEntry> lockOutputChannels(const LaserModel &laser)
{
    return outputChannels(laser, {78});
}

QList<ChannelEntry> inputChannels(const LaserModel &laser, const SystemModel &model)
{
    Q_UNUSED(laser)
    QList<ChannelEntry> inputs = lockInputs();
    const ControllerModel controller = model.controller();
    if (controller.hasPdh()) {
        inputs << ChannelEntry(QStringLiteral("PDH 1 In 1"), 41, QString());
        inputs << ChannelEntry(QStringLiteral("PDH 1 In 2"), 43, QString());
        // The second pair depends on how many units are listed, not on their numbers: a single
        // unit numbered 2 still yields only the "PDH 1" entries.
        if (controller.pdhUnits().size() > 1) {
            inputs << ChannelEntry(QStringLiteral("PDH 2 In 1"), 45, QString());
            inputs << ChannelEntry(QStringLiteral("PDH 2 In 2"), 47, QString());
        }
    }
    return inputs;
}

QList<ChannelEntry> lockInputs()
{
    // "Fast In 4" is channel 4, not 3.
    return {ChannelEntry(QStringLiteral("Fine In 1"), 0, QString()),
            ChannelEntry(QStringLiteral("Fine In 2"), 1, QString()),
            ChannelEntry(QStringLiteral("Fast In 3"), 2, QString()),
            ChannelEntry(QStringLiteral("Fast In 4"), 4, QString())};
}

QList<ChannelEntry> lockInputsWithPidOutput()
{
    QList<ChannelEntry> inputs = lockInputs();
    inputs << ChannelEntry(QStringLiteral("PID 1 Out"), 31, QString());
    return inputs;
}

QList<ScanShapeEntry> scanShapes()
{
    return {ScanShapeEntry(QStringLiteral("Sine"), 0), ScanShapeEntry(QStringLiteral("Triangle"), 1)};
}
