// The signal monitor's tools: the zoom and candidates tools, the edge level and
// setpoint dragged in the plot, the lock point and lock button, and the
// candidate filter dialog.

#include "SignalDisplay/quorixmonitor.h"

#include "ui_quorixmonitor.h"

#include "SignalDisplay/applylockbuttonstate.h"
#include "SignalDisplay/candidatefilterdialog.h"
#include "SignalDisplay/quorixcandidateslockhandlerplotitem.h"
#include "SignalDisplay/scopeenginescontrol.h"

#include <DeviceControlBuilder/laserindex.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/melixqwtplotzoomer.h>
#include <MelixWidgets/melixcombobox.h>

#include <QAction>
#include <QTimer>

namespace {

using Config = QuorixMonitorConfiguration;

} // namespace

// ---- Tools ----

void QuorixMonitor::setTool(int tool)
{
    MelixQwtPlotZoomer *zoomer = plot()->plotAdapter()->zoomer();
    if (tool != 0) {
        if (!ScopeEnginesControl::ensureScopeEngineForLaser(LaserIndex(m_laser))) {
            m_ui->_ToolCandidates_PushButton->setChecked(false);
            m_ui->_ToolZoom_PushButton->setChecked(true);
            return;
        }
        if (zoomer)
            zoomer->setZoomModifiers(Qt::ShiftModifier);
    } else if (zoomer) {
        zoomer->setZoomModifiers(Qt::NoModifier);
    }
    if (zoomer)
        zoomer->setEnabled(true);
    if (m_candidatesItem) {
        const bool shown = tool == 1 || m_config->candidatesAlwaysEnabled;
        m_candidatesItem->setEnabled(shown);
        m_candidatesItem->setVisible(shown);
        m_candidatesItem->setPickingEnabled(tool == 1);
        if (m_candidateFilterAction)
            m_candidateFilterAction->setVisible(tool == 1);
    }
    if (m_channel1Selector)
        m_channel1Selector->setEnabled(tool == 0 && !m_hold);
    m_ui->_ToolCandidates_PushButton->setChecked(tool == 1);
    m_ui->_ToolZoom_PushButton->setChecked(tool == 0);
    m_tool = tool;
    // An edge level dragged before goes with the candidates tool.
    scheduleEdgeLevelSubmit();
}

// ---- Edge level and setpoint dragged in the plot ----

void QuorixMonitor::_candidatesEdgeLevelChanged(double level)
{
    m_edgeLevel = level;
    scheduleEdgeLevelSubmit();
}

void QuorixMonitor::_candidatesEdgeLevelDidNotChange(double)
{
    // The controller's value moves the line back.
    if (m_edgeLevelParameter)
        m_edgeLevelParameter->query();
}

void QuorixMonitor::_setpointChanged(double level)
{
    m_setpoint = level;
    scheduleEdgeLevelSubmit();
}

void QuorixMonitor::scheduleEdgeLevelSubmit()
{
    if (m_edgeLevelTimer && !m_edgeLevelTimer->isActive())
        m_edgeLevelTimer->start();
}

void QuorixMonitor::_setpointDidNotChange(double)
{
    if (m_setpointParameter)
        m_setpointParameter->query();
}

void QuorixMonitor::_zorfSelectionChanged(int selection)
{
    if (!m_candidatesItem)
        return;
    using Item = QuorixCandidatesLockHandlerPlotItem;
    // With a linewidth-control board the controller owns the edge level:
    // drags of the line are undone.
    disconnect(m_candidatesItem, &Item::edgeLevelChanged, this, &QuorixMonitor::_candidatesEdgeLevelChanged);
    disconnect(m_candidatesItem, &Item::edgeLevelChanged, this, &QuorixMonitor::_candidatesEdgeLevelDidNotChange);
    if (selection != 0)
        connect(m_candidatesItem, &Item::edgeLevelChanged, this, &QuorixMonitor::_candidatesEdgeLevelDidNotChange,
                Qt::UniqueConnection);
    else
        connect(m_candidatesItem, &Item::edgeLevelChanged, this, &QuorixMonitor::_candidatesEdgeLevelChanged,
                Qt::UniqueConnection);
}

void QuorixMonitor::_submitCandidatesEdgeLevel()
{
    // Two independent steps: the edge level only where it is edited, the
    // setpoint in every mode and with either tool.
    if (m_edgeLevelParameter && m_config->displayMode == Config::XyMode && m_tool == 1
        && valuesDiffer(m_edgeLevel, m_sentEdgeLevel)) {
        m_edgeLevelParameter->setValue(m_edgeLevel);
        m_sentEdgeLevel = m_edgeLevel;
    }
    if (m_setpointParameter && valuesDiffer(m_setpoint, m_sentSetpoint)) {
        m_setpointParameter->setValue(m_setpoint);
        m_sentSetpoint = m_setpoint;
    }
}

// ---- Lock point and lock button ----

void QuorixMonitor::_candidatesPlotItemLockpointChanged(QVariantList x_y_type)
{
    // A running lock keeps its lock point.
    if (m_lockEnabledAndLocked || !m_selectLockpointCommand)
        return;
    m_selectLockpointCommand->exec(x_y_type, QByteArray(), nullptr);
}

void QuorixMonitor::_lockEnabledButtonClicked(bool checked)
{
    applyLockButtonState(m_ui->_LockEnabledLedToggleButton, QPointer<QObject>(m_lockEnabledParameter.data()), m_laser,
                         checked);
}

// ---- Dialogs ----

void QuorixMonitor::_openCandidateFilterDialog()
{
    const QHash<int, QString> &lock = m_config->lockPaths;
    CandidateFilterParameterNames names;
    names.topPath = lock.value(Config::FilterTop);
    names.bottomPath = lock.value(Config::FilterBottom);
    names.positiveEdgePath = lock.value(Config::FilterPositiveEdge);
    names.negativeEdgePath = lock.value(Config::FilterNegativeEdge);
    names.peakNoiseTolerancePath = lock.value(Config::PeakNoiseTolerance);
    names.edgeMinDistancePath = lock.value(Config::EdgeMinDistance);
    names.lockTypeParameter = m_lockTypeParameter;
    auto *dialog = new CandidateFilterDialog(m_pool ? m_pool.data() : nullptr, names);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}
