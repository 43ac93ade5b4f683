/*
 * Fills the three path tables of a monitor configuration with relative device paths and answers
 * which tools fit a lock kind and display mode. The constructor stores the paths without any
 * device prefix, so a builder has to prepend one before they address a particular laser. The tool
 * choices stay empty here and are filled in by the builder; until then each lookup yields a
 * default ToolChoice.
 */
#include "SignalDisplay/quorixmonitorconfiguration.h"

QuorixMonitorConfiguration::QuorixMonitorConfiguration()
{
    // The array position becomes the key, 0 to 15, so the order has to match the constants used
    // for lookup. Inserting an entry in the middle would shift each later path to a wrong key. The
    // signal path of channel 1 stands under keys 0 and 3, that of channel 2 under 4 and 7.
    const char *const scope[] = {
        "scope:channel1:signal",          "scope:channel1:name",
        "scope:channel1:unit",            "scope:channel1:signal",
        "scope:channel2:signal",          "scope:channel2:name",
        "scope:channel2:unit",            "scope:channel2:signal",
        "scope:channelx:name",            "scope:channelx:unit",
        "scope:channelx:xy-signal",       "scope:data",
        "scope:channelx:scope-timescale", "scope:channelx:spectrum-range",
        "scope:update-rate",              "scope:variant",
    };
    for (int key = 0; key < int(sizeof(scope) / sizeof(scope[0])); ++key)
        scopePaths.insert(key, QString::fromLatin1(scope[key]));

    scanPaths.insert(ScanOffset, QStringLiteral("scan:offset"));
    scanPaths.insert(ScanAmplitude, QStringLiteral("scan:amplitude"));
    scanPaths.insert(ScanOutputChannel, QStringLiteral("scan:output-channel"));

    // Each path is paired with its key here, so these rows can be reordered freely.
    const struct
    {
        int key;
        const char *path;
    } lock[] = {
        {BackgroundTrace, "lock:background-trace"},
        {Candidates, "lock:candidates"},
        {SelectLockpoint, "lock:select-lockpoint"},
        {LockEnabled, "lock:lock-enabled"},
        {EdgeLevel, "lock:candidate-filter:edge-level"},
        {LockType, "lock:type"},
        {LockStateText, "lock:state-txt"},
        {ZorfSelection, "lock:zorf-selection"},
        {PeakNoiseTolerance, "lock:candidate-filter:peak-noise-tolerance"},
        {EdgeMinDistance, "lock:candidate-filter:edge-min-distance"},
        {FilterTop, "lock:candidate-filter:top"},
        {FilterBottom, "lock:candidate-filter:bottom"},
        {FilterPositiveEdge, "lock:candidate-filter:positive-edge"},
        {FilterNegativeEdge, "lock:candidate-filter:negative-edge"},
        {Setpoint, "lock:setpoint"},
        {ErrorChannel, "lock:error-channel"},
    };
    for (const auto &entry : lock)
        lockPaths.insert(entry.key, QString::fromLatin1(entry.path));
}

// Looks up the lock kind first, then the mode. A miss at either level gives a default ToolChoice,
// and constFind adds no entry for an unknown kind.
ToolChoice QuorixMonitorConfiguration::toolChoice(int lockKind, int displayMode) const
{
    const auto kind = toolChoices.constFind(lockKind);
    if (kind == toolChoices.constEnd())
        return ToolChoice();
    return kind->value(displayMode);
}

// Tells a stored choice from the default that toolChoice() returns on a miss.
bool QuorixMonitorConfiguration::hasToolChoice(int lockKind, int displayMode) const
{
    const auto kind = toolChoices.constFind(lockKind);
    return kind != toolChoices.constEnd() && kind->contains(displayMode);
}
