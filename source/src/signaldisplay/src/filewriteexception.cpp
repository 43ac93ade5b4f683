/*
 * Turns a device's file name and current error text into the message of a file write error.
 */
#include "SignalDisplay/filewriteexception.h"

#include <QFileDevice>

FileWriteException::FileWriteException(const QFileDevice &device)
    : UserShowableException(QStringLiteral("File write error"),
                            QStringLiteral("Error writing file '%1':\n %2").arg(device.fileName(), device.errorString()))
{
}
