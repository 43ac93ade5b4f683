/*
 * Translates between QVariant and the SDK's d_value in both directions, and answers small
 * questions about object names and user levels. Writing goes through dValueFromVariant, which
 * picks or checks the SDK type, makes a value or fills an existing one, and calls itself in place
 * for the elements of a tuple. Reading goes through variantFromDValue, which recurses over tuples
 * in the same way. Both report failure by returning false, so callers must test the result before
 * using the output.
 */
#include "MelixNexal/nexalimplhelper.h"

#include "MelixNexal/nexalrequesterror.h"
#include "MelixNexal/nexalvoidresult.h"

#include <MelixMain/logmessage.h>

#include <QByteArray>
#include <QVariantList>

#include <climits>
#include <cmath>
#include <vector>

namespace melix {
namespace NexalImplHelper {

namespace {

// The SDK type carried by a QVariant type; -1 when there is none.
int sdkTypeOfVariant(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        return D_VALUE_BOOL;
    case QMetaType::Int:
        return D_VALUE_INT;
    case QMetaType::Double:
        return D_VALUE_REAL;
    case QMetaType::QVariantList:
        return D_VALUE_ATOMIC;
    case QMetaType::QString:
        return D_VALUE_STRING;
    case QMetaType::QByteArray:
        return D_VALUE_BINARY;
    default:
        return -1;
    }
}

// QVariant's conversion to int wraps values beyond the 32-bit range (and turns
// NaN into 0) while still reporting success; such values must not reach the
// device as a different number.
bool fitsInInt(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // The bounds follow that rounding: 2147483647.4 passes because it becomes 2147483647,
        // while 2147483647.5 is refused.
        const double d = value.toDouble();
        // The conversion rounds to the nearest integer.
        return std::isfinite(d) && d > double(INT_MIN) - 0.5 && d < double(INT_MAX) + 0.5;
    }
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Compared unsigned, so that 3000000000 is refused here and not wrapped to -1294967296.
        return value.toULongLong() <= static_cast<qulonglong>(INT_MAX);
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // Parsed at 64 bits first, so that a text such as "3000000000" is seen at its full size
        // before the range test.
        bool ok = false;
        const qlonglong wide = value.toLongLong(&ok);
        return ok && wide >= INT_MIN && wide <= INT_MAX;
    }
    default:
        return true;
    }
}

} // namespace

int variantTypeOfSdkType(int sdkType)
{
    switch (sdkType) {
    case D_VALUE_BOOL:
        return QMetaType::Bool;
    case D_VALUE_INT:
        return QMetaType::Int;
    case D_VALUE_REAL:
        return QMetaType::Double;
    case D_VALUE_STRING:
        return QMetaType::QString;
    case D_VALUE_BINARY:
        return QMetaType::QByteArray;
    case D_VALUE_ATOMIC:
        return QMetaType::QVariantList;
    default:
        return QMetaType::UnknownType;
    }
}

// With inPlace the caller's value is filled and stays the caller's, even on failure, when a tuple
// may already be partly overwritten. Otherwise *destination is null until everything has
// succeeded, and then holds a new value that the caller owns. An sdkType of -1 takes the type from
// the QVariant.
bool dValueFromVariant(const QVariant &value, d_value **destination, int sdkType, int checkMode,
                       bool inPlace)
{
    if (!destination)
        return false;
    if (inPlace && !*destination)
        return false;
    if (!inPlace)
        *destination = nullptr;

    // 1. The convertibility check.
    if (checkMode == CheckConvertible) {
        if (!value.isValid() || !value.canConvert(variantTypeOfSdkType(sdkType)))
            return false;
    }

    // 2. The type from the QVariant.
    if (sdkType == -1) {
        sdkType = sdkTypeOfVariant(value);
        if (sdkType == -1)
            return false;
    }

    // 3. A new value for every type but tuples, which are made below.
    d_value *target = inPlace ? *destination : nullptr;
    // Stays null for an in-place fill, so fail() never deletes a value that belongs to the caller.
    d_value *created = nullptr;
    if (!inPlace && sdkType != D_VALUE_ATOMIC) {
        created = d_value_new();
        target = created;
    }

    auto fail = [&]() {
        if (created)
            d_value_delete(created);
        return false;
    };

    // 4. Fill it.
    switch (sdkType) {
    case D_VALUE_BOOL:
        d_value_set_bool(target, value.toBool() ? 1 : 0);
        break;
    case D_VALUE_INT: {
        bool ok = false;
        const int i = value.toInt(&ok);
        // Unchecked mode skips this test, so a text that is no number, such as "abc", is written
        // as 0.
        if (checkMode == CheckConvertible && (!ok || !fitsInInt(value)))
            return fail();
        d_value_set_int(target, static_cast<long long>(i));
        break;
    }
    case D_VALUE_REAL: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (checkMode == CheckConvertible && !ok)
            return fail();
        d_value_set_real(target, d);
        break;
    }
    case D_VALUE_STRING: {
        const QByteArray utf8 = value.toString().toUtf8();
        d_value_set_str(target, utf8.constData());
        break;
    }
    case D_VALUE_BINARY: {
        const QByteArray bytes = value.toByteArray();
        // The size goes along because binary data may contain zero bytes, which would end a C
        // string.
        d_value_set_bin(target, bytes.constData(), bytes.size());
        break;
    }
    case D_VALUE_ATOMIC: {
        const QVariantList list = value.toList();
        const int n = list.size();
        if (inPlace) {
            // A tuple filled in place keeps its size, so the list must have exactly as many
            // elements.
            if (n != d_value_atomic_size(target)) {
                MELIX_ASSERT(!"list.length() != d_value_atomic_size(*dest)");
                return false;
            }
        } else {
            // The element count is known only now. Storing the tuple in created lets fail() delete
            // it if an element cannot be filled.
            created = d_value_atomic_new(static_cast<unsigned>(n));
            target = created;
        }
        for (int i = 0; i < n; ++i) {
            const QVariant &element = list.at(i);
            d_value *slot = d_value_atomic_element(target, static_cast<unsigned>(i));
            if (!slot)
                return fail();
            d_value_reset(slot);
            // A cleared element is no tuple, so a nested non-empty list can never
            // be filled in place; it fails here without an internal report.
            if (element.userType() == QMetaType::QVariantList && !element.toList().isEmpty())
                return fail();
            // Each element takes the type of its own QVariant. One without an SDK type, such as an
            // unsigned int, makes the whole tuple fail.
            if (!dValueFromVariant(element, &slot, -1, Unchecked, true))
                return fail();
        }
        break;
    }
    default:
        return fail();
    }

    // Handed over only here, so a failed call leaves the caller no pointer to a deleted value.
    if (!inPlace)
        *destination = target;
    return true;
}

// Writes *out only on success. An expectedSdkType of -1 accepts whatever type arrives; any other
// must match exactly, so an integer is not taken where a real is expected.
bool variantFromDValue(const d_value *value, QVariant *out, int expectedSdkType)
{
    if (!value || !out)
        return false;

    const int type = d_value_type(value);
    if (expectedSdkType != -1 && expectedSdkType != type)
        return false;

    switch (type) {
    case D_VALUE_VOID:
        // A result without a value (a command without return value): a
        // valid QVariant holding the void marker.
        *out = nexalVoidResult();
        return true;
    case D_VALUE_BOOL:
        *out = QVariant(d_value_bool(value) != 0);
        return true;
    case D_VALUE_INT: {
        const long long i = d_value_int(value);
        // The SDK's integers are wider than int; a value such as 3000000000 is refused rather than
        // cut to 32 bits.
        if (i < INT_MIN || i > INT_MAX)
            return false;
        *out = QVariant(static_cast<int>(i));
        return true;
    }
    case D_VALUE_REAL:
        *out = QVariant(d_value_real(value));
        return true;
    case D_VALUE_STRING: {
        const int len = d_value_len(value);
        *out = QVariant(QString::fromUtf8(d_value_str(value), len));
        return true;
    }
    case D_VALUE_BINARY: {
        const int len = d_value_len(value);
        *out = QVariant(QByteArray(d_value_bin(value), len));
        return true;
    }
    case D_VALUE_ATOMIC: {
        const int n = d_value_atomic_size(value);
        QVariantList list;
        list.reserve(n);
        for (int i = 0; i < n; ++i) {
            QVariant element;
            const d_value *item = d_value_atomic_element_const(value, static_cast<unsigned>(i));
            // Elements may differ in type, so none is expected. A missing or unreadable element
            // fails the whole tuple, and no partial list gets out.
            if (!variantFromDValue(item, &element, -1))
                return false;
            list.append(element);
        }
        *out = QVariant(list);
        return true;
    }
    default:
        return false;
    }
}

// Returns the part after the last colon, so "a:b:c" gives "c"; a name without a colon is returned
// whole, and a null object gives an empty string.
QString sdkObjectName(const d_object *object)
{
    if (!object)
        return QString();
    d_object *handle = const_cast<d_object *>(object);
    std::vector<char> buffer(1024);
    const int length = d_object_name(handle, buffer.data(), static_cast<unsigned>(buffer.size()),
                                     nullptr);
    // The returned length leaves out the terminating null: 1023 characters still fit the first
    // buffer, while 1024 need a second read with 1025 bytes.
    if (length >= static_cast<int>(buffer.size())) {
        // The name was cut; read it whole so that its last part is right.
        buffer.resize(static_cast<size_t>(length) + 1);
        d_object_name(handle, buffer.data(), static_cast<unsigned>(buffer.size()), nullptr);
    }
    const QString fullName = QString::fromUtf8(buffer.data());
    const int colon = fullName.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? fullName : fullName.mid(colon + 1);
}

bool userLevelAllows(int userLevel, int requiredLevel)
{
    const int level = effectiveUserLevel(userLevel);
    // Smaller numbers mean wider access: level 2 may reach what requires 2, 3 or 4, but not what
    // requires 1.
    if (requiredLevel >= level)
        return true;
    // The one exception: level 4 also reaches what requires 3, though 2 stays closed to it.
    return level == 4 && requiredLevel == 3;
}

// Maps -1 to 4 and passes other levels through unchanged, so a caller with -1 gets the rights of
// level 4, including its exception in userLevelAllows().
int effectiveUserLevel(int userLevel)
{
    return userLevel == -1 ? 4 : userLevel;
}

} // namespace NexalImplHelper
} // namespace melix
