/*
 * Registers the compiled-in description with Qt once per process and hands out its path or its
 * whole contents.
 */
#include "DeviceDescription/devicedescription.h"

#include <QFile>
#include <QtGlobal>

#include <mutex>

QString DeviceDescription::resourcePath()
{
    return QStringLiteral(":/device-control.xml");
}

void DeviceDescription::registerResource()
{
    static std::once_flag registered;
    // Threads that arrive during the first registration wait until it is done.
    std::call_once(registered, [] { Q_INIT_RESOURCE(devicedescription); });
}

QByteArray DeviceDescription::xml()
{
    registerResource();
    QFile file(resourcePath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
