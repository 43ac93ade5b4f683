#ifndef DEVICECONTROLBUILDER_CONTROLLERMODEL_H
#define DEVICECONTROLBUILDER_CONTROLLERMODEL_H

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>

// The laser-independent part of the interpreted system model: the locking
// modules fitted in the controller with their unit numbers, and the Orvalin
// automatic-mode fitting. A plain value.
class ControllerModel
{
public:
    enum Feature : uint {
        FeaturePdh = 0x1,
        FeatureOrvalinFitting = 0x2,
        FeatureZorf = 0x4,
        FeatureMZorf = 0x8,
        FeaturePfd = 0x10
    };

    // How many units of each module kind the program offers.
    static constexpr int MaxZorfUnits = 4;
    static constexpr int MaxPdhUnits = 2;
    static constexpr int MaxPfdUnits = 4;

    // Reads the '-'-separated option words of the controller. fittings are the
    // software fittings; key 0 (the Orvalin automatic-mode fitting) sets 0x2.
    explicit ControllerModel(const QString &options = QString(),
                             const QMap<int, bool> &fittings = QMap<int, bool>());

    uint flags() const { return m_flags; }
    bool hasFeature(uint mask) const { return (m_flags & mask) != 0; }
    bool hasPdh() const { return hasFeature(FeaturePdh); }
    bool isOrvalinFittingActive() const { return hasFeature(FeatureOrvalinFitting); }
    bool hasZorf() const { return hasFeature(FeatureZorf | FeatureMZorf); }
    bool hasPfd() const { return hasFeature(FeaturePfd); }

    // The first units of each kind, at most MaxZorfUnits, MaxPdhUnits and
    // MaxPfdUnits; further units stay in the record but are never offered.
    QList<int> zorfUnits() const { return m_zorfUnits.mid(0, MaxZorfUnits); }
    QList<int> pdhUnits() const { return m_pdhUnits.mid(0, MaxPdhUnits); }
    QList<int> pfdUnits() const { return m_pfdUnits.mid(0, MaxPfdUnits); }

    const QStringList &conflicts() const { return m_conflicts; }

    // The decimal number behind word in part ("PDH2" and "PDH" give 2) and
    // whether there is one.
    static QPair<int, bool> parseUnitNumber(const QString &part, const QString &word);

    // Flags and the three unit lists, element by element; conflicts do not count.
    bool operator==(const ControllerModel &other) const;
    bool operator!=(const ControllerModel &other) const { return !(*this == other); }

private:
    uint m_flags = 0;
    QStringList m_conflicts;
    QList<int> m_zorfUnits;
    QList<int> m_pdhUnits;
    QList<int> m_pfdUnits;
};

Q_DECLARE_METATYPE(ControllerModel)

#endif // DEVICECONTROLBUILDER_CONTROLLERMODEL_H
