/*
 * Exports wide-scan recordings, either on request or automatically when a recording ends.
 * Switching the check box on leads to openExportDialog(true), which asks for a directory and
 * subscribes to the recorder state; recorderStateChanged() then waits for a recording to run and
 * finish, builds a file name and opens a non-interactive dialog. Both kinds of dialog take their
 * parameters from m_wideScanRequest, so fillRequest() has to run before either is opened. The
 * check box itself is the autosave switch that the state handler consults.
 */
#include "SignalDisplay/widescandataexport.h"

#include "SignalDisplay/widescandataexportdialog.h"

#include <DeviceControlBuilder/virtualvalueparameter.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/wholefilewriter.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <WindowComponents/sanitizefilename.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>

namespace {
const char *const autosaveIdentifier = "autosave";
const int autosaveIntervalMs = 100;
// Other state values neither begin nor complete a recording for the autosave.
const int recorderIdle = 0;
const int recorderRecording = 2;
} // namespace

WideScanDataExport::WideScanDataExport(QWidget *monitor, melix::ResourcePool *pool, int laser, Paths paths,
                                       QCheckBox *autosaveCheckBox, std::function<ChannelTexts()> channelTexts)
    : QObject(monitor)
    , m_monitor(monitor)
    , m_pool(pool)
    , m_laser(laser)
    , m_paths(std::move(paths))
    , m_autosaveCheckBox(autosaveCheckBox)
    , m_channelTexts(std::move(channelTexts))
{
}

WideScanDataExport::~WideScanDataExport() = default;

template <typename T>
T *WideScanDataExport::find(const QString &path) const
{
    // Callers have to cope with null, which is also the answer to an empty path.
    if (!m_pool || path.isEmpty())
        return nullptr;
    return m_pool->nexalObject<T>(path, 0);
}

QString WideScanDataExport::autosaveFileName(const QString &serialNumber, const ChannelTexts &texts,
                                             const QDateTime &time)
{
    const auto part = [](const QString &name, const QString &unit) {
        return sanitizeFileName(name) + QStringLiteral(" (") + sanitizeFileName(unit) + QLatin1Char(')');
    };
    // If sanitizing leaves the parts alone, serial 123 with x "Time" in "s", "A" in "V" and "B" in
    // "V" gives "123-Time_(s)_A_(V)_B_(V)_", followed by the time and ".csv".
    QString name = sanitizeFileName(serialNumber) + QLatin1Char('-') + part(texts.xName, texts.xUnit)
                   + QLatin1Char(' ') + part(texts.channel1Name, texts.channel1Unit) + QLatin1Char(' ')
                   + part(texts.channel2Name, texts.channel2Unit);
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    name.remove(QLatin1Char('"'));
    name.remove(QLatin1Char('\n'));
    name.remove(QLatin1Char('\r'));
    return name + QLatin1Char('_') + time.toString(QStringLiteral("yyMMdd_hh-mm-ss")) + QStringLiteral(".csv");
}

void WideScanDataExport::fillRequest()
{
    // Looked up anew for each manual export and each arming of the autosave; a parameter whose
    // path is empty is null in the request.
    m_wideScanRequest.xNameParameter = find<melix::NexalStringParameter>(m_paths.xName);
    m_wideScanRequest.xUnitParameter = find<melix::NexalStringParameter>(m_paths.xUnit);
    m_wideScanRequest.channel1NameParameter = find<melix::NexalStringParameter>(m_paths.channel1Name);
    m_wideScanRequest.channel1UnitParameter = find<melix::NexalStringParameter>(m_paths.channel1Unit);
    m_wideScanRequest.channel2NameParameter = find<melix::NexalStringParameter>(m_paths.channel2Name);
    m_wideScanRequest.channel2UnitParameter = find<melix::NexalStringParameter>(m_paths.channel2Unit);
    m_wideScanRequest.sampleCountParameter = find<melix::NexalIntParameter>(m_paths.recorderSampleCount);
    // The recorder's get-data command is mandatory for the wide-scan display.
    m_wideScanRequest.getDataCommand = melix::findNexalObjectOrFail<melix::NexalCommand>(
        m_pool ? m_pool->system(0) : nullptr, m_paths.recorderGetData);
}

void WideScanDataExport::openExportDialog(bool autosave)
{
    fillRequest();
    auto *recorderState = find<melix::NexalIntParameter>(m_paths.recorderState);

    if (!autosave) {
        // A missing state parameter does not block the export; a known state other than idle does.
        if (recorderState && recorderState->synchronousGetCachedIntParam(nullptr) != recorderIdle) {
            QMessageBox::information(m_monitor, tr("Data export not possible"),
                                     tr("Please wait with export until recording is finished."));
            return;
        }
        // The request is shared with the autosave, which leaves its last file path here.
        m_wideScanRequest.filePath.clear();
        m_wideScanRequest.interactive = true;
        auto *dialog = new WideScanDataExportDialog(m_wideScanRequest, m_autosaveCheckBox, nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->exec();
        return;
    }

    const QString directory = QFileDialog::getExistingDirectory(nullptr, tr("Export to directory..."), QString(),
                                                                QFileDialog::ShowDirsOnly);
    // Cancelling keeps a directory chosen earlier and the autosave goes on with it; without one,
    // the box is switched off.
    if (!directory.isEmpty()) {
        m_wideScanAutosaveDirectory = directory;
    } else if (m_wideScanAutosaveDirectory.isEmpty()) {
        QMessageBox::critical(m_monitor, tr("No directory choosen"), tr("Please choose a directory first ..."));
        if (m_autosaveCheckBox)
            m_autosaveCheckBox->setChecked(false);
        return;
    }
    if (!recorderState)
        return;
    // Unique: arming the autosave again must not save a recording twice.
    connect(recorderState, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
            &WideScanDataExport::recorderStateChanged, Qt::UniqueConnection);
    recorderState->subscribe(m_monitor ? static_cast<QObject *>(m_monitor.data()) : this, autosaveIdentifier,
                             autosaveIntervalMs, 0.0);
}

void WideScanDataExport::autosaveCheckBoxToggled(bool checked)
{
    if (checked) {
        auto *continuous = find<melix::NexalBoolParameter>(m_paths.continuousMode);
        if (continuous && continuous->synchronousGetCachedBoolParam(nullptr)) {
            QMessageBox::information(m_monitor, tr("Not possible"),
                                     tr("Autosave not possible with wide-scan in continuous-mode"));
            if (m_autosaveCheckBox)
                m_autosaveCheckBox->setChecked(false);
            return;
        }
        // Runs before the state is published, since a cancelled choice may switch the box off
        // inside this call.
        openExportDialog(true);
    }
    // The wide-scan box reads the autosave state from here. A cancelled
    // directory choice has switched the box off again meanwhile: the state
    // follows the box, never a box that is off.
    const bool active = m_autosaveCheckBox ? checked && m_autosaveCheckBox->isChecked() : checked;
    // For laser 2 the name is "VirtualBool.Laser2.Wide-Scan.Autosave"; if no such parameter is
    // found, the state is simply not published.
    if (auto *state = find<VirtualValueParameter>(QStringLiteral("VirtualBool.Laser%1.Wide-Scan.Autosave").arg(m_laser)))
        state->setValue(QVariant(active));
}

void WideScanDataExport::recorderStateChanged(int state)
{
    // The connection stays when the box goes off, so this check is what stops further saving.
    if (!m_autosaveCheckBox || !m_autosaveCheckBox->isChecked())
        return;
    // A recording counts as finished when idle follows recording: the states 0, 2, 0 save once at
    // the last 0, while the first 0 saves nothing because no recording has been seen yet.
    if (state == recorderRecording) {
        m_wideScanRecordingSeen = true;
        return;
    }
    if (state != recorderIdle || !m_wideScanRecordingSeen)
        return;

    // Cleared before saving so that a further idle value does not save the same recording again.
    m_wideScanRecordingSeen = false;
    auto *serial = m_pool ? m_pool->nexalObject<melix::NexalStringParameter>(
                                QStringLiteral("laser%1:dl:serial-number").arg(m_laser), 0)
                          : nullptr;
    const ChannelTexts texts = m_channelTexts ? m_channelTexts() : ChannelTexts();
    const QString name = autosaveFileName(serial ? serial->synchronousGetCachedStringParam() : QString(), texts,
                                          QDateTime::currentDateTime());
    // A recording saved in the same second keeps its file: this one is
    // numbered.
    m_wideScanRequest.filePath = melix::freeFilePath(m_wideScanAutosaveDirectory + QLatin1Char('/') + name);
    m_wideScanRequest.interactive = false;
    // Shown without exec(), so this handler returns while the dialog is open; the dialog has no
    // parent and deletes itself on closing.
    auto *dialog = new WideScanDataExportDialog(m_wideScanRequest, m_autosaveCheckBox, nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}
