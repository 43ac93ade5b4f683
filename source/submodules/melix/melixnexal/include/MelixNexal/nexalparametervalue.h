#ifndef MELIXNEXAL_NEXALPARAMETERVALUE_H
#define MELIXNEXAL_NEXALPARAMETERVALUE_H

#include "MelixNexal/nexalrequesterror.h"
#include "MelixNexal/nexalrequesttype.h"

#include <QDateTime>
#include <QMetaType>
#include <QVariant>

namespace melix {

// One value of a parameter as virtual parameters pass it around: the four
// things every parameter result consists of, as one record.
struct NexalParameterValue
{
    // The value; invalid when there is none.
    QVariant value;
    // When the value was produced; null for values a virtual parameter makes
    // itself.
    QDateTime timestamp;
    // 0 success, above 0 a warning, below 0 an error.
    NexalRequestError error;
    // Why the value arrived; OTHER for values a virtual parameter produced.
    NexalParameterRequestType request_type = NexalParameterRequestType::OTHER;

    NexalParameterValue() = default;
    NexalParameterValue(const QVariant &value_, const QDateTime &timestamp_,
                        const NexalRequestError &error_, NexalParameterRequestType request_type_)
        : value(value_)
        , timestamp(timestamp_)
        , error(error_)
        , request_type(request_type_)
    {
    }
};

} // namespace melix

Q_DECLARE_METATYPE(melix::NexalParameterValue)

#endif // MELIXNEXAL_NEXALPARAMETERVALUE_H
