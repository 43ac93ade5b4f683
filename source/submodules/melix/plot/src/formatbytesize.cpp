/*
 * Formats a byte count in steps of 1024, so 1536 gives "1.50 kB"; counts below 1024, negative ones
 * included, stay whole "Bytes".
 */
#include "MelixPlot/formatbytesize.h"

QString formatByteSize(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 Bytes").arg(bytes);
    double value = static_cast<double>(bytes) / 1024.0;
    if (value < 1024.0)
        return QStringLiteral("%1 kB").arg(value, 0, 'f', 2);
    value /= 1024.0;
    if (value < 1024.0)
        return QStringLiteral("%1 MB").arg(value, 0, 'f', 2);
    value /= 1024.0;
    return QStringLiteral("%1 GB").arg(value, 0, 'f', 2);
}
