#ifndef MELIX_FUZZ_FLOATBYTES_H
#define MELIX_FUZZ_FLOATBYTES_H

// Whether doubles read from float32 arrays are exactly the arrays' values:
// shared by the rules of the fuzzers that read float32 arrays.

#include <QByteArray>
#include <QVector>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace fuzzcheck {

// The value is the float32 in the 4 little-endian bytes: narrowed back it has
// their bits (a NaN stays a NaN of the same sign; widening may set its quiet
// bit).
inline bool holdsFloatBytes(double value, const char *bytes)
{
    const quint32 bits = qFromLittleEndian<quint32>(bytes);
    const float narrowed = static_cast<float>(value);
    quint32 narrowedBits = 0;
    std::memcpy(&narrowedBits, &narrowed, sizeof narrowedBits);
    const bool nanBits = (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
    if (std::isnan(value) || nanBits)
        return std::isnan(value) && nanBits && (narrowedBits & 0x80000000u) == (bits & 0x80000000u);
    return narrowedBits == bits && static_cast<double>(narrowed) == value;
}

// The values are the whole float32 array in bytes.
inline bool holdsFloatArray(const QVector<double> &values, const QByteArray &bytes)
{
    if (bytes.size() != 4 * values.size())
        return false;
    for (int i = 0; i < values.size(); ++i) {
        if (!holdsFloatBytes(values.at(i), bytes.constData() + 4 * i))
            return false;
    }
    return true;
}

// The same doubles, bit for bit.
inline bool sameValues(const QVector<double> &a, const QVector<double> &b)
{
    return a.size() == b.size()
           && (a.isEmpty() || std::memcmp(a.constData(), b.constData(), sizeof(double) * a.size()) == 0);
}

// The float32 array of values in little-endian bytes.
inline QByteArray floatBytes(const QVector<double> &values)
{
    QByteArray bytes(4 * values.size(), '\0');
    for (int i = 0; i < values.size(); ++i) {
        const float value = static_cast<float>(values.at(i));
        quint32 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian<quint32>(bits, bytes.data() + 4 * i);
    }
    return bytes;
}

} // namespace fuzzcheck

#endif // MELIX_FUZZ_FLOATBYTES_H
