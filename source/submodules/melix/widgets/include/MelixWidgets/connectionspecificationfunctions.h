#ifndef MELIXWIDGETS_CONNECTIONSPECIFICATIONFUNCTIONS_H
#define MELIXWIDGETS_CONNECTIONSPECIFICATIONFUNCTIONS_H

#include "MelixWidgets/connectionspecification.h"

#include <QString>

class QObject;

// True when the object's meta-object has the method "ConSpecs()", the mark of
// an object that takes part in prefixing and integration.
bool hasConSpecs(const QObject *object);

// The object's specifications, obtained by invoking "ConSpecs" through the
// meta-object system. When that fails: an internal Warning
// "invokeMethod 'ConSpecs' on '<objectName>' failed" and an empty list.
ConnectionSpecs invokeConSpecs(QObject *object);

// Prefixes the names of the specifications of root and of all its
// descendants: parameter and command names that are neither empty nor "none"
// become prefix + name; the four command paths of editor specifications get
// the prefix when they are not empty. Applying it twice prefixes twice.
void prefixConnectionSpecificationNames(QObject *root, const QString &prefix);

#endif // MELIXWIDGETS_CONNECTIONSPECIFICATIONFUNCTIONS_H
