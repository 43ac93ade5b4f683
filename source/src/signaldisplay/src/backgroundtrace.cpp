/*
 * Decodes a background trace from tagged blocks of little-endian floats, each block being a tag
 * character, a decimal length, one separator byte and the payload. readBackgroundTrace walks the
 * blocks and hands those tagged x or y to convertFloatBlock, which fills the caller's vectors.
 * Blocks with other tags are stepped over.
 */
#include "SignalDisplay/backgroundtrace.h"

#include "littleendianfloat.h"

#include <MelixMain/logmessage.h>

#include <QString>

#include <algorithm>
#include <cctype>

namespace SignalDisplay {

// A size that is no multiple of four is logged and gives 0 with target left as it was; an empty
// block also gives 0 but empties target.
int convertFloatBlock(const QByteArray &bytes, QVector<double> &target)
{
    const int floatSize = int(sizeof(float));
    if (bytes.size() % floatSize != 0) {
        melix::LogMessage(melix::LogMessage::Error)
            .setInternal(true)
            .setText(QStringLiteral("QuorixMonitor data analysis error: block size (=%1) is not a multiple of "
                                    "sizeof(float) (=%2)")
                         .arg(bytes.size())
                         .arg(floatSize))
            .publish();
        return 0;
    }
    const int count = bytes.size() / floatSize;
    target.resize(count);
    for (int i = 0; i < count; ++i)
        target[i] = readLittleEndianFloat(bytes.constData() + i * floatSize);
    return count;
}

int readBackgroundTrace(const QByteArray &value, QVector<double> &xValues, QVector<double> &yValues)
{
    const int size = value.size();
    const char *data = value.constData();
    int position = 0;
    int result = 0;
    while (position < size) {
        const char tag = data[position];
        int cursor = position + 1;
        // The length as C's "%d" reads it: blanks, a sign, the digits.
        while (cursor < size && std::isspace(static_cast<unsigned char>(data[cursor])))
            ++cursor;
        bool negative = false;
        if (cursor < size && (data[cursor] == '+' || data[cursor] == '-')) {
            negative = data[cursor] == '-';
            ++cursor;
        }
        qint64 length = 0;
        int digits = 0;
        while (cursor < size && data[cursor] >= '0' && data[cursor] <= '9') {
            // Capping at size + 1 keeps a long digit run from overflowing and still fails the
            // length check below: with 100 bytes, "99999" ends as 101.
            length = std::min<qint64>(length * 10 + (data[cursor] - '0'), qint64(size) + 1);
            ++cursor;
            ++digits;
        }
        // A block without digits or with a minus sign ends the walk; what earlier blocks delivered
        // is kept.
        if (digits == 0 || negative)
            break;
        position = cursor + 1;
        if (position >= size || length > qint64(size - position))
            break;
        const QByteArray payload = value.mid(position, int(length));
        if (tag == 'x')
            convertFloatBlock(payload, xValues);
        else if (tag == 'y')
            result = convertFloatBlock(payload, yValues);
        position += int(length);
    }
    // The sample count of the last y block converted, or 0 if there was none or its size was
    // wrong.
    return result;
}

} // namespace SignalDisplay
