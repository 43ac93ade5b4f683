#ifndef MELIXNEXAL_VIRTUALCONVERSIONGUARD_H
#define MELIXNEXAL_VIRTUALCONVERSIONGUARD_H

#include "MelixNexal/nexalparametervalue.h"

#include <QString>
#include <QVariant>

namespace melix {

// The common guard of the converting single-source kinds. Answers true when
// the source record carries a value of the type the kind reads (compared
// exactly: an unsigned or 64-bit integer is no int). Otherwise fills result
// with the source record whose value is the kind's neutral value: a source
// error, or the warning of a write (which carries no value), keeps its error;
// a value of another type gets code -10000 with the kind's message.
inline bool passesConversionGuard(const NexalParameterValue &source, int readType,
                                  const QVariant &neutral, const QString &wrongTypeMessage,
                                  NexalParameterValue *result)
{
    const int code = source.error.code();
    if (code < 0 || (code > 0 && source.request_type == NexalParameterRequestType::SET)) {
        *result = source;
        result->value = neutral;
        return false;
    }
    if (source.value.userType() != readType) {
        *result = source;
        result->value = neutral;
        result->error = NexalRequestError(-10000, wrongTypeMessage);
        return false;
    }
    return true;
}

} // namespace melix

#endif // MELIXNEXAL_VIRTUALCONVERSIONGUARD_H
