#include "Gainlor/gainlorprotocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {

// More digits than any frame this side could hold; also keeps the length
// far from overflowing.
const int maxLengthDigits = 12;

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
    const QByteArray payload = json.toUtf8();
    return QString::number(payload.size()).toUtf8() + ':' + payload + '\n';
}

GainlorFrameStatus takeGainlorFrame(QByteArray &buffer, QByteArray *payload)
{
    if (payload)
        payload->clear();
    const int colon = buffer.indexOf(':');
    if (colon < 0)
        return GainlorFrameStatus::Incomplete;

    const QByteArray header = buffer.left(colon);
    bool digitsOnly = !header.isEmpty() && header.size() <= maxLengthDigits;
    for (const char c : header)
        digitsOnly = digitsOnly && c >= '0' && c <= '9';
    if (!digitsOnly) {
        buffer.remove(0, colon + 1);
        return GainlorFrameStatus::Dropped;
    }

    const qint64 length = header.toLongLong();
    const qint64 end = colon + 1 + length;
    if (buffer.size() <= end)
        return GainlorFrameStatus::Incomplete;

    if (buffer.at(int(end)) != '\n') {
        buffer.remove(0, int(end));
        return GainlorFrameStatus::Dropped;
    }
    if (payload)
        *payload = buffer.mid(colon + 1, int(length));
    buffer.remove(0, int(end) + 1);
    return length > 0 ? GainlorFrameStatus::Payload : GainlorFrameStatus::Dropped;
}

GainlorNotification readGainlorNotification(const QByteArray &payload)
{
    using Kind = GainlorNotification::Kind;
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
        notification.gain = params.value(QStringLiteral("gain")).toDouble();
        notification.p = params.value(QStringLiteral("p")).toDouble();
        notification.i = params.value(QStringLiteral("i")).toDouble();
        notification.d = params.value(QStringLiteral("d")).toDouble();
        if (!std::isfinite(notification.gain) || !std::isfinite(notification.p)
            || !std::isfinite(notification.i) || !std::isfinite(notification.d))
            return GainlorNotification();
        notification.kind = Kind::OptimizationResult;
        notification.index = params.value(QStringLiteral("index")).toInt();
        notification.signPositive = params.value(QStringLiteral("sign-postive")).toBool();
    } else if (method == QLatin1String("disturbance-suppression")) {
        notification.kind = Kind::DisturbanceSuppression;
        notification.frequency = readNumbers(params.value(QStringLiteral("frequency")));
        notification.magnitude = readNumbers(params.value(QStringLiteral("magnitude")));
    }
    return notification;
}
