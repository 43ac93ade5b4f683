#ifndef DEVICEDESCRIPTION_DEVICEDESCRIPTION_H
#define DEVICEDESCRIPTION_DEVICEDESCRIPTION_H

#include <QByteArray>
#include <QString>

// The controller's device description that is compiled into the program: the
// XML of its object tree, served as the Qt resource ":/device-control.xml".
class DeviceDescription
{
public:
    // ":/device-control.xml", the path the device system component reads.
    static QString resourcePath();
    // Makes the resource known to Qt. The library is linked statically, so a
    // program calls this once before the resource is read; later calls do
    // nothing.
    static void registerResource();
    // The description's text (registering the resource first); empty when the
    // resource cannot be read.
    static QByteArray xml();
};

#endif // DEVICEDESCRIPTION_DEVICEDESCRIPTION_H
