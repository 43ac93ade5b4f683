#ifndef SIGNALDISPLAY_TESTS_BLOCKBUILDER_H
#define SIGNALDISPLAY_TESTS_BLOCKBUILDER_H

// Builds tagged data blocks and their payloads as the controller sends them.

#include <QByteArray>
#include <QtEndian>

#include <cstring>
#include <initializer_list>

namespace blocktest {

// tag, the payload length in decimal, 0x00, the payload.
inline QByteArray block(char tag, const QByteArray &payload)
{
    QByteArray bytes(1, tag);
    bytes += QByteArray::number(payload.size());
    bytes += '\0';
    bytes += payload;
    return bytes;
}

inline QByteArray float32(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(4, '\0');
    qToLittleEndian(bits, bytes.data());
    return bytes;
}

inline QByteArray floats(std::initializer_list<float> values)
{
    QByteArray bytes;
    for (float value : values)
        bytes += float32(value);
    return bytes;
}

inline QByteArray lockPoint(float x, float y, qint8 type)
{
    QByteArray bytes = float32(x) + float32(y);
    bytes += static_cast<char>(type);
    return bytes;
}

} // namespace blocktest

#endif // SIGNALDISPLAY_TESTS_BLOCKBUILDER_H
