/*
 * Unpacks float32 progress data into doubles, independent of the host's byte order.
 */
#include "OptimizationProgressMonitor/progressdata.h"

#include <QtEndian>

#include <cstring>

int progressValueCount(const QByteArray &progressData)
{
    return progressData.size() / 4;
}

void readProgressValues(const QByteArray &progressData, double *values)
{
    const int count = progressValueCount(progressData);
    const char *data = progressData.constData();
    for (int i = 0; i < count; ++i) {
        // Copying the bits avoids alignment and aliasing trouble; the bytes 00 00 80 3F give 1.0.
        const quint32 bits = qFromLittleEndian<quint32>(data + 4 * i);
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        values[i] = static_cast<double>(value);
    }
}
