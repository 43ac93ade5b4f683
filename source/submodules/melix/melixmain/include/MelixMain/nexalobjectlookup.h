#ifndef MELIXMAIN_NEXALOBJECTLOOKUP_H
#define MELIXMAIN_NEXALOBJECTLOOKUP_H

// The lookups by which components and widgets find a device object of a given
// class by its ':'-path in a system. They need the device object layer, so they
// live apart from resourcepool.h: include this header where they are used (the
// code then links melixnexal, which brings its include directory along).

#include "MelixMain/logmessage.h"
#include "MelixMain/resourcepool.h"

#include <MelixNexal/nexalobject.h>

#include <QObject>
#include <QString>

namespace melix {

namespace detail {

// The T at the path below the root (a device object), or null; never logs.
template <typename T>
T *lookUpNexalObject(QObject *root, const QString &path)
{
    auto *node = qobject_cast<NexalObject *>(root);
    if (!node)
        return nullptr;
    return static_cast<T *>(node->findNexalObject(path, &T::staticMetaObject));
}

} // namespace detail

// The object of class T at the path below the root; when there is none (or no
// root), publishes an internal Fatal Error record and returns null.
template <typename T>
T *findNexalObjectOrFail(QObject *root, const QString &path)
{
    T *found = detail::lookUpNexalObject<T>(root, path);
    if (!found)
        LogMessage(LogMessage::FatalError)
            .setInternal(true)
            .setText(QStringLiteral("Cannot find NexalObject '%1' of type '%2'")
                         .arg(path, QString::fromLatin1(T::staticMetaObject.className())))
            .publish();
    return found;
}

template <typename T>
T *ResourcePool::nexalObject(const QString &path, int index) const
{
    return detail::lookUpNexalObject<T>(systemObject(index), path);
}

template <typename T>
T *ResourcePool::nexalObjectOrFail(const QString &path, int index) const
{
    return findNexalObjectOrFail<T>(systemObjectOrFail(index), path);
}

template <typename T>
bool ResourcePool::checkNexalObject(const QString &path, const QString &component, bool report,
                                    int index) const
{
    const QString sentence = nexalObjectCheckSentence(path, component);
    if (!checkSystem(sentence, report, index))
        return false;
    if (detail::lookUpNexalObject<T>(systemObjectOrFail(index), path))
        return true;
    if (report)
        logNexalObjectNotFound(path, index, T::staticMetaObject.className(), component);
    return false;
}

} // namespace melix

#endif // MELIXMAIN_NEXALOBJECTLOOKUP_H
