#ifndef SMC_SMCPARAMETERLOOKUP_H
#define SMC_SMCPARAMETERLOOKUP_H

#include <MelixMain/logmessage.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>

#include <QString>

// The parameter of class T at the path in device system 0 of the pool. A plot
// item without its data still shows its plot: when the parameter is missing
// an Error record names the path and the item, and null comes back.
template <typename T>
T *findSmcItemParameter(melix::ResourcePool *pool, const QString &path, const QString &item)
{
    T *parameter = pool ? pool->nexalObject<T>(path, 0) : nullptr;
    if (!parameter)
        melix::LogMessage(melix::LogMessage::Error)
            .setText(QStringLiteral("Cannot find the SMC parameter '%1' of '%2'").arg(path, item))
            .setDetails(QStringLiteral("The item stays empty."))
            .publish();
    return parameter;
}

#endif // SMC_SMCPARAMETERLOOKUP_H
