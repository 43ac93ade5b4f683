/*
 * Fills a settings object for a spin box unit switcher from a channel list and a set of spin
 * boxes, then creates the switcher under the given parent. The overload taking a channel box only
 * reads the parameter name from it and hands over to the other.
 */
#include "unitswitching.h"

#include <WindowComponents/spinboxunitswitcher.h>
#include <WindowComponents/spinboxunitswitchersettings.h>

#include <QPointer>
#include <QWidget>

namespace cavitytabs {

void createUnitSwitcher(QObject *parent, QObject *channelBox, const QList<ChannelEntry> &units,
                        const QList<QPair<QWidget *, QString>> &spinBoxes)
{
    createUnitSwitcher(parent, channelBox->property("ParameterName").toString(), units, spinBoxes);
}

void createUnitSwitcher(QObject *parent, const QString &channelParameter, const QList<ChannelEntry> &units,
                        const QList<QPair<QWidget *, QString>> &spinBoxes)
{
    auto *settings = new SpinBoxUnitSwitcherSettings();
    settings->setChannelParameter(channelParameter);
    QList<SpinBoxUnitSwitcherSettings::UnitEntry> entries;
    for (const ChannelEntry &entry : units)
        entries << SpinBoxUnitSwitcherSettings::UnitEntry(entry.value.toInt(), entry.unit);
    settings->setUnits(entries);
    for (const auto &spinBox : spinBoxes) {
        // The settings hold the widget weakly, so this entry turns null once the spin box is
        // deleted.
        settings->spinBoxes << QPointer<QWidget>(spinBox.first);
        if (!spinBox.second.isEmpty())
            settings->unitSuffixes.insert(spinBox.first, spinBox.second);
    }
    new SpinBoxUnitSwitcher(settings, parent);
}

} // namespace cavitytabs
