#ifndef MELIXNEXAL_SYSTEMIDENTITY_H
#define MELIXNEXAL_SYSTEMIDENTITY_H

#include "MelixNexal/nexalparameter.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace melix {

// The controller's identity parameters. A controller holds them at the top of
// its tree or below "general:"; both places are tried, in that order.

// Kind 0 "system-type", 1 "system-label", 2 "serial-number", 3 "system-model";
// any other kind gives the empty string.
QString systemIdentityParameterName(int kind);

// [name, "general:" + name]
QStringList systemIdentityCandidatePaths(const QString &name);

// Reads the first candidate below root that can be read without error; the
// value and the parameter it came from, or (invalid, null).
QPair<QVariant, NexalParameter *> readSystemIdentityValue(const QString &name, NexalObject *root,
                                                          SynchronousGetType type);

// The candidate to use, without reading it: the first one found, replaced by a
// later one only when that one's level (read level when byReadLevel, write
// level otherwise) is higher, that is open to less privileged users. Null for
// a null root or when none exists.
NexalParameter *findSystemIdentityParameter(int kind, NexalObject *root, bool byReadLevel);

// The value of readSystemIdentityValue for the kind's name as text; empty when
// no candidate could be read.
QString systemIdentityString(int kind, NexalObject *root, SynchronousGetType type);

} // namespace melix

#endif // MELIXNEXAL_SYSTEMIDENTITY_H
