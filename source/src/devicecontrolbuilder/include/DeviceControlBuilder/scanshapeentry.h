#ifndef DEVICECONTROLBUILDER_SCANSHAPEENTRY_H
#define DEVICECONTROLBUILDER_SCANSHAPEENTRY_H

#include <QMetaType>
#include <QString>
#include <QVariant>

// One signal shape of a scan generator: the text shown and the controller's
// value for it.
struct ScanShapeEntry
{
    ScanShapeEntry() = default;
    ScanShapeEntry(const QString &name, const QVariant &value)
        : name(name)
        , value(value)
    {
    }

    QString name;
    QVariant value;
};

Q_DECLARE_METATYPE(ScanShapeEntry)

#endif // DEVICECONTROLBUILDER_SCANSHAPEENTRY_H
