#ifndef GAINLOR_GAINLORCLIENT_H
#define GAINLOR_GAINLORCLIENT_H

#include "Gainlor/gainlorprotocol.h"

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
// the payload's byte length in decimal, ':', the UTF-8 payload and a line feed
// (gainlorprotocol.h).
//
// Only a connection of the program this client started (or of a process it
// started) is accepted; any other local connection is closed with a Warning
// record, so no other local program can take its place and feed gains into
// the controller. Where the platform cannot tell who connected, the first
// connection is taken. The server stops listening once the program's
// connection is accepted, when the start fails (the program ending before
// it connected included), on done() and when the client goes.
//
// A result whose PID index is not 1 or 2, or whose numbers are not all
// finite, is dropped with a Warning record. A frame longer than
// gainlorMaxFrameBytes closes the connection with an Error record.
class GainlorClient : public QObject
{
    Q_OBJECT
public:
    // What takeFrame found at the front of a buffer.
    using FrameStatus = GainlorFrameStatus;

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
    // forgets it; the server stops listening. Does nothing when no program
    // was started.
    void done();

    // A program started by this client runs and is connected, so start()
    // and abort() reach it.
    bool isAvailable() const;

    // <application dir>/gainlor/Gainlor with the platform's executable suffix.
    static QString programPath();
    // frameGainlorMessage and takeGainlorFrame.
    static QByteArray frameMessage(const QString &json) { return frameGainlorMessage(json); }
    static FrameStatus takeFrame(QByteArray &buffer, QByteArray *payload)
    {
        return takeGainlorFrame(buffer, payload);
    }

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
    // Whether the connection belongs to the running program this client
    // started.
    bool isStartedProgram(const QTcpSocket &connection) const;
    void refuse(QTcpSocket *connection);

    QByteArray m_buffer;
    QProcess *m_process = nullptr;
    QTcpServer *m_server = nullptr;
    QTcpSocket *m_socket = nullptr;
    int m_laser;
};

#endif // GAINLOR_GAINLORCLIENT_H
