#ifndef SIGNALDISPLAY_LITTLEENDIANFLOAT_H
#define SIGNALDISPLAY_LITTLEENDIANFLOAT_H

#include <QtEndian>

#include <cstring>

namespace SignalDisplay {

// The IEEE-754 single-precision value in the four little-endian bytes at data,
// widened to double. data needs no alignment.
inline double readLittleEndianFloat(const char *data)
{
    const quint32 bits = qFromLittleEndian<quint32>(data);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return static_cast<double>(value);
}

} // namespace SignalDisplay

#endif // SIGNALDISPLAY_LITTLEENDIANFLOAT_H
