/*
 * Decodes the raw bytes of a scan record into the numbers that the curves plot.
 */
#include "Smc/axisdata.h"

#include <QtEndian>

#include <cstring>

AxisData toAxisData(const QByteArray &data)
{
    const int count = data.size() / 4;
    AxisData values(count);
    const uchar *bytes = reinterpret_cast<const uchar *>(data.constData());
    double *out = values.data();
    for (int i = 0; i < count; ++i) {
        // Reading bytewise makes host byte order and alignment irrelevant, and memcpy reinterprets
        // the bits without breaking aliasing rules: bytes 00 00 80 3F give 1.0.
        const quint32 bits = qFromLittleEndian<quint32>(bytes + 4 * i);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        out[i] = value;
    }
    return values;
}
