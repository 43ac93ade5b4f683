#ifndef DEVICECONTROLBUILDER_LASERINDEX_H
#define DEVICECONTROLBUILDER_LASERINDEX_H

#include <QMetaType>

// The number of a laser head, 1 to 4 (0 for none). An integer becomes a
// LaserIndex as 0 to 0, 1 to 4 unchanged, and any other value to 1.
class LaserIndex
{
public:
    static constexpr int MaxLaserIndex = 4;

    constexpr LaserIndex() = default;
    constexpr LaserIndex(int number)
        : m_value(number == 0 ? 0 : (number >= 1 && number <= MaxLaserIndex ? number : 1))
    {
    }

    constexpr int value() const { return m_value; }
    // Compared, ordered and printed as its number.
    constexpr operator int() const { return m_value; }

private:
    int m_value = 0;
};

Q_DECLARE_METATYPE(LaserIndex)

#endif // DEVICECONTROLBUILDER_LASERINDEX_H
