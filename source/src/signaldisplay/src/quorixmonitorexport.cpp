// The signal monitor's export wiring: the plot export's hold, the signal
// display and wide-scan data exports and their autosave.

#include "SignalDisplay/quorixmonitor.h"

#include "SignalDisplay/signaldisplaydataexport.h"
#include "SignalDisplay/widescandataexport.h"

#include <MelixMain/resourcepool.h>

#include <QCheckBox>

#include <qwt_plot_curve.h>

namespace {

using Config = QuorixMonitorConfiguration;

} // namespace

// ---- Plot export ----

void QuorixMonitor::_plotExportStarted()
{
    // The earlier state is remembered so that a monitor already on hold stays held after the
    // export. Going through _holdCheckBoxToggled() also disables the controls while the export
    // runs.
    m_savedHold = m_hold;
    _holdCheckBoxToggled(true);
}

// Relies on _plotExportStarted() having stored the state. If there was no hold before, this
// releases it and redraws the curves.
void QuorixMonitor::_plotExportDone()
{
    _holdCheckBoxToggled(m_savedHold);
}

// ---- Export and autosave ----

void QuorixMonitor::setUpExports()
{
    // The lock kind decides which export is created: a wide scan gets only the wide-scan export,
    // any other kind only the signal display export. The kind therefore has to be set before this
    // call, and the members passed on, such as the curves and the autosave check box, have to be
    // ready.
    if (m_config->lockKind == Config::WideScan) {
        const QHash<int, QString> &scope = m_config->scopePaths;
        WideScanDataExport::Paths paths;
        paths.xName = scope.value(Config::ChannelXName);
        paths.xUnit = scope.value(Config::ChannelXUnit);
        paths.channel1Name = scope.value(Config::Channel1Name);
        paths.channel1Unit = scope.value(Config::Channel1Unit);
        paths.channel2Name = scope.value(Config::Channel2Name);
        paths.channel2Unit = scope.value(Config::Channel2Unit);
        paths.recorderGetData = m_config->recorderPaths.value(Config::RecorderGetData);
        paths.recorderSampleCount = m_config->recorderPaths.value(Config::RecorderSampleCount);
        paths.recorderState = m_config->recorderPaths.value(Config::RecorderState);
        paths.continuousMode = m_config->wideScanPaths.value(Config::WideScanContinuousMode);
        // The texts are handed over as a function, so each call reads the channel names and units
        // of that moment and not those from the setup.
        m_wideScanExport =
            new WideScanDataExport(this, m_pool, m_laser, paths, m_autosaveCheckBox, [this] {
                return WideScanDataExport::ChannelTexts{m_channelXName, m_channelXUnit, m_channel1Name,
                                                        m_channel1Unit, m_channel2Name, m_channel2Unit};
            });
        return;
    }
    // Gives the export access to the hold state; setting it runs the full toggle, including the
    // controls and the redraw on release.
    SignalDisplayDataExport::HoldAccess hold;
    hold.isHeld = [this] { return m_hold; };
    hold.setHeld = [this](bool held) { _holdCheckBoxToggled(held); };
    // Only curves that exist are passed on, so the list can hold none, one or two, channel 1
    // before channel 2.
    QList<QwtPlotItem *> curves;
    if (m_channel1Curve)
        curves << m_channel1Curve;
    if (m_channel2Curve)
        curves << m_channel2Curve;
    m_signalDisplayExport = new SignalDisplayDataExport(this, curves, m_scopeDataParameter, m_serialNumberParameter,
                                                        m_autosaveCheckBox, hold);
}

// This and the forwarding methods below do nothing when setUpExports() has not created the export
// concerned.
void QuorixMonitor::_openExportSignalDisplayDataDialog(bool autosave)
{
    if (m_signalDisplayExport)
        m_signalDisplayExport->openExportDialog(autosave);
}

void QuorixMonitor::_openExportWideScanDataDialog(bool autosave)
{
    if (m_wideScanExport)
        m_wideScanExport->openExportDialog(autosave);
}

void QuorixMonitor::_autosaveCheckBoxToggledSignalDisplay(bool checked)
{
    if (m_signalDisplayExport)
        m_signalDisplayExport->autosaveCheckBoxToggled(checked);
}

void QuorixMonitor::_autosaveCheckBoxToggledWideScan(bool checked)
{
    if (m_wideScanExport)
        m_wideScanExport->autosaveCheckBoxToggled(checked);
}

// The recorder state matters only to the wide-scan export, so it is passed on unchanged and
// ignored for a normal signal display.
void QuorixMonitor::_recorderStateChanged(int state)
{
    if (m_wideScanExport)
        m_wideScanExport->recorderStateChanged(state);
}
