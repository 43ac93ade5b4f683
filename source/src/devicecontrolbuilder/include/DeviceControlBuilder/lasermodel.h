#ifndef DEVICECONTROLBUILDER_LASERMODEL_H
#define DEVICECONTROLBUILDER_LASERMODEL_H

#include <QMetaType>
#include <QString>
#include <QStringList>

class ControllerModel;

// One laser head of the interpreted system model: the option bits read from
// its option words, the capabilities derived from them, and its laser number.
// A plain value; nothing in it refers to device objects.
class LaserModel
{
public:
    // Option bits, one or more per option word of the head's option text.
    enum Option : uint {
        OptionDl = 0x1,
        OptionStarredMaster = 0x2, // "DL*" and "DFB*"
        OptionWyn = 0x4,
        OptionDfb = 0x8,
        OptionDpss = 0x10,
        OptionTa = 0x20,
        OptionTaStarred = 0x40,
        OptionFa = 0x80,
        OptionShg = 0x100,
        OptionFhg = 0x200,
        OptionOpo = 0x400,
        OptionFiber = 0x800,
        OptionServo = 0x1000,
        OptionUv = 0x2000,
        OptionOptProbe = 0x4000,
        OptionOptAmp = 0x8000,
        OptionOptFiber = 0x10000,
        OptionWavemeter = 0x20000,
        OptionShgtc = 0x40000,
        OptionEom = 0x80000,
        OptionMotor = 0x100000,
        OptionSmc = 0x200000,
        OptionVantrope = 0x400000,
        OptionCbc = 0x800000,
        OptionHfc = 0x1000000
    };

    // Capabilities derived from the options (and, for DPSS heads, from the
    // user level at the time of interpretation).
    enum Capability : uint {
        CapabilityLockableMaster = 0x1,
        CapabilityDpssInternalView = 0x4,
        CapabilityDpssReducedView = 0x8
    };

    // No options, no capabilities, no conflicts.
    explicit LaserModel(uint number = 0);
    // Reads the '-'-separated option words of one head. Unknown words become
    // conflicts and internal Warning records.
    LaserModel(const QString &options, int userLevel, uint number);

    uint number() const { return m_number; }
    // "laser<number>": the device path of this head.
    QString prefix() const;

    uint flags() const { return m_flags; }
    uint capabilities() const { return m_capabilities; }
    bool hasFeature(uint mask) const { return (m_flags & mask) != 0; }
    bool hasCapability(uint mask) const { return (m_capabilities & mask) != 0; }
    // True when at least one option was recognised.
    bool isDefined() const { return m_flags != 0; }

    bool hasAmplifier() const { return hasFeature(OptionTa | OptionFa); }
    bool hasMasterLaser() const { return hasFeature(OptionDl | OptionWyn | OptionDfb | OptionDpss); }
    bool hasDiodeLaser() const { return hasFeature(OptionDl | OptionWyn | OptionDfb); }
    bool hasCbc() const { return hasFeature(OptionCbc); }
    bool hasTzrCavity() const { return hasFeature(OptionHfc); }
    bool hasMotor() const { return hasFeature(OptionMotor); }
    bool hasPowerOptimization() const
    {
        return hasFeature(OptionOptProbe | OptionOptAmp | OptionOptFiber);
    }
    bool hasSmc() const { return hasFeature(OptionSmc); }
    // An SHG or OPO stage with servo, outside the reduced DPSS view, while the
    // controller's Orvalin automatic-mode fitting is off.
    bool hasNloOptimizationMonitor(const ControllerModel &controller) const;

    const QStringList &conflicts() const { return m_conflicts; }

    // Flags, capabilities and number; the conflicts do not count.
    bool operator==(const LaserModel &other) const;
    bool operator!=(const LaserModel &other) const { return !(*this == other); }

private:
    void parseOptions(const QString &options, int userLevel);

    uint m_flags = 0;
    uint m_capabilities = 0;
    uint m_number = 0;
    QStringList m_conflicts;
};

Q_DECLARE_METATYPE(LaserModel)

#endif // DEVICECONTROLBUILDER_LASERMODEL_H
