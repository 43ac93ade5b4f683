#ifndef DEVICECONTROLBUILDER_CHANNELENTRY_H
#define DEVICECONTROLBUILDER_CHANNELENTRY_H

#include <QMetaType>
#include <QString>
#include <QVariant>

// One selectable signal channel of a combo box: the text shown, the
// controller's channel id (an int, stored as the item's data) and the unit of
// the channel's value ("mA", "V", "K", "nm", or empty).
struct ChannelEntry
{
    ChannelEntry() = default;
    ChannelEntry(const QString &name, const QVariant &value, const QString &unit)
        : name(name)
        , value(value)
        , unit(unit)
    {
    }

    QString name;
    QVariant value;
    QString unit;
};

Q_DECLARE_METATYPE(ChannelEntry)

#endif // DEVICECONTROLBUILDER_CHANNELENTRY_H
