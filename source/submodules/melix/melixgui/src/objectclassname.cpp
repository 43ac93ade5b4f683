/*
 * Returns an object's run-time class name, namespace included, or a null string for null.
 */
#include "MelixGui/objectclassname.h"

#include <QMetaObject>
#include <QObject>

namespace melix {

QString objectClassName(const QObject *object)
{
    if (!object)
        return QString();
    return QString::fromLatin1(object->metaObject()->className());
}

} // namespace melix
