/*
 * Puts a prefix in front of the object names and command paths held in the connection
 * specifications of a widget tree, sparing a given set of objects. The objects to treat are
 * gathered first, the excluded ones are struck from that list, and the specifications of the
 * others are then rewritten in place through their pointers. A second call on the same tree would
 * therefore prefix the names twice.
 */
#include "DeviceControlBuilder/bindconnectionspecsexcept.h"

#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/connectionspecificationnexal.h>
#include <MelixWidgets/melixeditorconnectionspecification.h>

#include <QObject>

namespace {

void prefixSpecification(ConnectionSpecification *specification, const QString &prefix)
{
    if (!specification)
        return;
    switch (specification->type) {
    case ConnectionSpecification::ParameterType:
    case ConnectionSpecification::CommandType:
        if (auto *named = dynamic_cast<ConnectionSpecificationNexal *>(specification)) {
            // An empty name and "none" in any letter case mean there is nothing to address, so
            // they stay unprefixed.
            if (!named->objectName.isEmpty()
                && named->objectName.toLower() != QLatin1String("none"))
                named->objectName = prefix + named->objectName;
        }
        break;
    case ConnectionSpecification::EditorType:
        if (auto *editor = dynamic_cast<MelixEditorConnectionSpecification *>(specification)) {
            for (QString *path : {&editor->readCommand, &editor->writeCommand,
                                  &editor->startCommand, &editor->stopCommand}) {
                if (!path->isEmpty())
                    *path = prefix + *path;
            }
        }
        break;
    default:
        break;
    }
}

} // namespace

void bindConnectionSpecsExcept(QObject *root, QString prefix, QList<QObject *> excluded)
{
    if (!root)
        return;

    QList<QObject *> objects = root->findChildren<QObject *>();
    // findChildren returns descendants only, so the root has to be added by hand. Excluding an
    // object later does not exclude its children.
    objects.append(root);
    for (QObject *object : qAsConst(excluded))
        objects.removeOne(object);

    for (QObject *object : qAsConst(objects)) {
        if (!hasConSpecs(object))
            continue;
        const ConnectionSpecs specifications = invokeConSpecs(object);
        for (ConnectionSpecification *specification : specifications)
            prefixSpecification(specification, prefix);
    }
}
