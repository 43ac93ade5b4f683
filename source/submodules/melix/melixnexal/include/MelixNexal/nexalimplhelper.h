#ifndef MELIXNEXAL_NEXALIMPLHELPER_H
#define MELIXNEXAL_NEXALIMPLHELPER_H

#include <QString>
#include <QVariant>

#include <nexal.h>

namespace melix {

// Conversions between QVariant and SDK values, object names and the access rule,
// shared by every device object so that a value is converted the same way
// wherever it travels.
//
// SDK type  <->  QVariant type
//   1 boolean          Bool
//   2 integer          Int (32-bit on this side)
//   3 real             Double
//   4 string (UTF-8)   QString
//   5 binary           QByteArray (NULs included)
//   6 atomic (tuple)   QVariantList
namespace NexalImplHelper {

// How dValueFromVariant() checks its input.
enum CheckMode {
    // The value must be valid and convertible to the QVariant type of the SDK
    // type, and numeric conversions must succeed (and fit).
    CheckConvertible = 1,
    // No test before the conversion (tuple elements).
    Unchecked = 3
};

// Builds an SDK value from value. sdkType -1 takes the type from the QVariant.
// When inPlace is false a new SDK value is created and stored in *destination;
// the caller owns it and frees it with d_value_delete(). On failure *destination
// is set to null and nothing is left to free. When inPlace is true *destination
// is an existing SDK value (a tuple element) that is filled.
bool dValueFromVariant(const QVariant &value, d_value **destination, int sdkType, int checkMode,
                       bool inPlace);

// Converts an SDK value. expectedSdkType -1 accepts every type. On failure
// *out is left unchanged. An integer outside the 32-bit range cannot be carried
// and fails, as do error values. A void value gives a QVariant holding the
// marker melix::NexalVoidResult (nexalvoidresult.h).
bool variantFromDValue(const d_value *value, QVariant *out, int expectedSdkType);

// QVariant type id of an SDK value type; QMetaType::UnknownType (0) for others.
int variantTypeOfSdkType(int sdkType);

// The object's own name: its SDK name after the last ':'; empty for null.
QString sdkObjectName(const d_object *object);

// Read access rule: user level u may read what needs level r when r >= u; an
// unknown level (-1) counts as 4, and level 4 may also read level 3.
bool userLevelAllows(int userLevel, int requiredLevel);

// -1 (unknown) becomes 4 (read only); every other level is returned unchanged.
int effectiveUserLevel(int userLevel);

} // namespace NexalImplHelper
} // namespace melix

#endif // MELIXNEXAL_NEXALIMPLHELPER_H
