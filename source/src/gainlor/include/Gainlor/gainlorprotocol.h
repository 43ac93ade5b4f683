#ifndef GAINLOR_GAINLORPROTOCOL_H
#define GAINLOR_GAINLORPROTOCOL_H

#include <QByteArray>
#include <QString>
#include <QVector>

// The tuning program's wire format, apart from any connection: every message
// in both directions is one JSON-RPC 2.0 notification framed as the payload's
// byte length in decimal, ':', the UTF-8 payload and a line feed.

// What takeGainlorFrame found at the front of a buffer.
enum class GainlorFrameStatus {
    Incomplete, // no complete frame yet; the buffer is left as it is
    Payload,    // a complete frame; its payload was taken
    Dropped     // bad bytes or an empty frame were removed; read on
};

// length ':' payload '\n', the length counting the payload's UTF-8 bytes.
QByteArray frameGainlorMessage(const QString &json);

// Takes the frame at the front of buffer. A length that is not a plain run of
// decimal digits (a sign included) is a bad header: it is removed with its
// ':'. A frame whose byte after the payload is not a line feed loses its
// header and claimed payload. An empty payload is removed. payload (may be
// null) is cleared first and receives the payload of a complete frame.
GainlorFrameStatus takeGainlorFrame(QByteArray &buffer, QByteArray *payload);

// One notification of the tuning program, read from a frame's payload with
// Qt's JSON conversions: members that are missing or of another type read as
// 0, 0.0, false, an empty text or an empty vector.
struct GainlorNotification
{
    enum class Kind {
        Ignored,                // not an object, no or an unknown "method", or unusable values
        AnalysisProgress,       // progressPercent, status, message
        OptimizationProgress,   // progressPercent, status, message
        OptimizationResult,     // index, gain, p, i, d, signPositive (all four numbers finite)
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

// The notification in payload. A result whose gain or P, I, D is not finite
// is ignored: those numbers go straight into the controller's PID settings.
GainlorNotification readGainlorNotification(const QByteArray &payload);

#endif // GAINLOR_GAINLORPROTOCOL_H
