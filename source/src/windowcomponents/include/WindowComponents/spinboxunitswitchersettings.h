#ifndef WINDOWCOMPONENTS_SPINBOXUNITSWITCHERSETTINGS_H
#define WINDOWCOMPONENTS_SPINBOXUNITSWITCHERSETTINGS_H

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace melix {
class NexalIntParameter;
} // namespace melix

// What a SpinBoxUnitSwitcher needs: the spin boxes, the unit per channel value,
// per spin box the texts around the unit and replacement units, and the
// output-channel parameter. Filled by the form that creates the switcher,
// then owned by the switcher.
class SpinBoxUnitSwitcherSettings
{
public:
    // One channel value and its unit.
    using UnitEntry = QPair<QVariant, QString>;

    QList<QPointer<QWidget>> spinBoxes;
    QMap<int, QString> units;
    // Text placed after the unit.
    QMap<QWidget *, QString> unitSuffixes;
    // Text placed between the blank and the unit.
    QMap<QWidget *, QString> unitPrefixes;
    // Per spin box and unit, a replacement unit text.
    QMap<QPair<QWidget *, QString>, QString> unitOverrides;
    QPointer<melix::NexalIntParameter> channelParameter;

    // Looks the integer parameter up in device system 0 of the process's
    // resource pool; a missing parameter is a fatal internal error.
    void setChannelParameter(const QString &name);
    // Each unit under its value as int; a later entry for the same value wins.
    void setUnits(const QList<UnitEntry> &entries);
};

#endif // WINDOWCOMPONENTS_SPINBOXUNITSWITCHERSETTINGS_H
