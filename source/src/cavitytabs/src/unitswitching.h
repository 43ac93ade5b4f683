#ifndef CAVITYTABS_UNITSWITCHING_H
#define CAVITYTABS_UNITSWITCHING_H

#include <DeviceControlBuilder/channelentry.h>

#include <QList>
#include <QPair>
#include <QString>

class QObject;
class QWidget;

namespace cavitytabs {

// A SpinBoxUnitSwitcher (child of parent) following the parameter now bound
// to channelBox: the units are those of the channel list, and each spin box
// gets its trailing text behind the unit (none when empty).
void createUnitSwitcher(QObject *parent, QObject *channelBox, const QList<ChannelEntry> &units,
                        const QList<QPair<QWidget *, QString>> &spinBoxes);
// The same on the channel parameter of that name.
void createUnitSwitcher(QObject *parent, const QString &channelParameter, const QList<ChannelEntry> &units,
                        const QList<QPair<QWidget *, QString>> &spinBoxes);

} // namespace cavitytabs

#endif // CAVITYTABS_UNITSWITCHING_H
