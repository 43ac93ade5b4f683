#ifndef SIGNALDISPLAY_QUORIXMONITORCONFIGURATION_H
#define SIGNALDISPLAY_QUORIXMONITORCONFIGURATION_H

#include "SignalDisplay/toolchoice.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// What one signal monitor shows and which controller parameters it reads. The
// builders of the signal-display windows make one per display; the monitor
// takes it over at construction and changes only lockKind and displayMode.
//
// The path tables hold complete parameter names once a builder has applied
// the laser head's prefix; an empty or missing path means that the monitor
// has no such parameter. The constructor fills them with the relative
// default paths.
struct QuorixMonitorConfiguration
{
    // Keys of scopePaths.
    enum ScopePath {
        Channel1Signal = 0,
        Channel1Name = 1,
        Channel1Unit = 2,
        Channel1DataSignal = 3,
        Channel2Signal = 4,
        Channel2Name = 5,
        Channel2Unit = 6,
        Channel2DataSignal = 7,
        ChannelXName = 8,
        ChannelXUnit = 9,
        ChannelXXySignal = 10,
        ScopeData = 11,
        TimeBase = 12,
        FrequencyRange = 13,
        RefreshRate = 14,
        ScopeVariant = 15,
    };
    // Keys of scanPaths.
    enum ScanPath { ScanOffset = 0, ScanAmplitude = 1, ScanOutputChannel = 2 };
    // Keys of lockPaths.
    enum LockPath {
        BackgroundTrace = 0,
        Candidates = 1,
        SelectLockpoint = 2,
        LockEnabled = 3,
        EdgeLevel = 4,
        LockType = 5,
        LockStateText = 6,
        LockEnabledAndLocked = 7,
        LockEnabledAndNotLocked = 8,
        LockWithoutLockpoint = 9,
        ZorfSelection = 10,
        PeakNoiseTolerance = 11,
        EdgeMinDistance = 12,
        FilterTop = 13,
        FilterBottom = 14,
        FilterPositiveEdge = 15,
        FilterNegativeEdge = 16,
        Setpoint = 17,
        ErrorChannel = 18,
    };
    // Keys of recorderPaths.
    enum RecorderPath { RecorderGetData = 0, RecorderSampleCount = 1, RecorderState = 2 };
    // Keys of wideScanPaths.
    enum WideScanPath { WideScanContinuousMode = 0 };
    // Values of lockKind.
    enum LockKindValue { LockWithLockpoint = 0, LockWithoutLockpointKind = 1, WideScan = 2 };
    // Values of displayMode.
    enum DisplayModeValue { XyMode = 0, TimeMode = 1, FrequencyMode = 2 };

    QuorixMonitorConfiguration();

    // The choice stored under the lock kind and display mode, or a default
    // one (no tools, lock controls hidden) when either key is missing.
    ToolChoice toolChoice(int lockKind, int displayMode) const;
    bool hasToolChoice(int lockKind, int displayMode) const;

    // The path under the key, empty when there is none.
    static QString path(const QHash<int, QString> &table, int key) { return table.value(key); }

    QHash<int, QHash<int, ToolChoice>> toolChoices;
    int defaultSetpointSignal = -100;
    QHash<int, QString> scopePaths;
    QHash<int, QString> scanPaths;
    QHash<int, QString> lockPaths;
    QHash<int, QString> recorderPaths;
    QHash<int, QString> wideScanPaths;
    int lockKind = 0;
    int displayMode = 1;
    int noSignalId = -3;
    QList<int> availableSignals;
    QString settingsGroup;
    QString channel1Title = QStringLiteral("Input Trace Signal");
    QString channel2Title = QStringLiteral("Auxiliary Trace Signal");
    QMap<int, const char *> signalNameOverrides;
    // (label, milliseconds)
    QList<QPair<QString, double>> timescaleChoices;
    // (label, kilohertz)
    QList<QPair<QString, double>> spectrumRangeChoices;
    bool candidatesAlwaysEnabled = false;
    int setpointSignal = defaultSetpointSignal;
};

#endif // SIGNALDISPLAY_QUORIXMONITORCONFIGURATION_H
