#ifndef GAINLOR_GAINLORCLIENT_H
#define GAINLOR_GAINLORCLIENT_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

class QProcess;
class QTcpServer;
class QTcpSocket;

// The program's side of the external PID-tuning program: starts the program
// for one laser, accepts the connection it opens back on the local host,
// sends it its four commands and turns its notifications into signals.
//
// Every message in both directions is one JSON-RPC 2.0 notification framed as
// the payload's byte length in decimal, ':', the UTF-8 payload and a line feed.
//
// Only the first connection after a start of the program is accepted; the
// server then stops listening, so no other local program can take its place
// and feed gains into the controller.
class GainlorClient : public QObject
{
    Q_OBJECT
public:
    // What takeFrame found at the front of a buffer.
    enum class FrameStatus {
        Incomplete, // no complete frame yet; the buffer is left as it is
        Payload,    // a complete frame; its payload was taken
        Dropped     // bad bytes or an empty frame were removed; read on
    };

    GainlorClient(int laser, QObject *parent = nullptr);
    ~GainlorClient() override;

    // Opens the local server and starts the tuning program; does nothing
    // while a program started by this client runs (until done()). Returns
    // whether the server listens and the program has started. When either
    // fails nothing is left running.
    bool startProcess();
    // Sends "start" and flushes.
    void start();
    // Sends "abort"; returns the result of flushing.
    bool abort();
    // Sends "done", waits up to 2000 ms for the program to end, kills it and
    // forgets it. Does nothing when no program was started.
    void done();

    // A program started by this client runs and is connected, so start()
    // and abort() reach it.
    bool isAvailable() const;

    // <application dir>/gainlor/Gainlor with the platform's executable suffix.
    static QString programPath();
    // length ':' payload '\n', the length counting the payload's UTF-8 bytes.
    static QByteArray frameMessage(const QString &json);
    // Takes the frame at the front of buffer. A length that is not a plain
    // run of decimal digits (a sign included) is a bad header: it is removed
    // with its ':'. A frame whose byte after the payload is not a line feed
    // loses its header and claimed payload. An empty payload is removed.
    static FrameStatus takeFrame(QByteArray &buffer, QByteArray *payload);

signals:
    void serverReady();
    void analysisProgress(int progress_percent, int status, QString message);
    void optimizationProgress(int progress_percent, int status, QString message);
    void optimizationResult(int index, double gain, double p, double i, double d, bool sign_positive);
    void disturbanceSuppression(QVector<double> frequency, QVector<double> magnitude);

private slots:
    void onNewConnection();
    void onReadyRead();

private:
    bool send(const QString &json);
    void handleMessage(const QByteArray &payload);

    QByteArray m_buffer;
    QProcess *m_process = nullptr;
    QTcpServer *m_server = nullptr;
    QTcpSocket *m_socket = nullptr;
    int m_laser;
};

#endif // GAINLOR_GAINLORCLIENT_H
