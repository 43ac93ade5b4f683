/*
 * Turns a device's file name and current error text into the message of a file open error.
 */
#include "SignalDisplay/fileopenexception.h"

#include <QFileDevice>

FileOpenException::FileOpenException(const QFileDevice &device)
    : UserShowableException(QStringLiteral("File open error"),
                            QStringLiteral("Error opening file '%1':\n %2").arg(device.fileName(), device.errorString()))
{
}
