/*
 * Cuts a byte stream into frames twice, once whole and once in pieces, and compares the two runs,
 * so that the frames found cannot depend on how the bytes arrive. The payloads found and the raw
 * stream itself are then framed again and taken back. Last, each of them goes through
 * checkNotification, which holds the reader's result against a JSON parse of its own and against a
 * write-and-read round trip. checkGainlorInput is the entry; it stops at the first broken rule and
 * returns its text. No state is kept here between calls.
 */
#ifndef MELIX_FUZZ_GAINLORFUZZCHECK_H
#define MELIX_FUZZ_GAINLORFUZZCHECK_H

// The rules that reading the tuning program's stream keeps, checked over one
// input: the frames taken from the bytes as they arrive, and the
// notifications read from their payloads. Shared by the fuzzer
// fuzz_qt_gainlor_frames and the test that runs its seed corpus as ordinary
// test cases.
//
// Input: byte 0 gives the size of the pieces in which the stream arrives (1
// to 256); the rest is the stream. The rest is also read as one payload.

#include <Gainlor/gainlorprotocol.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzzcheck {

// Two doubles are the same number (NaN stands for itself; no NaN comes out
// of JSON, but a difference must not hide behind one).
inline bool sameNumber(double a, double b)
{
    // memcmp compares bit patterns, so 0.0 and -0.0 count as different and a lost sign is noticed,
    // which == would let pass. The isnan part accepts two NaNs whose bits differ.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

inline bool sameNumbers(const QVector<double> &a, const QVector<double> &b)
{
    // The lengths must be compared first: the loop runs to the length of a and reads b at the same
    // index.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!sameNumber(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

// The comparison behind the read-twice, ignored and round-trip rules. A field left out of this
// list could change without those rules noticing, so a field added to GainlorNotification belongs
// here and in writeNotification as well.
inline bool sameNotification(const GainlorNotification &a, const GainlorNotification &b)
{
    return a.kind == b.kind && a.progressPercent == b.progressPercent && a.status == b.status
           && a.message == b.message && a.index == b.index && sameNumber(a.gain, b.gain)
           && sameNumber(a.p, b.p) && sameNumber(a.i, b.i) && sameNumber(a.d, b.d)
           && a.signPositive == b.signPositive && sameNumbers(a.frequency, b.frequency)
           && sameNumbers(a.magnitude, b.magnitude);
}

inline QJsonArray jsonNumbers(const QVector<double> &numbers)
{
    QJsonArray array;
    for (double number : numbers)
        array.append(number);
    return array;
}

// The notification written back as the tuning program would send it.
inline QByteArray writeNotification(const GainlorNotification &notification)
{
    using Kind = GainlorNotification::Kind;
    QJsonObject params;
    QString method;
    switch (notification.kind) {
    case Kind::AnalysisProgress:
    case Kind::OptimizationProgress:
        method = notification.kind == Kind::AnalysisProgress ? QStringLiteral("analysis-progress")
                                                             : QStringLiteral("optimization-progress");
        params.insert(QStringLiteral("progress-percent"), notification.progressPercent);
        params.insert(QStringLiteral("status"), notification.status);
        params.insert(QStringLiteral("message"), notification.message);
        break;
    // A rejected result goes out under the same method as an accepted one. The reader has to
    // reject it a second time from its values alone, or the round trip fails on the kind.
    case Kind::OptimizationResult:
    case Kind::RejectedResult:
        method = QStringLiteral("optimization-result");
        params.insert(QStringLiteral("index"), notification.index);
        params.insert(QStringLiteral("gain"), notification.gain);
        params.insert(QStringLiteral("p"), notification.p);
        params.insert(QStringLiteral("i"), notification.i);
        params.insert(QStringLiteral("d"), notification.d);
        // The key must be spelled exactly as the reader looks it up, since the round trip compares
        // signPositive.
        params.insert(QStringLiteral("sign-postive"), notification.signPositive);
        break;
    case Kind::DisturbanceSuppression:
        method = QStringLiteral("disturbance-suppression");
        params.insert(QStringLiteral("frequency"), jsonNumbers(notification.frequency));
        params.insert(QStringLiteral("magnitude"), jsonNumbers(notification.magnitude));
        break;
    // checkNotification returns before the round trip for this kind, so the empty array is not
    // read back.
    case Kind::Ignored:
        return QByteArray();
    }
    QJsonObject message;
    message.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
    message.insert(QStringLiteral("method"), method);
    message.insert(QStringLiteral("params"), params);
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

// The rules of one payload's notification.
inline std::string checkNotification(const QByteArray &payload)
{
    using Kind = GainlorNotification::Kind;
    const GainlorNotification notification = readGainlorNotification(payload);
    // Reading must depend on the payload alone; a result that varies between two calls would make
    // the later comparisons meaningless.
    if (!sameNotification(notification, readGainlorNotification(payload)))
        return "a payload read twice gives two notifications";

    QJsonParseError error;
    // A separate parse of the same bytes, used below as the reference for the method and the array
    // lengths.
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (notification.kind != Kind::Ignored && (error.error != QJsonParseError::NoError || !document.isObject()))
        return "a notification from a payload that is no JSON object";
    // The object of a document that is no object is empty, so the method becomes an empty string
    // and known is false. Such a payload therefore has to be Ignored.
    const QString method = document.object().value(QStringLiteral("method")).toString();
    const bool known = method == QLatin1String("analysis-progress")
                       || method == QLatin1String("optimization-progress")
                       || method == QLatin1String("optimization-result")
                       || method == QLatin1String("disturbance-suppression");
    if (!known && notification.kind != Kind::Ignored)
        return "a notification of an unknown method";
    // This holds for missing or odd params too: a known method must give a kind other than
    // Ignored.
    if (known && notification.kind == Kind::Ignored)
        return "a notification of a known method was ignored";
    const bool result = notification.kind == Kind::OptimizationResult || notification.kind == Kind::RejectedResult;
    if (result != (method == QLatin1String("optimization-result")))
        return "a result that is no optimization-result, or the other way round";

    // A default-constructed notification is the measure for an ignored payload, so a reader that
    // fills fields before giving up is caught.
    const GainlorNotification empty;
    switch (notification.kind) {
    case Kind::Ignored:
        if (!sameNotification(notification, empty))
            return "an ignored payload left values behind";
        return std::string();
    case Kind::OptimizationResult:
    case Kind::RejectedResult: {
        // Works out from the values which of the two result kinds is due. Index 2 with four finite
        // numbers must be OptimizationResult; index 3 with the same numbers must be
        // RejectedResult.
        const bool usable = (notification.index == 1 || notification.index == 2)
                            && std::isfinite(notification.gain) && std::isfinite(notification.p)
                            && std::isfinite(notification.i) && std::isfinite(notification.d);
        if (usable != (notification.kind == Kind::OptimizationResult))
            return usable ? "a usable result was rejected"
                          : "a result of another PID or with a number that is not finite was accepted";
        if (!notification.message.isEmpty() || !notification.frequency.isEmpty()
            || !notification.magnitude.isEmpty())
            return "a result carries values of another method";
        if (!std::isfinite(notification.gain) || !std::isfinite(notification.p)
            || !std::isfinite(notification.i) || !std::isfinite(notification.d))
            return std::string(); // JSON cannot write such numbers back
        break;
    }
    case Kind::DisturbanceSuppression: {
        // A missing or mistyped params or array counts as length 0 here. Elements that are not
        // numbers still count, so an array of three with a string in it must give three values;
        // the two curves may differ in length.
        const QJsonObject params = document.object().value(QStringLiteral("params")).toObject();
        if (notification.frequency.size() != params.value(QStringLiteral("frequency")).toArray().size()
            || notification.magnitude.size() != params.value(QStringLiteral("magnitude")).toArray().size())
            return "a curve whose length is not its array's";
        break;
    }
    case Kind::AnalysisProgress:
    case Kind::OptimizationProgress:
        if (!notification.frequency.isEmpty() || !notification.magnitude.isEmpty()
            || notification.gain != 0.0 || notification.index != 0)
            return "a progress carries values of another method";
        break;
    }

    // What was read survives writing and reading again.
    const QByteArray written = writeNotification(notification);
    if (!sameNotification(readGainlorNotification(written), notification))
        return "a notification written back reads differently: " + written.toStdString();
    return std::string();
}

// The first broken rule, or the empty string.
inline std::string checkGainlorInput(const std::uint8_t *data, std::size_t size)
{
    // The addition is done in int, so byte 0 gives 1 and byte 255 gives 256 without wrapping. A
    // piece of 0 would keep the loop over the offsets from advancing.
    const int piece = size > 0 ? data[0] + 1 : 1;
    const QByteArray stream = size > 1 ? QByteArray(reinterpret_cast<const char *>(data + 1),
                                                    static_cast<int>(size - 1))
                                       : QByteArray();

    // The stream in one piece: every step takes bytes from the front only,
    // a frame is its digits, ':', the payload and a line feed; a frame
    // beyond the longest allowed stops the stream.
    QList<QByteArray> whole;
    bool wholeOversized = false;
    QByteArray buffer = stream;
    for (;;) {
        const QByteArray before = buffer;
        // Filled beforehand so that a call which gives no payload must clear the old content;
        // otherwise "stale" shows up in the checks below.
        QByteArray payload("stale");
        const GainlorFrameStatus status = takeGainlorFrame(buffer, &payload);
        if (status == GainlorFrameStatus::Incomplete || status == GainlorFrameStatus::Oversized) {
            if (buffer != before || !payload.isEmpty())
                return "an incomplete or oversized frame changed the buffer or gave a payload";
            if (status == GainlorFrameStatus::Oversized) {
                const int colon = buffer.indexOf(':');
                const QByteArray header = colon < 0 ? buffer : buffer.left(colon);
                bool digitsOnly = colon >= 0 && !header.isEmpty();
                for (const char c : header)
                    digitsOnly = digitsOnly && c >= '0' && c <= '9';
                // Leading zeros are dropped but one digit is kept, so "0000000012" is judged as
                // 12. More than nine remaining digits count as too long without being converted,
                // which keeps toLongLong clear of overflow.
                QByteArray significant = header;
                while (significant.size() > 1 && significant.startsWith('0'))
                    significant.remove(0, 1);
                const bool longLength = digitsOnly
                                        && (significant.size() > 9
                                            || significant.toLongLong() > gainlorMaxFrameBytes);
                // Two things justify Oversized: a length above the limit, or a header that is
                // itself longer than the limit, with or without a colon.
                if (!longLength && header.size() <= gainlorMaxFrameBytes)
                    return "an oversized frame whose length and header are within the limit";
                wholeOversized = true;
            }
            break;
        }
        // Each step that goes on must shorten the buffer, which is also what ends this loop. What
        // is left has to be the tail of what was there before.
        if (buffer.size() >= before.size() || !before.endsWith(buffer))
            return "a step that did not take bytes from the front";
        const QByteArray taken = before.left(before.size() - buffer.size());
        if (status == GainlorFrameStatus::Dropped) {
            if (!payload.isEmpty())
                return "a dropped frame gave a payload";
            continue;
        }
        if (payload.isEmpty())
            return "an empty payload was taken";
        // For "5:hello\n" the colon is at 1 and 1 + 1 + 5 + 1 gives the 8 bytes taken. A colon
        // below 1 means there is none or no digit stands before it.
        const int colon = taken.indexOf(':');
        if (colon < 1 || !taken.endsWith('\n') || taken.mid(colon + 1, payload.size()) != payload
            || colon + 1 + payload.size() + 1 != taken.size())
            return "a frame that is not digits, ':', the payload and a line feed";
        for (const char c : taken.left(colon)) {
            if (c < '0' || c > '9')
                return "a frame with a length that is not digits";
        }
        if (taken.left(colon).toLongLong() != payload.size())
            return "a frame whose length is not its payload's";
        whole.append(payload);
    }
    const QByteArray wholeRest = buffer;

    // The same stream arriving in pieces gives the same payloads and keeps
    // the same bytes, or stops at the same oversized frame.
    QList<QByteArray> pieces;
    bool piecesOversized = false;
    buffer.clear();
    for (int offset = 0; offset < stream.size() && !piecesOversized; offset += piece) {
        buffer.append(stream.mid(offset, piece));
        QByteArray payload;
        // One piece can complete several frames, so the buffer is drained until it reports
        // Incomplete before the next piece is added. Dropped frames are passed over, as in the
        // whole run.
        for (GainlorFrameStatus status = takeGainlorFrame(buffer, &payload);
             status != GainlorFrameStatus::Incomplete; status = takeGainlorFrame(buffer, &payload)) {
            if (status == GainlorFrameStatus::Oversized) {
                piecesOversized = true;
                break;
            }
            if (status == GainlorFrameStatus::Payload)
                pieces.append(payload);
        }
    }
    // After an oversized frame the buffers are not compared: the run in pieces may stop before the
    // rest of the stream has been added.
    if (pieces != whole || piecesOversized != wholeOversized || (!wholeOversized && buffer != wholeRest))
        return "the stream read in pieces gives other frames";

    // A payload framed again is taken back whole.
    for (const QByteArray &payload : whole + QList<QByteArray>{stream}) {
        const QString text = QString::fromUtf8(payload);
        // Framing takes a QString, so bytes that do not survive the conversion are skipped. A lone
        // 0xFF, for example, turns into the replacement character and comes back as three other
        // bytes.
        if (text.isEmpty() || text.toUtf8() != payload)
            continue;
        QByteArray framed = frameGainlorMessage(text);
        QByteArray back;
        if (takeGainlorFrame(framed, &back) != GainlorFrameStatus::Payload || back != payload
            || !framed.isEmpty())
            return "a framed payload is not taken back whole";
    }

    for (const QByteArray &payload : whole + QList<QByteArray>{stream}) {
        const std::string broken = checkNotification(payload);
        if (!broken.empty())
            return broken;
    }
    return std::string();
}

} // namespace fuzzcheck

#endif // MELIX_FUZZ_GAINLORFUZZCHECK_H
