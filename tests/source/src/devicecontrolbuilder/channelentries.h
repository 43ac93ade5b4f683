/*
 * Turns the builder's channel lists into plain values that a test can compare whole and that read
 * well in a failure message. A test makes a head from its options text, passes it to the function
 * under test, converts the returned list and compares it with rows put together from the shared
 * constants. Order counts in that comparison, as do name, id and unit.
 */
#ifndef DEVICECONTROLBUILDERTEST_CHANNELENTRIES_H
#define DEVICECONTROLBUILDERTEST_CHANNELENTRIES_H

// Channel lists as the test tables write them, and the output channels a
// laser head's options bring.

#include <DeviceControlBuilder/channelentry.h>
#include <DeviceControlBuilder/lasermodel.h>

#include <gtest/gtest.h>

#include <QList>
#include <QVector>

#include <ostream>
#include <string>
#include <vector>

namespace channeltest {

// One entry as the test tables write it.
struct Entry
{
    std::string name;
    int value;
    std::string unit;

    bool operator==(const Entry &other) const
    {
        return name == other.name && value == other.value && unit == other.unit;
    }
};

// Lets GoogleTest print a differing entry as the tables write it, for example {"Out A", 20, "V"}.
inline std::ostream &operator<<(std::ostream &out, const Entry &entry)
{
    return out << "{\"" << entry.name << "\", " << entry.value << ", \"" << entry.unit << "\"}";
}

// The entries of a list; every channel id is an int.
inline std::vector<Entry> entries(const QList<ChannelEntry> &list)
{
    std::vector<Entry> result;
    for (const ChannelEntry &entry : list) {
        // Checked apart from the value because toInt would also convert a text such as "51".
        // EXPECT is used since ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(entry.value.userType(), static_cast<int>(QMetaType::Int)) << entry.name.toStdString();
        result.push_back({entry.name.toStdString(), entry.value.toInt(), entry.unit.toStdString()});
    }
    return result;
}

inline LaserModel laser(const char *options)
{
    return LaserModel(QString::fromUtf8(options), 3, 1);
}

inline const Entry ccCurrent{"CC Current", 51, "mA"};
inline const Entry tcSetTemperature{"TC Set Temperature", 56, "K"};
inline const Entry tcTemperature{"TC Temperature", 57, "K"};
inline const Entry pcVoltage{"PC Voltage", 50, "V"};
inline const Entry wynSetWavelength{"WYN Set Wavelength", 78, "nm"};
inline const Entry wynWavelength{"WYN Wavelength", 79, "nm"};
inline const Entry opoSlow{"OPO Slow PZT Voltage", 150, "V"};
inline const Entry opoFast{"OPO Fast PZT Voltage", 151, "V"};
inline const Entry eomSlow{"EOM Voltage Slow", 58, "V"};
inline const Entry outA{"Out A", 20, "V"};
inline const Entry outB{"Out B", 21, "V"};

struct OutputCase
{
    const char *options;
    // Channel ids, compared with Entry::value: {20, 21} takes out Out A and Out B.
    QVector<int> excluded;
    std::vector<Entry> expected;
};

} // namespace channeltest

#endif // DEVICECONTROLBUILDERTEST_CHANNELENTRIES_H
