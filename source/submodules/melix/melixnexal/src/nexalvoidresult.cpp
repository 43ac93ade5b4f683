/*
 * Wraps a default-constructed NexalVoidResult in a QVariant as a marker and recognises it again by
 * its meta-type id alone, registering the type with Qt beforehand.
 */
#include "MelixNexal/nexalvoidresult.h"

namespace melix {

void registerNexalVoidResultType()
{
    // The initialiser of a function-local static runs once, so repeated calls do not register
    // again.
    static const bool registered = [] {
        qRegisterMetaType<melix::NexalVoidResult>("melix::NexalVoidResult");
        // QVariant comparisons of two markers are equal.
        QMetaType::registerEqualsComparator<melix::NexalVoidResult>();
        return true;
    }();
    Q_UNUSED(registered)
}

QVariant nexalVoidResult()
{
    registerNexalVoidResultType();
    return QVariant::fromValue(NexalVoidResult());
}

bool isNexalVoidResult(const QVariant &value)
{
    return value.userType() == qMetaTypeId<NexalVoidResult>();
}

namespace {
const bool voidResultTypeRegisteredAtStart = (registerNexalVoidResultType(), true);
} // namespace

} // namespace melix
