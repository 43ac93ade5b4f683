#ifndef SIGNALDISPLAY_WIDESCANDATAEXPORTDIALOG_H
#define SIGNALDISPLAY_WIDESCANDATAEXPORTDIALOG_H

#include "SignalDisplay/dataexportfile.h"
#include "SignalDisplay/widescanexportrequest.h"

#include <MelixNexal/nexalrequesterror.h>

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QProgressBar;

// Downloads the wide-scan recorder's samples in chunks of 1024 with its
// get-data command and writes them as a delimited text file (header of quoted
// "Name (Unit)" titles, one line per sample), checking every chunk.
//
// It starts from the event loop once the names and units of the x axis and
// both channels are known, asks for the file name unless the request names
// one, and reports its end by closing: accepted after a complete export or a
// warning, rejected after a cancel, a missing file name, a file error or a
// corrupted chunk. The creator deletes it on close; a partly written file
// stays on disk.
class WideScanDataExportDialog : public QDialog
{
    Q_OBJECT
public:
    // Samples asked for with each request.
    static constexpr int ChunkSize = 1024;

    // autoSaveCheckBox: the monitor's auto-save switch (may be null, not
    // owned), unchecked when a chunk is corrupted.
    WideScanDataExportDialog(WideScanExportRequest request, QCheckBox *autoSaveCheckBox, QWidget *parent = nullptr);
    ~WideScanDataExportDialog() override;

private slots:
    void _startIfAllValuesAvailable();
    void _getDataCmdResponse(QVariant response, melix::NexalRequestError error, const QObject *sender);

private:
    // One of the six name and unit texts: bound to its parameter, or its
    // default at once when there is none.
    void bindText(melix::NexalStringParameter *parameter, QString &text, const QString &fallback);
    // What follows one response, once its delivery is over: the next request
    // or the end of the export.
    void handleChunkResponse(const QVariant &response, const melix::NexalRequestError &error);
    // Writes the rows of one response; returns true when the export goes on.
    bool processChunk(const QByteArray &data);
    void requestChunk();
    // The "Incomplete Export" warning, then accept.
    void endIncomplete(const QString &reason);

    WideScanExportRequest m_request;
    QPointer<QCheckBox> m_autoSaveCheckBox;
    DataExportFile m_exportFile;
    QTimer m_startTimer;
    QString m_xName;
    QString m_xUnit;
    QString m_channel1Name;
    QString m_channel1Unit;
    QString m_channel2Name;
    QString m_channel2Unit;
    // Block type index (0 'x', 1 'y', 2 'Y') -> column header.
    QMap<int, QString> m_columnHeaders;
    // Samples written so far, the start index of the next request.
    int m_exportedSampleCount = 0;
    // The export has begun: names that arrive later change nothing.
    bool m_started = false;
    // Closed: the export is over.
    bool m_finished = false;
    bool m_responsesConnected = false;

    QLabel *m_statusLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};

#endif // SIGNALDISPLAY_WIDESCANDATAEXPORTDIALOG_H
