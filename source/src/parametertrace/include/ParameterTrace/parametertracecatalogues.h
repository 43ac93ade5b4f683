#ifndef PARAMETERTRACE_PARAMETERTRACECATALOGUES_H
#define PARAMETERTRACE_PARAMETERTRACECATALOGUES_H

// The built-in choice of parameters that the parameter trace window offers.
// Each catalogue turns the interpreted system model into an ordered list of
// trace entries: the parameter found in device system 0 and the label of its
// curve (the unit is part of the label). A row whose parameter cannot be found
// is left out with an internal Error record.

#include <MelixMain/resourcepool.h>
#include <MelixPlot/traceparameterentry.h>

#include <QList>
#include <QString>

class LaserModel;

// Looks the path up as a parameter in the pool's system 0 (compared without
// regard to letter case, level by level) and appends {parameter, labelPrefix +
// label}. Without system or parameter nothing is appended and the internal
// Error record "Parameter '<path>' not found (cannot be added to Parameter
// Trace)" is published.
void addTraceEntry(QList<TraceParameterEntry> &entries, const QString &path, const QString &label,
                   const QString &labelPrefix,
                   melix::ResourcePool *pool = melix::ResourcePool::instance());

// The rows of the automatic nonlinear-optics operation (the controller's
// Orvalin mode); absolute paths, conditions on laser 1's model.
QList<TraceParameterEntry> orvalinTraceCatalogue(const LaserModel &laser1, melix::ResourcePool *pool);

// The controller's own rows: air pressure and the four analog inputs.
QList<TraceParameterEntry> controllerTraceCatalogue(melix::ResourcePool *pool);

// The rows of one laser head by its options; empty for the reduced view of a
// DPSS head. With multipleLasers every label begins with "L<number> ".
QList<TraceParameterEntry> laserTraceCatalogue(const LaserModel &laser, bool multipleLasers,
                                               melix::ResourcePool *pool);

#endif // PARAMETERTRACE_PARAMETERTRACECATALOGUES_H
