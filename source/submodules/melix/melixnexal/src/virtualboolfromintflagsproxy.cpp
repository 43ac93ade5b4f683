/*
 * Derives a bool from an integer parameter by testing it against a bit mask, with optional
 * inversion and no write callback.
 */
#include "MelixNexal/virtualboolfromintflagsproxy.h"

#include "virtualconversionguard.h"

namespace melix {

VirtualBoolFromIntFlagsProxy::VirtualBoolFromIntFlagsProxy(QObject *parent, NexalParameter *source,
                                                           const QString &name, int mask, bool invert)
    : VirtualGenericParameterProxy(parent, source, name, &convert, &m_configuration, nullptr, nullptr)
    , m_configuration{mask, invert}
{
}

VirtualBoolFromIntFlagsProxy::~VirtualBoolFromIntFlagsProxy() = default;

NexalParameterValue VirtualBoolFromIntFlagsProxy::convert(const NexalParameterValue &sourceValue,
                                                          void *configuration)
{
    NexalParameterValue result;
    // When the guard refuses the source value, the record it left in result is returned and the
    // mask is not applied.
    if (!passesConversionGuard(sourceValue, QMetaType::Int, QVariant(false),
                               QStringLiteral("VirtualBoolFromIntFlagsProxy received a non-integer value"),
                               &result))
        return result;

    const auto *config = static_cast<const Configuration *>(configuration);
    // One common bit suffices: mask 6 and value 5 share bit 4, giving true, or false with invert.
    const bool set = (sourceValue.value.toInt() & config->mask) != 0;
    // Copying the whole record first keeps its other fields, such as the error, from the source.
    result = sourceValue;
    result.value = QVariant(set != config->invert);
    return result;
}

} // namespace melix
