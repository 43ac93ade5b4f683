/*
 * Presents an Int parameter as a Double by dividing by a fixed divisor, and multiplies again on
 * writing. With the divisor 10 a source value of 123 reads as 12.3, and writing 12.3 sends 123.
 * The base proxy calls both static conversions with m_configuration, which carries the divisor.
 */
#include "MelixNexal/virtualrealfromintproxy.h"

#include "virtualconversionguard.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace melix {

VirtualRealFromIntProxy::VirtualRealFromIntProxy(QObject *parent, NexalParameter *source,
                                                 const QString &name, double divisor)
    : VirtualGenericParameterProxy(parent, source, name, &convert, &m_configuration, &convertForWrite,
                                   &m_configuration)
    , m_configuration{divisor}
{
}

VirtualRealFromIntProxy::~VirtualRealFromIntProxy() = default;

NexalParameterValue VirtualRealFromIntProxy::convert(const NexalParameterValue &sourceValue,
                                                     void *configuration)
{
    NexalParameterValue result;
    if (!passesConversionGuard(sourceValue, QMetaType::Int, QVariant(0.0),
                               QStringLiteral("VirtualRealFromIntProxy received a non-integer value"),
                               &result))
        return result;

    const auto *config = static_cast<const Configuration *>(configuration);
    result = sourceValue;
    // A zero divisor reads as 0.0, so no infinity or NaN reaches the listeners.
    result.value = QVariant(config->divisor == 0.0
                                ? 0.0
                                : static_cast<double>(sourceValue.value.toInt()) / config->divisor);
    return result;
}

QVariant VirtualRealFromIntProxy::convertForWrite(const QVariant &value, void *configuration)
{
    if (value.userType() != QMetaType::Double)
        return QVariant();
    const auto *config = static_cast<const Configuration *>(configuration);
    const double product = value.toDouble() * config->divisor;
    if (!std::isfinite(product))
        return QVariant();
    // Truncation toward zero, tolerant of the error of the multiplication:
    // a product a few units in the last place away from an integer is that
    // integer.
    const double nearest = std::round(product);
    // Relative for large products, with a floor of 1e-12 for small ones. 0.29 * 100 gives
    // 28.999999999999996, which counts as 29, while 25.7 is truncated to 25.
    const double tolerance = 1e-12 * std::max(1.0, std::fabs(product));
    const double truncated = std::fabs(product - nearest) <= tolerance ? nearest : std::trunc(product);
    // Checked before the cast, because casting a double outside the int range is undefined.
    if (truncated < static_cast<double>(INT_MIN) || truncated > static_cast<double>(INT_MAX))
        return QVariant();
    return QVariant(static_cast<int>(truncated));
}

} // namespace melix
