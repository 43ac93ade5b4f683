/*
 * Presents a string parameter as a Bool: a read is true when the source's string is in a
 * configured list, and a write of true sends a string from that list. The base proxy receives both
 * static conversions together with the address of m_configuration and calls them for updates,
 * reads and writes.
 */
#include "MelixNexal/virtualboolfromstringproxy.h"

#include "virtualconversionguard.h"

namespace melix {

VirtualBoolFromStringProxy::VirtualBoolFromStringProxy(QObject *parent, NexalParameter *source,
                                                       const QString &name, const QStringList &strings)
    : VirtualGenericParameterProxy(parent, source, name, &convert, &m_configuration, &convertForWrite,
                                   &m_configuration)
    , m_configuration{strings}
{
}

VirtualBoolFromStringProxy::~VirtualBoolFromStringProxy() = default;

NexalParameterValue VirtualBoolFromStringProxy::convert(const NexalParameterValue &sourceValue,
                                                        void *configuration)
{
    NexalParameterValue result;
    if (!passesConversionGuard(sourceValue, QMetaType::QString, QVariant(false),
                               QStringLiteral("VirtualBoolFromStringProxy received a not-string value"),
                               &result))
        return result;

    const auto *config = static_cast<const Configuration *>(configuration);
    result = sourceValue;
    // The whole string must match, letter case aside: with {"On", "Yes"} the source "yes" gives
    // true and "yes, please" gives false.
    result.value = QVariant(config->strings.contains(sourceValue.value.toString(), Qt::CaseInsensitive));
    return result;
}

QVariant VirtualBoolFromStringProxy::convertForWrite(const QVariant &value, void *configuration)
{
    const auto *config = static_cast<const Configuration *>(configuration);
    if (value.userType() == QMetaType::Bool && value.toBool()) {
        // Without a string that stands for true the write cannot be made.
        if (config->strings.isEmpty())
            return QVariant();
        // Reading accepts each listed string, but writing true uses the first: {"On", "Yes"}
        // writes "On".
        return QVariant(config->strings.first());
    }
    return QVariant(QString(QLatin1String("")));
}

} // namespace melix
