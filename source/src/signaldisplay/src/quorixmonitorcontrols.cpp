// The signal monitor's controls: display mode, the scan coupling of the XY
// x axis, lock state and setpoint line, non-tuning zones, tool choices and
// their subscriptions, the display-mode buttons and hold.

#include "SignalDisplay/quorixmonitor.h"

#include "ui_quorixmonitor.h"

#include "SignalDisplay/quorixcandidateslockhandlerplotitem.h"
#include "SignalDisplay/quorixsetpointlineplotitem.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalparameter.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/melixqwtplotpanner.h>
#include <MelixPlot/melixqwtsmoothautoscaleengine.h>
#include <MelixWidgets/melixcombobox.h>

#include <QCheckBox>
#include <QLabel>
#include <QTimer>

#include <qwt_plot_curve.h>
#include <qwt_plot_zoneitem.h>

#include <algorithm>
#include <cmath>

namespace {

using Config = QuorixMonitorConfiguration;

} // namespace

// ---- Display mode ----

void QuorixMonitor::_paramScopeVariantChanged(int value, QDateTime timestamp, melix::NexalRequestError error,
                                              melix::NexalParameterRequestType request_type)
{
    // A negative code marks a failed request, whose value is not used. The flag allows a single
    // repeat query and is cleared by the next answer without an error, so a lasting refusal cannot
    // cause an endless chain of queries.
    Q_UNUSED(timestamp)
    Q_UNUSED(request_type)
    if (error.code() < 0) {
        // Read once more; a controller that keeps refusing is not asked
        // again until it has answered with a value.
        if (!m_scopeVariantRequeried && m_scopeVariantParameter) {
            // Set before the query, so that an error answer arriving during the call already finds
            // it set.
            m_scopeVariantRequeried = true;
            m_scopeVariantParameter->query();
        }
        return;
    }
    m_scopeVariantRequeried = false;
    // Rejected before it can reach setDisplayMode(), which uses the mode as an index into
    // m_toolPerDisplayMode.
    if (value < Config::XyMode || value > Config::FrequencyMode) {
        melix::LogMessage(melix::LogMessage::Warning)
            .setInternal(true)
            .setText(QStringLiteral("Unknown scope variant value '%1' received").arg(value))
            .publish();
        return;
    }
    if (value != m_config->displayMode)
        setDisplayMode(value);
    // Needed even when the mode is unchanged: after a button click setDisplayMode() has already
    // run, and the setpoint line depends on the parameter's cached variant, not on
    // m_config->displayMode.
    updateSetpointLine();
}

// Both x axes get the same auto-scale state, so top and bottom keep showing the same range.
void QuorixMonitor::applyXAxisStates(bool autoScale)
{
    m_xTopState.setAutoScale(autoScale);
    m_xBottomState.setAutoScale(autoScale);
    m_xTopState.apply(plot());
    m_xBottomState.apply(plot());
}

// Uses the cached value and sends no request; without the parameter the lock counts as not
// enabled.
bool QuorixMonitor::lockEnabledReadsTrue() const
{
    return m_lockEnabledParameter && m_lockEnabledParameter->synchronousGetParamCachedVariant().toBool();
}

// Switches the whole display to a mode but does not write it to the controller; the button handler
// does that. The mode being left stays in m_config->displayMode until near the end, because its
// tool has to be remembered first.
void QuorixMonitor::setDisplayMode(int mode)
{
    m_ui->_DisplayModeXy_PushButton->setChecked(mode == Config::XyMode);
    m_ui->_DisplayModeTime_PushButton->setChecked(mode == Config::TimeMode);
    m_ui->_DisplayModeFrequency_PushButton->setChecked(mode == Config::FrequencyMode);

    // While the coupling is off, _changexAxisScale() writes no scan offset or amplitude. Only the
    // XY branch below turns it on again.
    setScanCoupling(false, true);
    // The range check keeps a display mode outside the three known ones from indexing the tool
    // array.
    const int leaving = m_config->displayMode;
    if (leaving >= Config::XyMode && leaving <= Config::FrequencyMode)
        m_toolPerDisplayMode[leaving] = m_tool;

    if (mode == Config::TimeMode || mode == Config::FrequencyMode) {
        const bool time = mode == Config::TimeMode;
        if (m_baseLabel) {
            m_baseLabel->setText(time ? QStringLiteral("Time Base") : QStringLiteral("Frequency Base"));
            m_baseLabel->show();
        }
        if (m_timeBaseSelector)
            m_timeBaseSelector->setVisible(time);
        if (m_frequencyRangeSelector)
            m_frequencyRangeSelector->setVisible(!time);
        if (m_backgroundTraceCurve)
            m_backgroundTraceCurve->setVisible(false);
        if (m_candidatesItem)
            m_candidatesItem->setVisible(false);
        // Time and frequency data fill the x axis by auto scaling, whereas in XY mode the range
        // follows from scan offset and amplitude.
        applyXAxisStates(true);
        // During hold the plot is not redrawn here, so the held picture stays.
        if (!m_hold)
            plot()->replot();
        setTool(m_toolPerDisplayMode[mode]);
    } else if (mode == Config::XyMode) {
        setScanCoupling(true, true);
        applyXAxisStates(false);
        if (!m_hold)
            plot()->replot();
        if (m_backgroundTraceCurve)
            m_backgroundTraceCurve->setVisible(lockEnabledReadsTrue());
        if (m_baseLabel)
            m_baseLabel->hide();
        if (m_timeBaseSelector)
            m_timeBaseSelector->hide();
        if (m_frequencyRangeSelector)
            m_frequencyRangeSelector->hide();
        // The lock-candidates tool only while channel 1 shows the lock input
        // and x the scan output.
        int tool = m_toolPerDisplayMode[Config::XyMode];
        // Tool 1 is the lock-candidates tool and 0 the zoom tool. With channel 1 on signal 100 and
        // x on 101 a remembered tool 1 is kept; with x on 51, for example, the zoom tool is set
        // instead.
        if (tool == 1) {
            const bool lockInput =
                m_channel1SignalParameter && m_channel1SignalParameter->synchronousGetCachedIntParam() == 100;
            const bool scanOutput =
                m_channelXXySignalParameter && m_channelXXySignalParameter->synchronousGetCachedIntParam() == 101;
            if (!lockInput || !scanOutput)
                tool = 0;
        }
        setTool(tool);
        _changexAxisScale();
        // With the lock enabled the x axis is uncoupled again, so that later panning or zooming
        // does not move the scan.
        if (lockEnabledReadsTrue()) {
            if (m_backgroundTraceCurve)
                m_backgroundTraceCurve->setVisible(true);
            setScanCoupling(false, false);
        }
        // With the zoom tool the candidates item is shown only while the laser is actually locked;
        // with the candidates tool its visibility is left as it is.
        if (m_tool == 0 && m_candidatesItem)
            m_candidatesItem->setVisible(m_lockEnabledAndLocked);
    }

    updateSetpointLine();
    // Stored before the next two calls, since updateSmcTuningZones() and applyToolChoices() read
    // the mode from the configuration. The latter may still replace the tool if the new mode does
    // not offer the candidates.
    m_config->displayMode = mode;
    updateSmcTuningZones();
    applyToolChoices();
    resetSmoothAutoScale();
}

// ---- Scan coupling of the XY x axis ----

void QuorixMonitor::setScanCoupling(bool coupled, bool keepYAxisAutoScale)
{
    // The two flags are independent. Leaving XY mode uses false and true, an unlocked XY display
    // true and true, and an enabled lock false and false.
    m_scanCoupled = coupled;
    if (MelixQwtPlotPanner *panner = plot()->plotAdapter()->panner())
        panner->setKeepYAxisAutoScale(keepYAxisAutoScale);
}

// A value from the device sets the shown and the sent offset together. _changexAxisScale() then
// finds no difference and does not write the value back. An invalid variant leaves both untouched.
void QuorixMonitor::_scanOffsetValueChanged(const QVariant &value)
{
    if (!value.isValid())
        return;
    m_scanOffset = m_sentScanOffset = value.toDouble();
    resetSmoothAutoScale();
    scheduleXAxisUpdate();
}

// Works like the offset handler: shown and sent amplitude are set together, so that the device's
// own value is not echoed.
void QuorixMonitor::_scanAmplitudeValueChanged(const QVariant &value)
{
    if (!value.isValid())
        return;
    m_scanAmplitude = m_sentScanAmplitude = value.toDouble();
    resetSmoothAutoScale();
    scheduleXAxisUpdate();
}

// The new channel is not taken from the argument; updateSmcTuningZones() reads it from the
// parameter's cache.
void QuorixMonitor::_scanOutputChannelSignalChanged(int)
{
    updateSmcTuningZones();
}

// Turns a changed x range into scan values. Only the shown pair changes, not the sent one, and
// this difference is what later makes _changexAxisScale() write to the device. Outside XY mode it
// matters only for a wide scan, and y axes are ignored.
void QuorixMonitor::plotScaleChanged(int axis, double min, double max)
{
    if (m_config->displayMode != Config::XyMode && m_config->lockKind != Config::WideScan)
        return;
    if (axis != QwtPlot::xBottom && axis != QwtPlot::xTop)
        return;
    // A range from 10 to 14 gives centre 12 and amplitude 4. With auto scaling on, only the
    // movement since the start of the pan counts: with a start centre of 11 and a start offset of
    // 50 the new offset is 12 - 11 + 50 = 51.
    double centre = min + (max - min) / 2.0;
    if (m_xBottomState.autoScale())
        centre = centre - m_panStartCentre + m_panStartOffset;
    m_scanOffset = centre;
    m_scanAmplitude = max - min;
    scheduleXAxisUpdate();
}

// A running timer is not restarted, so a burst of changes is merged into the pending run and
// cannot push it back. A hidden monitor starts nothing; _visibilityChanged() catches up when it is
// shown.
void QuorixMonitor::scheduleXAxisUpdate()
{
    if (m_xAxisTimer && isVisible() && !m_xAxisTimer->isActive())
        m_xAxisTimer->start();
}

// Compares relative to the smaller magnitude, at about one part in 1e12. For 2.0 and 2.001 the
// scaled difference is 1e9, above 2, so they differ; 1 and 1 + 1e-13 give about 0.1, below 1, and
// count as equal. Two values within 1e-12 of zero are equal, but 0 against 1e-6 differs.
bool QuorixMonitor::valuesDiffer(double a, double b)
{
    const double tolerance = 1e-12;
    if (std::fabs(a) <= tolerance && std::fabs(b) <= tolerance)
        return false;
    return std::fabs(a - b) * 1e12 > std::min(std::fabs(a), std::fabs(b));
}

// Brings the scan device and the x axes in line with the shown offset and amplitude. The device
// comes first, then the axes, so during a drag the scan already follows while the axes are left to
// the panner.
void QuorixMonitor::_changexAxisScale()
{
    if (m_hold) {
        // The kept samples are redrawn for the x range shown while held.
        refreshCurves();
        scheduleXAxisUpdate();
        return;
    }
    if (m_config->displayMode != Config::XyMode && m_config->lockKind != Config::WideScan)
        return;

    // Without both parameters and a connected system nothing is written and the sent values stay,
    // so a pending difference survives until a later run with a connection.
    melix::AbstractSystem *system = m_pool ? m_pool->system(0) : nullptr;
    if (m_scanOffsetParameter && m_scanAmplitudeParameter && system && system->isConnected()) {
        if (valuesDiffer(m_scanAmplitude, m_sentScanAmplitude) || valuesDiffer(m_scanOffset, m_sentScanOffset)) {
            // The sent values are updated even when nothing was written. A range chosen while
            // uncoupled is therefore not sent later just because the coupling comes back.
            if (m_scanCoupled) {
                m_scanOffsetParameter->setValue(m_scanOffset);
                m_scanAmplitudeParameter->setValue(m_scanAmplitude);
            }
            m_sentScanOffset = m_scanOffset;
            m_sentScanAmplitude = m_scanAmplitude;
        }
    }

    MelixQwtPlotPanner *panner = plot()->plotAdapter()->panner();
    // Setting the scale during a drag would interfere with the panner, so the axes wait for a
    // later run.
    if (panner && panner->isDragging()) {
        scheduleXAxisUpdate();
        return;
    }
    // Offset 5 and amplitude 4 give 3 to 7: the amplitude is the full width, not the distance from
    // the centre.
    if (!m_xBottomState.autoScale()) {
        const double lower = m_scanOffset - m_scanAmplitude / 2.0;
        const double upper = m_scanOffset + m_scanAmplitude / 2.0;
        plot()->setAxisScale(QwtPlot::xTop, lower, upper);
        plot()->setAxisScale(QwtPlot::xBottom, lower, upper);
    }
    plot()->replot();
    plot()->setAxisAutoScale(QwtPlot::xBottom, m_xBottomState.autoScale());
    plot()->setAxisAutoScale(QwtPlot::xTop, m_xTopState.autoScale());
}

// A request for either x axis switches both, while one for a y axis is ignored.
void QuorixMonitor::enableAxisAutoScaling(int axis, bool enable)
{
    if (axis != QwtPlot::xBottom && axis != QwtPlot::xTop)
        return;
    applyXAxisStates(enable);
    if (!m_hold)
        plot()->replot();
}

// ---- Lock state, setpoint line and lock type ----

void QuorixMonitor::_quorixLockStateLockEnabledAndLockedChanged(bool value)
{
    // The lock state arrives as two separate flags. Each handler stores its own, and
    // updateLockState() combines them.
    m_lockEnabledAndLocked = value;
    updateLockState();
}

void QuorixMonitor::_quorixLockStateLockEnabledAndNotLockedChanged(bool value)
{
    m_lockEnabledAndNotLocked = value;
    updateLockState();
}

void QuorixMonitor::updateLockState()
{
    // The lock is enabled if either flag is set, locked or not; only with both false is it off.
    const bool lockEnabled = m_lockEnabledAndLocked || m_lockEnabledAndNotLocked;
    if (m_config->displayMode == Config::XyMode) {
        if (lockEnabled) {
            setScanCoupling(false, false);
        } else {
            setScanCoupling(true, true);
            // When the lock is off, shown and sent values restart from the parameters' cached
            // values. Panning done during the lock is thus discarded and not written to the scan.
            if (m_scanAmplitudeParameter && m_scanOffsetParameter) {
                m_scanAmplitude = m_sentScanAmplitude = m_scanAmplitudeParameter->synchronousGetCachedRealParam();
                m_scanOffset = m_sentScanOffset = m_scanOffsetParameter->synchronousGetCachedRealParam();
            }
        }
        if (m_tool == 0 && m_candidatesItem)
            m_candidatesItem->setVisible(m_lockEnabledAndLocked);
    }
    // Follows the lock in all display modes, unlike the coupling and the candidates above.
    m_ui->_LockEnabledLedToggleButton->setChecked(lockEnabled);
}

// Decides which signal the setpoint belongs to and puts the line on the y axis of the channel
// showing it. Inputs come from the parameter caches, so it has to be called again when one of them
// changes. If neither channel shows the signal, the line is hidden.
void QuorixMonitor::updateSetpointLine()
{
    if (!m_scopeVariantParameter || !m_setpointLineItem)
        return;
    const int variant = m_scopeVariantParameter->synchronousGetCachedIntParam();
    const auto hideLine = [this] {
        m_setpointLineItem->setVisible(false);
        m_setpointLineItem->setEnabled(false);
    };
    // A spectrum has no level at which the setpoint could be drawn, so the line is hidden before
    // any signal is looked up.
    if (variant == Config::FrequencyMode) {
        hideLine();
        return;
    }
    // The configured signal stays in force when a lock parameter is missing, when the lock type is
    // unknown, or for type 2 with a lock point outside time mode. Type 1, for instance, selects
    // signal 30, and if channel 2 shows 30 the line goes to the right axis.
    int signal = m_config->setpointSignal;
    if (m_lockTypeParameter && m_lockWithoutLockpointParameter && m_errorChannelParameter) {
        switch (m_lockTypeParameter->synchronousGetCachedIntParam()) {
        case 1:
            signal = 30; // "Lock-In Output"
            break;
        case 3:
            signal = m_errorChannelParameter->synchronousGetCachedIntParam();
            break;
        case 2:
            if (m_lockWithoutLockpointParameter->synchronousGetCachedBoolParam() || variant == Config::TimeMode)
                signal = 100; // "Lock Input"
            break;
        default:
            break;
        }
    }
    // Channel 2 wins when both channels show the signal.
    int axis = -1;
    if (m_channel2SignalParameter && m_channel2SignalParameter->synchronousGetCachedIntParam() == signal)
        axis = QwtPlot::yRight;
    else if (m_channel1SignalParameter && m_channel1SignalParameter->synchronousGetCachedIntParam() == signal)
        axis = QwtPlot::yLeft;
    if (axis < 0) {
        hideLine();
        return;
    }
    m_setpointLineItem->setYAxis(axis);
    m_setpointLineItem->setVisible(true);
    m_setpointLineItem->setEnabled(true);
}

void QuorixMonitor::_lockTypeChanged(int type)
{
    // The edge level line is shown for lock types other than 1 and 3. The setpoint line is updated
    // as well because its signal depends on the type.
    if (m_candidatesItem)
        m_candidatesItem->setShowEdgeLevelLine(type != 1 && type != 3);
    updateSetpointLine();
}

// ---- Non-tuning zones ----

void QuorixMonitor::updateSmcTuningZones()
{
    // Needs both parameters. With x on 101 the zones show only if the scan output is 51; with x on
    // 51 the output does not matter.
    if (!m_channelXXySignalParameter || !m_scanOutputChannelParameter)
        return;
    const int x = m_channelXXySignalParameter->synchronousGetCachedIntParam();
    const int output = m_scanOutputChannelParameter->synchronousGetCachedIntParam();
    // The laser current on the x axis: "CC Current", or "SC Output" driving it.
    const bool shown = m_config->displayMode == Config::XyMode && (x == 51 || (x == 101 && output == 51));
    // Compared before the visibility is set, so that a call without any change costs no replot.
    const bool changed = m_lowerNonTuningZone->isVisible() != shown || m_upperNonTuningZone->isVisible() != shown;
    m_lowerNonTuningZone->setVisible(shown);
    m_upperNonTuningZone->setVisible(shown);
    if (changed && !m_hold)
        plot()->replot();
}

// ---- Tool choices and subscriptions ----

void QuorixMonitor::_paramLockWithoutLockpointChanged(bool withoutLockpoint)
{
    // The lock kind is the first key of the tool choice table, so the choices have to be applied
    // again after it changes.
    m_config->lockKind = withoutLockpoint ? Config::LockWithoutLockpointKind : Config::LockWithLockpoint;
    applyToolChoices();
}

// Brings buttons, lock controls and subscriptions in line with the choice for the current lock
// kind and display mode. It has to run after either of them changes.
void QuorixMonitor::applyToolChoices()
{
    const ToolChoice choice = m_config->toolChoice(m_config->lockKind, m_config->displayMode);
    const bool candidatesTool = choice.tools.contains(ToolChoice::CandidatesTool);
    m_ui->_ToolCandidates_PushButton->setVisible(candidatesTool);
    // The candidates tool cannot stay active once its button is hidden, so the zoom tool takes
    // over.
    if (!candidatesTool && m_tool == 1)
        setTool(0);
    for (QWidget *control : {static_cast<QWidget *>(m_ui->_LockEnabledLabel),
                             static_cast<QWidget *>(m_ui->_LockEnabledLedToggleButton),
                             static_cast<QWidget *>(m_ui->_LockStatusLabel),
                             static_cast<QWidget *>(m_ui->_LockStatusBoxLabel)})
        control->setVisible(choice.lockControlsVisible);
    applyToolChoiceSubscriptions();
}

// Kept separate from applyToolChoices() so that showing the monitor can restore the subscriptions
// without touching the tool or the controls.
void QuorixMonitor::applyToolChoiceSubscriptions()
{
    const ToolChoice choice = m_config->toolChoice(m_config->lockKind, m_config->displayMode);
    setLockToolParametersSubscribed(choice.tools.contains(ToolChoice::CandidatesTool));
    setLockDisplayParametersSubscribed(choice.lockControlsVisible);
}

// Null entries are skipped, so the callers can list parameters that a configuration does not have.
void QuorixMonitor::setParametersSubscribed(const QList<melix::NexalParameter *> &parameters, bool on)
{
    for (melix::NexalParameter *parameter : parameters) {
        if (!parameter)
            continue;
        if (on)
            parameter->subscribe(this, nullptr, 0, 0.0);
        else
            parameter->unsubscribe(this, nullptr);
    }
}

// These follow the visibility of the monitor alone; the two lock groups below also depend on the
// tool choice.
void QuorixMonitor::setChannelParametersSubscribed(bool on)
{
    setParametersSubscribed({m_channel1NameParameter, m_channel1UnitParameter, m_channel1SignalParameter,
                             m_channel2NameParameter, m_channel2UnitParameter, m_channel2SignalParameter,
                             m_channelXNameParameter, m_channelXUnitParameter, m_channelXXySignalParameter,
                             m_scopeDataParameter, m_scopeVariantParameter},
                            on);
}

void QuorixMonitor::setLockToolParametersSubscribed(bool on)
{
    setParametersSubscribed({m_edgeLevelParameter, m_lockTypeParameter, m_lockWithoutLockpointParameter,
                             m_zorfSelectionParameter, m_errorChannelParameter},
                            on);
}

void QuorixMonitor::setLockDisplayParametersSubscribed(bool on)
{
    setParametersSubscribed({m_candidatesParameter, m_backgroundTraceParameter, m_lockEnabledParameter,
                             m_lockEnabledAndLockedParameter, m_lockEnabledAndNotLockedParameter,
                             m_setpointParameter},
                            on);
}

void QuorixMonitor::_visibilityChanged(bool visible)
{
    // Device traffic only while the monitor is shown.
    setChannelParametersSubscribed(visible);
    if (visible) {
        // What changed of the scan while hidden is shown now.
        scheduleXAxisUpdate();
        applyToolChoiceSubscriptions();
    } else {
        // Both lock groups are dropped whatever the tool choice says; on showing, the choice
        // decides again which of them return.
        setLockToolParametersSubscribed(false);
        setLockDisplayParametersSubscribed(false);
    }
}

// ---- Display-mode and tool buttons ----

void QuorixMonitor::on__DisplayMode_ButtonGroup_buttonClicked(QAbstractButton *button)
{
    // Any button other than time and frequency means XY mode.
    int mode = Config::XyMode;
    if (button == m_ui->_DisplayModeTime_PushButton)
        mode = Config::TimeMode;
    else if (button == m_ui->_DisplayModeFrequency_PushButton)
        mode = Config::FrequencyMode;
    // A click on the active mode neither writes to the controller nor rebuilds the display.
    if (mode == m_config->displayMode)
        return;
    if (m_scopeVariantParameter)
        m_scopeVariantParameter->setValue(mode);
    // At once: the controller's echo then finds the mode already set.
    setDisplayMode(mode);
}

// Sets the same two signals, 100 and 101, that setDisplayMode() checks before it restores this
// tool.
void QuorixMonitor::on__ToolCandidates_PushButton_clicked()
{
    // The candidates need the lock input on channel 1 and the scan output on x.
    if (m_channel1SignalParameter)
        m_channel1SignalParameter->setValue(100); // "Lock Input"
    if (m_channelXXySignalParameter)
        m_channelXXySignalParameter->setValue(101); // "SC Output"
    setTool(1);
}

void QuorixMonitor::on__ToolZoom_PushButton_clicked()
{
    setTool(0);
}

// ---- Hold ----

void QuorixMonitor::setHoldControlsEnabled(bool enabled)
{
    // The selectors can be null, which is why the loop tests each control.
    const QList<QWidget *> controls = {m_ui->_DisplayModeXy_PushButton,
                                       m_ui->_DisplayModeTime_PushButton,
                                       m_ui->_DisplayModeFrequency_PushButton,
                                       m_ui->_ToolZoom_PushButton,
                                       m_ui->_ToolCandidates_PushButton,
                                       m_ui->_LockEnabledLedToggleButton,
                                       m_timeBaseSelector.data(),
                                       m_frequencyRangeSelector.data(),
                                       m_channel2Selector.data(),
                                       m_refreshRateSelector.data()};
    for (QWidget *control : controls) {
        if (control)
            control->setEnabled(enabled);
    }
    // Channel 1 also stays fixed while the lock-candidates tool needs it.
    if (m_channel1Selector)
        m_channel1Selector->setEnabled(enabled && m_tool == 0);
}

// Also called directly by the plot export and the data export, so the hold state can change
// without a click on the check box.
void QuorixMonitor::_holdCheckBoxToggled(bool checked)
{
    // Set first, because the functions that redraw or rescale test this flag.
    m_hold = checked;
    setHoldControlsEnabled(!checked);
    if (checked) {
        // The update then takes the hold branch of _changexAxisScale(), which redraws the kept
        // samples without writing to the device.
        scheduleXAxisUpdate();
        return;
    }
    // What arrived meanwhile was dropped; the kept values and the names are
    // shown again.
    refreshCurves();
    updateAxisTitles();
    plot()->replot();
}
