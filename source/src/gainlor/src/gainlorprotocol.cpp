/*
 * Translates between the tuning program's byte stream and typed notifications, with no state
 * beyond the caller's buffer. A reader appends bytes, takes frames until the result is Incomplete
 * or Oversized, and passes each payload on to be parsed. The length is checked before the payload
 * is waited for, so a bad header never makes the caller collect data for it.
 */
#include "Gainlor/gainlorprotocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {

// Digits of the longest allowed length, leading zeros aside.
const int maxLengthDigits = 8;
// The limit, 16777216, has 8 digits, so a length with 9 or more significant digits must exceed it.
// Raising the limit past 99999999 needs a larger maxLengthDigits too.
static_assert(gainlorMaxFrameBytes <= 99999999, "a longest length of maxLengthDigits digits");

QVector<double> readNumbers(const QJsonValue &value)
{
    const QJsonArray array = value.toArray();
    QVector<double> numbers;
    numbers.reserve(array.size());
    for (const QJsonValue &element : array)
        numbers.append(element.toDouble());
    return numbers;
}

} // namespace

QByteArray frameGainlorMessage(const QString &json)
{
    // The length has to count encoded bytes, not characters: a single "é" takes two bytes and is
    // framed with length 2.
    const QByteArray payload = json.toUtf8();
    return QString::number(payload.size()).toUtf8() + ':' + payload + '\n';
}

GainlorFrameStatus takeGainlorFrame(QByteArray &buffer, QByteArray *payload)
{
    // Cleared up front, so the caller sees an empty payload with every status except Payload.
    if (payload)
        payload->clear();
    const int colon = buffer.indexOf(':');
    // A header that has grown this long is no frame this side will take,
    // whatever follows.
    if ((colon < 0 ? buffer.size() : colon) > gainlorMaxFrameBytes)
        return GainlorFrameStatus::Oversized;
    if (colon < 0)
        return GainlorFrameStatus::Incomplete;

    const QByteArray header = buffer.left(colon);
    // An empty header, a buffer starting with ':', counts as bad as well.
    bool digitsOnly = !header.isEmpty();
    for (const char c : header)
        digitsOnly = digitsOnly && c >= '0' && c <= '9';
    if (!digitsOnly) {
        // Every Dropped result removes at least one byte, which is what lets a caller's loop come
        // to an end.
        buffer.remove(0, colon + 1);
        return GainlorFrameStatus::Dropped;
    }

    // Leading zeros do not count towards the digit limit: "0005" means 5. The last digit is kept,
    // so "000" still reads as 0.
    int firstDigit = 0;
    while (firstDigit < header.size() - 1 && header.at(firstDigit) == '0')
        ++firstDigit;
    // Tested before the conversion, because toLongLong() returns 0 on overflow and a huge length
    // would pass for an empty frame.
    if (header.size() - firstDigit > maxLengthDigits)
        return GainlorFrameStatus::Oversized;
    const qint64 length = header.mid(firstDigit).toLongLong();
    if (length > gainlorMaxFrameBytes)
        return GainlorFrameStatus::Oversized;
    // Index of the closing line feed. For "5:abcde\n" the colon is at 1 and end is 7, so 8 bytes
    // are needed and 7 are still Incomplete.
    const qint64 end = colon + 1 + length;
    if (buffer.size() <= end)
        return GainlorFrameStatus::Incomplete;

    if (buffer.at(int(end)) != '\n') {
        // The byte found in place of the line feed stays, as it may begin the next header.
        buffer.remove(0, int(end));
        return GainlorFrameStatus::Dropped;
    }
    if (payload)
        *payload = buffer.mid(colon + 1, int(length));
    buffer.remove(0, int(end) + 1);
    // "0:\n" is well formed but carries nothing: its three bytes are removed and it is reported as
    // Dropped.
    return length > 0 ? GainlorFrameStatus::Payload : GainlorFrameStatus::Dropped;
}

GainlorNotification readGainlorNotification(const QByteArray &payload)
{
    using Kind = GainlorNotification::Kind;
    // Payloads that are not valid JSON give an empty object, so no method matches below and the
    // kind stays Ignored.
    const QJsonObject message = QJsonDocument::fromJson(payload).object();
    const QString method = message.value(QStringLiteral("method")).toString();
    const QJsonObject params = message.value(QStringLiteral("params")).toObject();

    GainlorNotification notification;
    if (method == QLatin1String("analysis-progress") || method == QLatin1String("optimization-progress")) {
        notification.kind = method == QLatin1String("analysis-progress") ? Kind::AnalysisProgress
                                                                         : Kind::OptimizationProgress;
        notification.progressPercent = params.value(QStringLiteral("progress-percent")).toInt();
        notification.status = params.value(QStringLiteral("status")).toInt();
        notification.message = params.value(QStringLiteral("message")).toString();
    } else if (method == QLatin1String("optimization-result")) {
        // toInt() gives 0 for a missing, non-numeric or fractional index, which the check below
        // then rejects.
        notification.index = params.value(QStringLiteral("index")).toInt();
        notification.gain = params.value(QStringLiteral("gain")).toDouble();
        notification.p = params.value(QStringLiteral("p")).toDouble();
        notification.i = params.value(QStringLiteral("i")).toDouble();
        notification.d = params.value(QStringLiteral("d")).toDouble();
        notification.signPositive = params.value(QStringLiteral("sign-postive")).toBool();
        const bool usable = (notification.index == 1 || notification.index == 2)
                            && std::isfinite(notification.gain) && std::isfinite(notification.p)
                            && std::isfinite(notification.i) && std::isfinite(notification.d);
        // The values are filled in either way, so that the client can quote those of a rejected
        // result in its log record.
        notification.kind = usable ? Kind::OptimizationResult : Kind::RejectedResult;
    } else if (method == QLatin1String("disturbance-suppression")) {
        notification.kind = Kind::DisturbanceSuppression;
        notification.frequency = readNumbers(params.value(QStringLiteral("frequency")));
        notification.magnitude = readNumbers(params.value(QStringLiteral("magnitude")));
    }
    return notification;
}
