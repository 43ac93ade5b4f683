#ifndef MELIXGUI_OBJECTCLASSNAME_H
#define MELIXGUI_OBJECTCLASSNAME_H

#include <QString>

class QObject;

namespace melix {

// The class name of the object's meta-object, that is of its most derived
// class (for example "melix::DefaultNexalSystemGuiComponent"); empty for null.
// Components and dialog widgets name themselves with it in the resource
// pool's checks and in their log records.
QString objectClassName(const QObject *object);

} // namespace melix

#endif // MELIXGUI_OBJECTCLASSNAME_H
