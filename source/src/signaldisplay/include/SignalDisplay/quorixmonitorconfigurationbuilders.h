#ifndef SIGNALDISPLAY_QUORIXMONITORCONFIGURATIONBUILDERS_H
#define SIGNALDISPLAY_QUORIXMONITORCONFIGURATIONBUILDERS_H

#include "SignalDisplay/quorixmonitorconfiguration.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class ControllerModel;
class LaserModel;

// The record of a laser head's master signal display: the diode laser's
// scope, scan and lock, with the lock-candidates tool and the lock controls
// for heads whose master can be locked. The lock wizard builds its own
// monitor from it as well.
std::unique_ptr<QuorixMonitorConfiguration> createMasterQuorixMonitorConfiguration(const LaserModel &laser,
                                                                                   const ControllerModel &controller);

// Replaces the record's available signals by those the signal catalogue
// offers for this laser head and controller.
void setAvailableSignals(QuorixMonitorConfiguration &config, const LaserModel &laser,
                         const ControllerModel &controller);

// Prepends the prefix to every non-empty path of the table; empty paths stay
// empty.
void prefixQuorixMonitorPaths(QHash<int, QString> &paths, const QString &prefix);

// The time bases of the master display, "50 µs" to "1 s" (milliseconds), and
// its frequency ranges, "500 Hz" to "1 MHz" (kilohertz).
QList<QPair<QString, double>> masterTimescaleChoices();
QList<QPair<QString, double>> masterSpectrumRangeChoices();

#endif // SIGNALDISPLAY_QUORIXMONITORCONFIGURATIONBUILDERS_H
