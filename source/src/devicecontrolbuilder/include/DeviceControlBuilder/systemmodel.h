#ifndef DEVICECONTROLBUILDER_SYSTEMMODEL_H
#define DEVICECONTROLBUILDER_SYSTEMMODEL_H

#include "DeviceControlBuilder/controllermodel.h"
#include "DeviceControlBuilder/lasermodel.h"

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The interpreted "system-model" string of the controller: its laser heads by
// number and its laser-independent part. Problems in the string never stop the
// interpretation; they are collected as conflict texts (and logged as internal
// Warning records). A plain value.
//
// The string is a list of blank-separated tokens "<number>:<options>"; a token
// without number belongs to laser 1, number 0 is the controller, for example
// "0:ZORF1-PDH1 1:DL*-TA*". A number that is not 0 to MaxLaserNumber is a bad
// number: a conflict, and the token counts as the controller's.
class SystemModel
{
public:
    // Laser heads are numbered 1 to MaxLaserNumber.
    static constexpr uint MaxLaserNumber = 4;

    // No lasers, an empty controller, no conflicts.
    SystemModel() = default;
    // fittings: the software fittings (key 0, the Orvalin automatic-mode
    // fitting). userLevel: the device's user level, which decides the view of
    // a DPSS head.
    SystemModel(const QString &modelString, const QMap<int, bool> &fittings, int userLevel);

    // Ascending laser number.
    QMap<uint, LaserModel> lasers() const { return m_lasers; }
    ControllerModel controller() const { return m_controller; }
    // Every conflict in the order found: per token its bad-number,
    // multiple-definition or unknown-option texts, then the controller's.
    const QStringList &conflicts() const { return m_conflicts; }

    // The same laser numbers with equal lasers, and equal controllers; no
    // conflict list counts.
    bool operator==(const SystemModel &other) const;
    bool operator!=(const SystemModel &other) const { return !(*this == other); }

private:
    QMap<uint, LaserModel> m_lasers;
    ControllerModel m_controller;
    QStringList m_conflicts;
};

Q_DECLARE_METATYPE(SystemModel)

// Registers SystemModel, LaserModel and ControllerModel with Qt's meta-type
// system (also done when the program starts). Safe to call repeatedly.
void registerSystemModelMetaTypes();

#endif // DEVICECONTROLBUILDER_SYSTEMMODEL_H
