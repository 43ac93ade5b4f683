#include "SignalDisplay/signaldisplaydataexport.h"

#include "SignalDisplay/quorixmonitor.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixPlot/exportcurvedata.h>
#include <WindowComponents/sanitizefilename.h>

#include <QCheckBox>
#include <QPointer>
#include <QTimer>

namespace {
// Identifier of the subscription that keeps scope values coming for the
// autosave while the display is hidden.
const char *const autosaveIdentifier = "autosave";
const int autosaveIntervalMs = 100;
} // namespace

SignalDisplayDataExport::SignalDisplayDataExport(QObject *monitor, QList<QwtPlotItem *> curves,
                                                 melix::NexalBinaryParameter *scopeData,
                                                 melix::NexalStringParameter *serialNumber,
                                                 QCheckBox *autosaveCheckBox, HoldAccess hold)
    : QObject(monitor)
    , m_monitor(monitor)
    , m_curves(std::move(curves))
    , m_scopeDataParameter(scopeData)
    , m_serialNumberParameter(serialNumber)
    , m_autosaveCheckBox(autosaveCheckBox)
    , m_hold(std::move(hold))
{
}

SignalDisplayDataExport::~SignalDisplayDataExport() = default;

QString SignalDisplayDataExport::autosavePrefix(const QString &serialNumber)
{
    return sanitizeFileName(serialNumber) + QLatin1Char('-');
}

void SignalDisplayDataExport::openExportDialog(bool autosave)
{
    // 1. Hold the display while the export runs.
    const bool savedHold = m_hold.isHeld ? m_hold.isHeld() : false;
    if (m_hold.setHeld)
        m_hold.setHeld(true);

    // 2. A new export of the curves that show a signal.
    m_signalDisplayExport.reset();
    m_signalDisplayExport =
        std::make_unique<melix::ExportCurveData>(m_curves, [](QwtPlotItem *item) { return QuorixMonitor::curveHasSignal(item); });

    // 3. and 4. Interactive export, or the autosave directory.
    if (!autosave)
        m_signalDisplayExport->exportToChosenFile();
    else
        m_signalDisplayExport->chooseExportDirectory();

    // 5. The hold as it was.
    if (m_hold.setHeld)
        m_hold.setHeld(savedHold);
}

void SignalDisplayDataExport::autosaveCheckBoxToggled(bool checked)
{
    m_autosaveActive = false;
    if (checked) {
        openExportDialog(true);
        if (!m_signalDisplayExport || m_signalDisplayExport->directory().isEmpty()) {
            // Cancelled: the box goes off again (which runs this with false).
            if (m_autosaveCheckBox)
                m_autosaveCheckBox->setChecked(false);
            return;
        }
        if (m_scopeDataParameter)
            m_scopeDataParameter->subscribe(m_monitor ? m_monitor.data() : this, autosaveIdentifier,
                                            autosaveIntervalMs, 0.0);
        m_autosaveActive = true;
        return;
    }
    if (m_scopeDataParameter)
        m_scopeDataParameter->unsubscribe(m_monitor ? m_monitor.data() : this, autosaveIdentifier);
    m_signalDisplayExport.reset();
}

void SignalDisplayDataExport::writeAutosaveFile()
{
    if (!m_autosaveActive || !m_signalDisplayExport)
        return;
    // Held values are not displayed, so they are not saved either.
    if (m_hold.isHeld && m_hold.isHeld())
        return;
    const QString serial =
        m_serialNumberParameter ? m_serialNumberParameter->synchronousGetCachedStringParam() : QString();
    m_signalDisplayExport->writeCsvFile(autosavePrefix(serial));
    if (m_signalDisplayExport->exportBlocked()) {
        // The file could not be written (the export reports why): autosave
        // ends rather than losing every further value. Switched off from the
        // event loop, not inside the value's delivery.
        m_autosaveActive = false;
        QTimer::singleShot(0, this, [box = QPointer<QCheckBox>(m_autosaveCheckBox)] {
            if (box)
                box->setChecked(false);
        });
    }
}
