#ifndef GAINLOR_GAINLORPROTOCOL_H
#define GAINLOR_GAINLORPROTOCOL_H

#include <QByteArray>
#include <QString>
#include <QVector>

// The tuning program's wire format, apart from any connection: every message
// in both directions is one JSON-RPC 2.0 notification framed as the payload's
// byte length in decimal, ':', the UTF-8 payload and a line feed.

// The longest payload a frame may carry (16 MiB): the program's notifications
// are a few kilobytes, and a longer length would have the reader hold
// whatever arrives until memory runs out.
constexpr int gainlorMaxFrameBytes = 16 * 1024 * 1024;

// What takeGainlorFrame found at the front of a buffer.
enum class GainlorFrameStatus {
    Incomplete, // no complete frame yet; the buffer is left as it is
    Payload,    // a complete frame; its payload was taken
    Dropped,    // bad bytes or an empty frame were removed; read on
    Oversized   // a frame beyond gainlorMaxFrameBytes: the stream cannot be
                // read on; the buffer is left as it is
};

// length ':' payload '\n', the length counting the payload's UTF-8 bytes.
QByteArray frameGainlorMessage(const QString &json);

// Takes the frame at the front of buffer. A length that is not a plain run of
// decimal digits (a sign included) is a bad header: it is removed with its
// ':'. A frame whose byte after the payload is not a line feed loses its
// header and claimed payload. An empty payload is removed. A length above
// gainlorMaxFrameBytes, or a header (the bytes before the first ':', or the
// whole buffer while it has none) longer than that, is Oversized. payload
// (may be null) is cleared first and receives the payload of a complete
// frame.
GainlorFrameStatus takeGainlorFrame(QByteArray &buffer, QByteArray *payload);

// One notification of the tuning program, read from a frame's payload with
// Qt's JSON conversions: members that are missing or of another type read as
// 0, 0.0, false, an empty text or an empty vector.
struct GainlorNotification
{
    enum class Kind {
        Ignored,                // not an object, no or an unknown "method"
        AnalysisProgress,       // progressPercent, status, message
        OptimizationProgress,   // progressPercent, status, message
        OptimizationResult,     // index (1 or 2), gain, p, i, d (all four finite), signPositive
        RejectedResult,         // a result with another index or a number that is not
                                // finite; its values as read, never to be used
        DisturbanceSuppression  // frequency, magnitude
    };

    Kind kind = Kind::Ignored;
    int progressPercent = 0;
    int status = 0;
    QString message;
    int index = 0;
    double gain = 0.0;
    double p = 0.0;
    double i = 0.0;
    double d = 0.0;
    bool signPositive = false;
    QVector<double> frequency;
    QVector<double> magnitude;
};

// The notification in payload. A result whose PID index is not 1 or 2, or
// whose gain or P, I, D is not finite, is a RejectedResult: those numbers
// would go straight into the PID settings of the controller, which has two
// lock PIDs per laser.
GainlorNotification readGainlorNotification(const QByteArray &payload);

#endif // GAINLOR_GAINLORPROTOCOL_H
