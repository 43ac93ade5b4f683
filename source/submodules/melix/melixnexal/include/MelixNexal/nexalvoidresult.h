#ifndef MELIXNEXAL_NEXALVOIDRESULT_H
#define MELIXNEXAL_NEXALVOIDRESULT_H

#include <QMetaType>
#include <QVariant>

namespace melix {

// The result of a command that returns nothing. A successful execution of
// such a command delivers a valid QVariant holding this marker, so that
// receivers can tell "done, no value" from "no result" (an invalid QVariant).
// All markers compare equal.
struct NexalVoidResult
{
    bool operator==(const NexalVoidResult &) const { return true; }
    bool operator!=(const NexalVoidResult &) const { return false; }
};

// A QVariant holding the marker.
QVariant nexalVoidResult();
// True when value holds the marker.
bool isNexalVoidResult(const QVariant &value);
// Registers the marker with Qt's meta-type system (also done when the program
// starts). Safe to call repeatedly.
void registerNexalVoidResultType();

} // namespace melix

Q_DECLARE_METATYPE(melix::NexalVoidResult)

#endif // MELIXNEXAL_NEXALVOIDRESULT_H
