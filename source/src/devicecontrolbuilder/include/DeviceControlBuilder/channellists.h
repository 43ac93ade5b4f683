#ifndef DEVICECONTROLBUILDER_CHANNELLISTS_H
#define DEVICECONTROLBUILDER_CHANNELLISTS_H

// The signal-channel lists that the locking controls of a laser head offer,
// built from the system model. Stateless; an entry's position in a list is its
// combo-box index.

#include "DeviceControlBuilder/channelentry.h"
#include "DeviceControlBuilder/scanshapeentry.h"

#include <QList>
#include <QVector>

class LaserModel;
class SystemModel;

// The head's output channels in their fixed order, without every entry whose
// id is in excludedIds.
QList<ChannelEntry> outputChannels(const LaserModel &laser, const QVector<int> &excludedIds);
// Outputs without the OPO slow piezo (150), the Wyn set wavelength (78) and the
// slow EOM voltage (58).
QList<ChannelEntry> fastOutputChannels(const LaserModel &laser);
// Outputs without the Wyn set wavelength (78).
QList<ChannelEntry> lockOutputChannels(const LaserModel &laser);
// The four fixed inputs, then the PDH inputs of the controller's PDH modules.
// The laser does not change the result.
QList<ChannelEntry> inputChannels(const LaserModel &laser, const SystemModel &model);

// The fixed lists of the device-control builder, shared by the tabs.
// "Fine In 1" 0, "Fine In 2" 1, "Fast In 3" 2, "Fast In 4" 4.
QList<ChannelEntry> lockInputs();
// lockInputs() followed by "PID 1 Out" 31.
QList<ChannelEntry> lockInputsWithPidOutput();
// "Sine" 0, "Triangle" 1.
QList<ScanShapeEntry> scanShapes();

#endif // DEVICECONTROLBUILDER_CHANNELLISTS_H
