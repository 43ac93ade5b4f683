#ifndef SIGNALDISPLAY_QUORIXMONITOR_H
#define SIGNALDISPLAY_QUORIXMONITOR_H

#include "SignalDisplay/axisscalestate.h"
#include "SignalDisplay/quorixmonitorconfiguration.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>

#include <QAbstractButton>
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QSettings;
class QTimer;
class QwtPlotCurve;
class QwtPlotIntervalCurve;
class QwtPlotItem;
class QwtPlotZoneItem;
class MelixComboBox;
class MelixPlot;
class MelixQwtAdapter;
class MelixQwtPlotCurveAdapter;
class MelixQwtPlotIntervalCurveAdapter;
class MelixQwtPlotGridAdapter;
class QuorixCandidatesLockHandlerPlotItem;
class QuorixSetpointLinePlotItem;
class SignalDisplayDataExport;
class WideScanDataExport;

namespace Ui {
class QuorixMonitor;
}

namespace melix {
class NexalBinaryParameter;
class NexalBoolParameter;
class NexalCommand;
class NexalIntParameter;
class NexalParameter;
class NexalRealParameter;
class NexalStringParameter;
class ResourcePool;
} // namespace melix

// The signal and lock monitor of one laser head: a plot of two scope channels
// over a shared x axis, an upper tool bar with the display-mode, tool, lock
// and scope controls, and lower rows with the channel and time-base controls.
// In the XY mode it shows the lock candidates, the lock point, the background
// trace and the setpoint line. The same class serves as the wide-scan display
// (lock kind 2), which plots the recorder data as interval bands.
//
// What the monitor shows and which controller parameters it reads comes from
// its configuration record. Device objects are looked up once, at
// construction, in system 0 of the resource pool; a path that names no object
// leaves that feature out.
class QuorixMonitor : public QWidget
{
    Q_OBJECT
public:
    // The configuration passes to the monitor and is deleted with it.
    QuorixMonitor(melix::ResourcePool *pool, const SystemModel &systemModel, int laser,
                  std::unique_ptr<QuorixMonitorConfiguration> config, const QString &factorySettingsPath,
                  QWidget *parent = nullptr);
    ~QuorixMonitor() override;

    const QuorixMonitorConfiguration &configuration() const { return *m_config; }
    int laser() const { return m_laser; }
    MelixPlot *plot() const;
    QColor nonTuningZonesColor() const { return m_nonTuningZonesColor; }

    // The plot adapter neither stores nor loads the axis scales.
    void setIgnoreAxisScaleSettings(bool ignore);

    // The samples of x that lie in [lower, upper]: the first index whose value
    // lies there and the number of consecutive values from it that stay there;
    // (0, 0) when none does.
    static QPair<int, int> visibleSampleRange(const QVector<double> &x, double lower, double upper);
    // visibleSampleRange of the x values over the bottom axis' interval.
    QPair<int, int> visibleSampleRange() const;
    // A curve to export: attached to a plot, and the title of its y axis does
    // not begin with "(None)".
    static bool curveHasSignal(QwtPlotItem *item);

    // Whether a value dragged or zoomed in the plot differs from the one
    // written last: a and b count as equal when |a - b| x 10^12 <=
    // min(|a|, |b|), or when both lie within 10^-12 of zero.
    static bool valuesDiffer(double a, double b);

signals:
    void close_requested();
    void show_requested();

public slots:
    void _paramScopeVariantChanged(int value, QDateTime timestamp, melix::NexalRequestError error,
                                   melix::NexalParameterRequestType request_type);
    void enableAxisAutoScaling(int axis, bool enable);
    void plotScaleChanged(int axis, double min, double max);
    void channel1CurveColorChanged(QColor color);
    void channel1UnitChanged(const QString &unit);
    void channel1NameChanged(const QString &name);
    void channel2CurveColorChanged(QColor color);
    void channel2UnitChanged(const QString &unit);
    void channel2NameChanged(const QString &name);
    void channelXUnitChanged(const QString &unit);
    void channelXNameChanged(const QString &name);
    void lockBackgroundTraceChanged(const QByteArray &value);
    void scopeDataChanged(const QByteArray &value);
    void candidatesChanged(const QByteArray &value);
    void on__DisplayMode_ButtonGroup_buttonClicked(QAbstractButton *button);
    void on__ToolCandidates_PushButton_clicked();
    void on__ToolZoom_PushButton_clicked();
    void _holdCheckBoxToggled(bool checked);
    void _savePlotOffset();
    void _visibilityChanged(bool visible);
    void _scanOffsetValueChanged(const QVariant &value);
    void _scanAmplitudeValueChanged(const QVariant &value);
    void _scanOutputChannelSignalChanged(int channel);
    void _changexAxisScale();
    void _candidatesEdgeLevelChanged(double level);
    void _candidatesEdgeLevelDidNotChange(double level);
    void _setpointChanged(double level);
    void _setpointDidNotChange(double level);
    void _submitCandidatesEdgeLevel();
    void _lockTypeChanged(int type);
    void _quorixLockStateLockEnabledAndLockedChanged(bool value);
    void _quorixLockStateLockEnabledAndNotLockedChanged(bool value);
    void _openExportSignalDisplayDataDialog(bool autosave = false);
    void _openExportWideScanDataDialog(bool autosave = false);
    void _openCandidateFilterDialog();
    void _channel1SignalChanged(const QVariant &signal);
    void _channel2SignalChanged(const QVariant &signal);
    void _channelxSignalChanged(const QVariant &signal);
    void _recorderStateChanged(int state);
    void _autosaveCheckBoxToggledSignalDisplay(bool checked);
    void _autosaveCheckBoxToggledWideScan(bool checked);
    void _paramLockWithoutLockpointChanged(bool withoutLockpoint);
    void _candidatesPlotItemLockpointChanged(QVariantList x_y_type);
    void _zorfSelectionChanged(int selection);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void _systemConnected();
    void _smcCurrentMinChanged(double minimum);
    void _smcCurrentMaxChanged(double maximum);
    void _chooseNonTuningZonesColor();
    void _plotExportStarted();
    void _plotExportDone();
    void _scopeEnableButtonClicked(bool checked);
    void _lockEnabledButtonClicked(bool checked);

private:
    // The x axis of the XY and wide-scan displays follows the scan, and pans
    // and zooms go to the controller, at most every 250 ms and only when one
    // of them changed (or, while held, to redraw the kept samples); nothing
    // runs while the monitor is hidden or nothing changes.
    void scheduleXAxisUpdate();
    // A dragged edge level or setpoint goes to the controller at most every
    // 150 ms, and only after a drag.
    void scheduleEdgeLevelSubmit();
    void setUpSettings(const QString &factorySettingsPath);
    void setUpAxes();
    void setUpNonTuningZones();
    void setUpActions();
    void connectPlotAdapter();
    void setUpLockLed();
    void setUpCurves();
    void loadItemSettings();
    void lookUpDeviceObjects();
    void setUpToolBarVisibility();
    void buildLowerControls();
    QWidget *channelLabel(QLabel **swatch, const QString &title);
    MelixComboBox *channelSelector(const QString &parameterName);
    void wireParameters();
    void setUpScopeEnable();
    void setUpExports();
    // Hold on or off for every control that hold freezes.
    void setHoldControlsEnabled(bool enabled);
    QList<MelixQwtAdapter *> itemAdapters() const;

    // Operations of the data update path and the tools.
    void updateFromDataBlocks(const QByteArray &value);
    void refreshCurves();
    void updateAxisTitles();
    void setAxisTitleText(int axis, const QString &text);
    void resetSmoothAutoScale();
    void applyXAxisStates(bool autoScale);
    void setDisplayMode(int mode);
    void setScanCoupling(bool coupled, bool keepYAxisAutoScale);
    void setTool(int tool);
    void updateLockState();
    void updateSetpointLine();
    void updateSmcTuningZones();
    void applyToolChoices();
    void applyToolChoiceSubscriptions();
    void setChannelParametersSubscribed(bool on);
    void setLockToolParametersSubscribed(bool on);
    void setLockDisplayParametersSubscribed(bool on);
    void setParametersSubscribed(const QList<melix::NexalParameter *> &parameters, bool on);
    bool lockEnabledReadsTrue() const;

    std::unique_ptr<QuorixMonitorConfiguration> m_config;
    QPointer<melix::ResourcePool> m_pool;
    SystemModel m_systemModel;
    int m_laser;
    std::unique_ptr<Ui::QuorixMonitor> m_ui;

    // Factory settings (INI) and per-user settings, both children of the plot.
    QPointer<QSettings> m_factorySettings;
    QPointer<QSettings> m_userSettings;

    QwtPlotCurve *m_channel1Curve = nullptr;
    QwtPlotCurve *m_channel2Curve = nullptr;
    QwtPlotCurve *m_backgroundTraceCurve = nullptr;
    QwtPlotIntervalCurve *m_channel1IntervalCurve = nullptr;
    QwtPlotIntervalCurve *m_channel2IntervalCurve = nullptr;
    QPointer<MelixQwtPlotCurveAdapter> m_channel1CurveAdapter;
    QPointer<MelixQwtPlotCurveAdapter> m_channel2CurveAdapter;
    QPointer<MelixQwtPlotCurveAdapter> m_backgroundTraceCurveAdapter;
    QPointer<MelixQwtPlotIntervalCurveAdapter> m_channel1IntervalCurveAdapter;
    QPointer<MelixQwtPlotIntervalCurveAdapter> m_channel2IntervalCurveAdapter;
    QPointer<MelixQwtPlotGridAdapter> m_gridAdapter;

    QVector<double> m_xValues;
    QVector<double> m_channel1Values;
    QVector<double> m_channel2Values;
    QVector<double> m_backgroundXValues;
    QVector<double> m_backgroundYValues;
    QVector<double> m_channel1Lower;
    QVector<double> m_channel1Upper;
    QVector<double> m_channel2Lower;
    QVector<double> m_channel2Upper;

    QuorixCandidatesLockHandlerPlotItem *m_candidatesItem = nullptr;
    QuorixSetpointLinePlotItem *m_setpointLineItem = nullptr;

    QString m_channel1Name = QStringLiteral("No Input");
    QString m_channel2Name = QStringLiteral("No Input");
    QString m_channel1Unit = QStringLiteral("a.u.");
    QString m_channel2Unit = QStringLiteral("a.u.");
    QString m_channelXName;
    QString m_channelXUnit;

    QwtPlotZoneItem *m_lowerNonTuningZone = nullptr;
    QwtPlotZoneItem *m_upperNonTuningZone = nullptr;
    QColor m_nonTuningZonesColor = QColor(QStringLiteral("#72797b"));
    // NaN until the first bound arrives, so that any first value applies.
    double m_smcCurrentMin;
    double m_smcCurrentMax;

    QPointer<QAction> m_candidateFilterAction;
    QPointer<QAction> m_smcTuningColorsAction;

    AxisScaleState m_xTopState{3};
    AxisScaleState m_xBottomState{2};

    // State shared with the tools and the data path.
    bool m_hold = false;
    QTimer *m_xAxisTimer = nullptr;
    QTimer *m_edgeLevelTimer = nullptr;
    bool m_savedHold = false;
    int m_tool = 0;
    // The edge level and the setpoint dragged in the plot last, and those
    // written last by the 150 ms writer.
    double m_edgeLevel = 0.0;
    double m_sentEdgeLevel = 0.0;
    double m_setpoint = 0.0;
    double m_sentSetpoint = 0.0;
    // The tool each display mode restores (0 XY, 1 time, 2 frequency).
    int m_toolPerDisplayMode[3] = {0, 0, 0};
    QColor m_channel1Color;
    QColor m_channel2Color;

    // The XY x axis coupled to the device's scan: the wanted offset and
    // amplitude and those taken over last.
    bool m_scanCoupled = false;
    double m_scanOffset = 0.0;
    double m_scanAmplitude = 0.0;
    double m_sentScanOffset = 0.0;
    double m_sentScanAmplitude = 0.0;
    double m_panStartCentre = 0.0;
    double m_panStartOffset = 0.0;

    // The monitor obtained its laser's scope engine when it was shown last
    // (at most two heads): the scope-enable controls are hidden while the
    // engine is held.
    bool m_scopeEngineTakenOnShow = false;

    bool m_lockEnabledAndLocked = false;
    bool m_lockEnabledAndNotLocked = false;
    // An error reply for the scope variant is read again once; further
    // errors only after a good value came in between.
    bool m_scopeVariantRequeried = false;

    // Lower controls (null when the configuration builds no such row).
    QPointer<QLabel> m_channel1Swatch;
    QPointer<QLabel> m_channel2Swatch;
    QPointer<MelixComboBox> m_channel1Selector;
    QPointer<MelixComboBox> m_channel2Selector;
    QPointer<MelixComboBox> m_refreshRateSelector;
    QPointer<QLabel> m_baseLabel;
    QPointer<MelixComboBox> m_timeBaseSelector;
    QPointer<MelixComboBox> m_frequencyRangeSelector;
    QPointer<QCheckBox> m_holdCheckBox;
    QPointer<QCheckBox> m_autosaveCheckBox;

    // The export and autosave of the signal display (lock kinds 0 and 1) or
    // of the wide-scan display (lock kind 2); children of the monitor.
    QPointer<SignalDisplayDataExport> m_signalDisplayExport;
    QPointer<WideScanDataExport> m_wideScanExport;

    // Device objects; null when absent.
    QPointer<melix::NexalStringParameter> m_channel1NameParameter;
    QPointer<melix::NexalStringParameter> m_channel1UnitParameter;
    QPointer<melix::NexalIntParameter> m_channel1SignalParameter;
    QPointer<melix::NexalStringParameter> m_channel2NameParameter;
    QPointer<melix::NexalStringParameter> m_channel2UnitParameter;
    QPointer<melix::NexalIntParameter> m_channel2SignalParameter;
    QPointer<melix::NexalStringParameter> m_channelXNameParameter;
    QPointer<melix::NexalStringParameter> m_channelXUnitParameter;
    QPointer<melix::NexalIntParameter> m_channelXXySignalParameter;
    QPointer<melix::NexalBinaryParameter> m_scopeDataParameter;
    QPointer<melix::NexalIntParameter> m_scopeVariantParameter;
    QPointer<melix::NexalRealParameter> m_scanOffsetParameter;
    QPointer<melix::NexalRealParameter> m_scanAmplitudeParameter;
    QPointer<melix::NexalIntParameter> m_scanOutputChannelParameter;
    QPointer<melix::NexalBinaryParameter> m_backgroundTraceParameter;
    QPointer<melix::NexalBinaryParameter> m_candidatesParameter;
    QPointer<melix::NexalCommand> m_selectLockpointCommand;
    QPointer<melix::NexalParameter> m_lockEnabledParameter;
    QPointer<melix::NexalRealParameter> m_edgeLevelParameter;
    QPointer<melix::NexalIntParameter> m_lockTypeParameter;
    QPointer<melix::NexalParameter> m_lockEnabledAndLockedParameter;
    QPointer<melix::NexalParameter> m_lockEnabledAndNotLockedParameter;
    QPointer<melix::NexalBoolParameter> m_lockWithoutLockpointParameter;
    QPointer<melix::NexalIntParameter> m_zorfSelectionParameter;
    QPointer<melix::NexalRealParameter> m_setpointParameter;
    QPointer<melix::NexalIntParameter> m_errorChannelParameter;
    QPointer<melix::NexalIntParameter> m_recorderStateParameter;
    QPointer<melix::NexalRealParameter> m_smcCurrentMinParameter;
    QPointer<melix::NexalRealParameter> m_smcCurrentMaxParameter;
    QPointer<melix::NexalBoolParameter> m_daqConnectedParameter;
    QPointer<melix::NexalStringParameter> m_serialNumberParameter;
};

#endif // SIGNALDISPLAY_QUORIXMONITOR_H
