/*
 * Derives a bool by comparing an integer parameter with a fixed reference under a set of relation
 * flags, with no write callback.
 */
#include "MelixNexal/virtualboolfromintnumericalrelation.h"

#include "virtualconversionguard.h"

namespace melix {

VirtualBoolFromIntNumericalRelation::VirtualBoolFromIntNumericalRelation(
    QObject *parent, NexalParameter *source, const QString &name, int reference, int relationFlags)
    : VirtualGenericParameterProxy(parent, source, name, &convert, &m_configuration, nullptr, nullptr)
    , m_configuration{relationFlags, reference}
{
}

VirtualBoolFromIntNumericalRelation::~VirtualBoolFromIntNumericalRelation() = default;

NexalParameterValue VirtualBoolFromIntNumericalRelation::convert(const NexalParameterValue &sourceValue,
                                                                 void *configuration)
{
    NexalParameterValue result;
    // A refused source value ends here with the record the guard left in result; no comparison is
    // made.
    if (!passesConversionGuard(
            sourceValue, QMetaType::Int, QVariant(false),
            QStringLiteral("VirtualBoolFromIntNumericalRelation received a non-integer value"), &result))
        return result;

    const auto *config = static_cast<const Configuration *>(configuration);
    const int v = sourceValue.value.toInt();
    const int r = config->reference;
    const int flags = config->relationFlags;
    // The flags are alternatives, so one matching relation is enough. Greater together with Equal
    // acts as "at least": with reference 10, the values 10 and 11 hold and 9 does not. With none
    // of the four flags set, the result is false.
    const bool holds = ((flags & Equal) && v == r) || ((flags & NotEqual) && v != r)
                       || ((flags & Greater) && v > r) || ((flags & Less) && v < r);
    result = sourceValue;
    result.value = QVariant(holds);
    return result;
}

} // namespace melix
