/*
 * Exports a Wide Scan recording to a file, one chunk at a time. Nothing is requested until the six
 * header texts are known and the output file is open. Then requestChunk asks the controller for
 * samples, _getDataCmdResponse defers the reply to a later event-loop pass, and processChunk
 * writes the rows and decides whether another request follows. m_exportedSampleCount links these
 * steps: it is the start of the next request, the index handed to the chunk reader and the
 * progress value. Both accept and reject emit finished, which sets m_finished and so stops late
 * work.
 */
#include "SignalDisplay/widescandataexportdialog.h"

#include "SignalDisplay/binarydatablock.h"
#include "SignalDisplay/exportfilehelpers.h"
#include "SignalDisplay/usershowableexception.h"
#include "SignalDisplay/widescanchunk.h"

#include "plainmessagebox.h"

#include <MelixPlot/formatbytesize.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <utility>

namespace {

// Update interval of the name, unit and sample-count parameters.
constexpr uint parameterIntervalMs = 100;

// Data that cannot be exported: the response handling stops and the dialog
// closes after an "Error" box.
class ExportDataError
{
public:
    explicit ExportDataError(const QString &text)
        : text(text)
    {
    }
    QString text;
};

// A header field in double quotes; a quote inside is doubled, so the field
// stays one field for CSV readers.
QString quotedHeader(const QString &name, const QString &unit)
{
    // With name Ch "A" and unit V the result is "Ch ""A"" (V)"; an empty unit still leaves its
    // brackets, as in "X ()".
    QString text = name + QStringLiteral(" (") + unit + QLatin1Char(')');
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

WideScanDataExportDialog::WideScanDataExportDialog(WideScanExportRequest request, QCheckBox *autoSaveCheckBox,
                                                   QWidget *parent)
    : QDialog(parent)
    , m_request(std::move(request))
    , m_autoSaveCheckBox(autoSaveCheckBox)
{
    setWindowTitle(QStringLiteral("Wide Scan export"));
    auto *layout = new QVBoxLayout(this);
    m_statusLabel = new QLabel(QStringLiteral("Waiting for channel name values..."), this);
    m_progressBar = new QProgressBar(this);
    // An empty range shows a busy indicator; it turns into a real progress bar once the sample
    // count arrives as the maximum.
    m_progressBar->setRange(0, 0);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Cancel, Qt::Horizontal, this);
    layout->addWidget(m_statusLabel);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Once closed, nothing more starts: neither a late name nor a late reply.
    connect(this, &QDialog::finished, this, [this] {
        m_finished = true;
        m_startTimer.stop();
    });

    // With interval 0 the check runs on the next event-loop pass, so several texts arriving
    // together lead to one check.
    m_startTimer.setInterval(0);
    connect(&m_startTimer, &QTimer::timeout, this, &WideScanDataExportDialog::_startIfAllValuesAvailable);

    if (melix::NexalIntParameter *sampleCount = m_request.sampleCountParameter) {
        connect(sampleCount, qOverload<int>(&melix::NexalIntParameter::valueChanged), m_progressBar,
                &QProgressBar::setMaximum);
        sampleCount->subscribe(this, nullptr, parameterIntervalMs, 0.0);
    }
    bindText(m_request.xNameParameter, m_xName, QStringLiteral("X"));
    bindText(m_request.xUnitParameter, m_xUnit, QStringLiteral(""));
    bindText(m_request.channel1NameParameter, m_channel1Name, QStringLiteral("Channel 1"));
    bindText(m_request.channel1UnitParameter, m_channel1Unit, QStringLiteral(""));
    bindText(m_request.channel2NameParameter, m_channel2Name, QStringLiteral("Channel 2"));
    bindText(m_request.channel2UnitParameter, m_channel2Unit, QStringLiteral(""));

    // Needed when no text parameter exists: every text then has its fallback and no valueChanged
    // would ever trigger the check.
    m_startTimer.start();
}

WideScanDataExportDialog::~WideScanDataExportDialog() = default;

// Fills one header text, now or later. The lambda keeps a reference to text, so text must be a
// member of this dialog; the connection ends with the dialog, so the reference cannot outlive it.
void WideScanDataExportDialog::bindText(melix::NexalStringParameter *parameter, QString &text,
                                        const QString &fallback)
{
    if (!parameter) {
        text = fallback;
        return;
    }
    connect(parameter, qOverload<QString>(&melix::NexalStringParameter::valueChanged), this,
            [this, &text](const QString &value) {
                // The header is written with the texts known at the start.
                if (m_started || m_finished)
                    return;
                // An empty value is known too: only a null text waits.
                text = value.isNull() ? QStringLiteral("") : value;
                m_startTimer.start();
            });
    parameter->subscribe(this, nullptr, parameterIntervalMs, 0.0);
}

// Runs after each text change until all six texts are non-null, then starts the export exactly
// once. A return at the null check is harmless, because the next text to arrive starts the timer
// again.
void WideScanDataExportDialog::_startIfAllValuesAvailable()
{
    m_startTimer.stop();
    if (m_started || m_finished)
        return;
    for (const QString *text : {&m_xName, &m_xUnit, &m_channel1Name, &m_channel1Unit, &m_channel2Name,
                                &m_channel2Unit}) {
        if (text->isNull())
            return;
    }
    // Before the file dialog: its event loop must not start a second export.
    m_started = true;

    m_statusLabel->setText(QStringLiteral("Waiting for file name..."));
    QString fileName = m_request.filePath;
    if (fileName.isEmpty()) {
        fileName = askExportFileName(this);
        // An empty answer means that no file was chosen, so the export ends before anything is
        // opened.
        if (fileName.isEmpty()) {
            reject();
            return;
        }
    }
    m_statusLabel->setText(QStringLiteral("Downloading Wide Scan data..."));

    m_exportFile.setFileName(fileName);
    try {
        m_exportFile.open();
    } catch (const UserShowableException &error) {
        showFileOpenError(error, this);
        reject();
        return;
    }

    // Keyed by block type, because the order of the columns is known only when the first chunk
    // arrives; processChunk looks the headers up in that order.
    m_columnHeaders.insert(SignalDisplay::BlockTypeX, quotedHeader(m_xName, m_xUnit));
    m_columnHeaders.insert(SignalDisplay::BlockTypeChannel1, quotedHeader(m_channel1Name, m_channel1Unit));
    m_columnHeaders.insert(SignalDisplay::BlockTypeChannel2, quotedHeader(m_channel2Name, m_channel2Unit));
    requestChunk();
}

// Requests up to ChunkSize samples from the first one not yet written: the start is 0 at first and
// 2 * ChunkSize after two full chunks.
void WideScanDataExportDialog::requestChunk()
{
    melix::NexalCommand *command = m_request.getDataCommand;
    if (!command) {
        endIncomplete(QStringLiteral("Incomplete data received.\n"));
        return;
    }
    // Connected only once, since a second connection would handle each reply twice and write its
    // rows twice.
    if (!m_responsesConnected) {
        connect(command, &melix::NexalCommand::responseToSender, this,
                &WideScanDataExportDialog::_getDataCmdResponse);
        m_responsesConnected = true;
    }
    // Passing this as the sender lets _getDataCmdResponse tell its own replies from those to other
    // users of the same command.
    command->exec(QVariantList{m_exportedSampleCount, ChunkSize}, QByteArray(), this);
}

void WideScanDataExportDialog::_getDataCmdResponse(QVariant response, melix::NexalRequestError error,
                                                   const QObject *sender)
{
    if (sender != this || m_finished)
        return;
    // The chunk is taken once this delivery of the response is over: the
    // boxes that may follow wait for the user in event loops of their own.
    QTimer::singleShot(0, this, [this, response, error] { handleChunkResponse(response, error); });
}

void WideScanDataExportDialog::handleChunkResponse(const QVariant &response, const melix::NexalRequestError &error)
{
    // Checked again because the user may have cancelled between the delivery of the reply and this
    // deferred call.
    if (m_finished)
        return;
    // The controller refused the request: nothing more will come.
    if (error.code() < 0) {
        endIncomplete(error.text() + QLatin1Char('\n'));
        return;
    }
    if (response.userType() != QMetaType::QByteArray)
        return;

    bool goOn = false;
    // Exceptions from processing and writing have to end here: this runs from a timer callback,
    // and Qt does not support exceptions passing through its event loop.
    try {
        goOn = processChunk(response.toByteArray());
    } catch (const ExportDataError &failure) {
        SignalDisplay::execPlainMessageBox(
            QMessageBox::Critical, this, QStringLiteral("Error"),
            QStringLiteral("An error occured while processing data to export:\n\n\"%1\"").arg(failure.text));
        reject();
        return;
    } catch (const UserShowableException &failure) {
        showFileOpenError(failure, this);
        reject();
        return;
    }
    if (goOn)
        requestChunk();
}

// Writes one chunk and returns true only if another must be requested. On false the dialog has
// already been closed, so the caller must not touch the export any further.
bool WideScanDataExportDialog::processChunk(const QByteArray &data)
{
    using Status = SignalDisplay::WideScanChunk::Status;
    const SignalDisplay::WideScanChunk chunk = SignalDisplay::readWideScanChunk(data, m_exportedSampleCount);
    // The first three states end the export before this chunk writes anything; the other two
    // failures are handled only after the header row.
    switch (chunk.status) {
    case Status::NoIndex:
        endIncomplete(QStringLiteral("Incomplete data received.\n"));
        return false;
    case Status::BadIndex:
        endIncomplete(QStringLiteral("Inconsistent data received.\n"));
        return false;
    case Status::OtherStart:
        endIncomplete(QStringLiteral("Data inconsistent due to ongoing recording.\n"));
        return false;
    case Status::VaryingSizes:
    case Status::OtherCount:
    case Status::Samples:
        break;
    }

    // True for the first chunk only: a chunk without samples is shorter than ChunkSize and ends
    // the export, so the header cannot be written twice.
    if (m_exportedSampleCount == 0) {
        QStringList headers;
        for (const int type : chunk.columnTypes)
            headers.append(m_columnHeaders.value(type));
        m_exportFile.writeRow(headers);
    }

    if (chunk.status == Status::VaryingSizes)
        throw ExportDataError(QStringLiteral("Received data blocks with varying size"));
    if (chunk.status == Status::OtherCount) {
        // Read before the box is cleared below, as the old state selects the outcome: a box that
        // was on, or no box at all, gives the error and reject; a box that was off gives the
        // incomplete warning and accept.
        const bool autoSaveWasOn = m_autoSaveCheckBox && m_autoSaveCheckBox->isChecked();
        if (m_autoSaveCheckBox)
            m_autoSaveCheckBox->setChecked(false);
        if (autoSaveWasOn || !m_autoSaveCheckBox)
            throw ExportDataError(QStringLiteral("Corrupted export data. Auto-save disabled."));
        endIncomplete(QStringLiteral("Inconsistent data received.\n"));
        return false;
    }

    const int count = chunk.count;
    for (int sample = 0; sample < count; ++sample) {
        // Each column must hold count values; chunks with columns of different sizes have been
        // turned away above.
        for (const QVector<double> &column : chunk.columns)
            m_exportFile.writeValue(column.at(sample));
        m_exportFile.endRow();
    }
    m_exportedSampleCount += count;
    m_progressBar->setValue(m_exportedSampleCount);

    // A full chunk means more may follow, a shorter one is the last. If ChunkSize were 1000, 2500
    // samples would come as 1000, 1000 and 500, and the third would end the export; exactly 2000
    // would need a third request to find the end.
    if (count == ChunkSize)
        return true;
    // The file is complete only once it closed without an error.
    m_exportFile.close();
    if (m_request.interactive)
        showExportSuccess(this, m_exportFile.file());
    accept();
    return false;
}

// Ends the export early but accepts the dialog, since the rows written so far stay in the file and
// the user is told its name and size.
void WideScanDataExportDialog::endIncomplete(const QString &reason)
{
    const QFile &file = m_exportFile.file();
    // All three texts go into one arg call, so a percent sign in the file name is not taken for a
    // placeholder.
    SignalDisplay::execPlainMessageBox(QMessageBox::Warning, this, QStringLiteral("Incomplete Export"),
                                       QStringLiteral("%3Data exported to...\n\n%1 [%2]")
                                           .arg(file.fileName(), formatByteSize(file.size()), reason));
    accept();
}
