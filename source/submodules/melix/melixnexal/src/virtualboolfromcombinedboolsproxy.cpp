/*
 * Presents several bool parameters as one, joined by AND or OR and optionally inverted. combine
 * computes the value from the records of the sources, and write sends one common value back to all
 * of them. Both are handed to the base class as callbacks and receive the same configuration
 * through a void pointer, so reading and writing agree on the inversion. A proxy that is not
 * settable passes a null write callback.
 */
#include "MelixNexal/virtualboolfromcombinedboolsproxy.h"

#include "MelixNexal/actualnexalparameter.h"

#include <MelixMain/logmessage.h>

namespace melix {

VirtualBoolFromCombinedBoolsProxy::VirtualBoolFromCombinedBoolsProxy(
    QObject *parent, const QList<NexalParameter *> &sources, const QString &name, bool andMode,
    bool settable, bool invert)
    : VirtualGenericMultipleParameterProxy(parent, sources, name, &combine, &m_configuration,
                                           settable ? &write : nullptr, &m_configuration)
    , m_configuration{andMode, invert}
{
}

VirtualBoolFromCombinedBoolsProxy::~VirtualBoolFromCombinedBoolsProxy() = default;

NexalParameterValue VirtualBoolFromCombinedBoolsProxy::combine(const NexalParameter *changedSource,
                                                               const SourceMap &sources,
                                                               void *configuration)
{
    Q_UNUSED(changedSource)
    const auto *config = static_cast<const Configuration *>(configuration);
    // Starts from the neutral value of the operation, true for AND and false for OR, which is also
    // the result before inversion when there are no sources.
    bool combined = config->andMode;
    for (const SourceEntry &entry : sources) {
        const NexalParameterValue &record = entry.value;
        // A source with a negative error code or a non-bool value counts as false, and the
        // combined record still carries error code 0. Inversion comes afterwards, so a single
        // failed source in an inverted proxy reads as true.
        const bool isTrue = record.error.code() >= 0 && record.value.userType() == QMetaType::Bool
                            && record.value.toBool();
        if (config->andMode)
            combined = combined && isTrue;
        else
            combined = combined || isTrue;
    }
    return NexalParameterValue(QVariant(combined != config->invert), QDateTime(),
                               NexalRequestError(0, QString()), NexalParameterRequestType::OTHER);
}

bool VirtualBoolFromCombinedBoolsProxy::write(const QVariant &value, const SourceMap &sources,
                                              void *configuration)
{
    // Checked strictly because toBool would also convert integers and strings.
    if (value.userType() != QMetaType::Bool) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral(
                "Non Bool type variant value given as set value for VirtualBoolFromAnToCombinedBoolsProxy"))
            .publish();
        return false;
    }
    const auto *config = static_cast<const Configuration *>(configuration);
    // Undoes the inversion before writing. With invert set, writing true sends false to every
    // source; they combine to false in either mode, which combine inverts back to true.
    const bool target = value.toBool() != config->invert;

    bool allMade = true;
    // A failure does not stop the loop, so the remaining sources are still written. A false return
    // can therefore leave some sources changed; nothing is rolled back.
    for (const SourceEntry &entry : sources) {
        NexalParameter *source = entry.parameter.data();
        // The entry's pointer can have become null since registration, so it is tested on each
        // write.
        if (!source) {
            LogMessage(LogMessage::Error)
                .setText(QStringLiteral(
                    "Registered parameter in VirtualBoolFromAnToCombinedBoolsProxy does not exist anymore"))
                .publish();
            allMade = false;
            continue;
        }
        auto *boolSource = qobject_cast<NexalBoolParameter *>(source);
        if (!boolSource) {
            LogMessage(LogMessage::Error)
                .setText(QStringLiteral(
                             "Non Bool parameter registered in VirtualBoolFromAnToCombinedBoolsProxy ('%1'')")
                             .arg(source->fullName()))
                .publish();
            allMade = false;
            continue;
        }
        if (!boolSource->setValue(target)) {
            LogMessage(LogMessage::Warning)
                .setText(QStringLiteral("Bool parameter ('%1'') registered in "
                                        "VirtualBoolFromAnToCombinedBoolsProxy could not be set")
                             .arg(source->fullName()))
                .publish();
            allMade = false;
        }
    }
    return allMade;
}

} // namespace melix
