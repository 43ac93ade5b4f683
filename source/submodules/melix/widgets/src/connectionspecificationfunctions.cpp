/*
 * Collects the connection specifications of arbitrary objects through the invokable method
 * ConSpecs() and puts a prefix in front of the object paths in them. Objects are asked by method
 * name, so their classes need not be known here. The specifications are changed in place through
 * their pointers; running the prefixing twice over one tree therefore adds the prefix twice.
 */
#include "MelixWidgets/connectionspecificationfunctions.h"

#include "MelixWidgets/connectionspecificationnexal.h"
#include "MelixWidgets/melixeditorconnectionspecification.h"

#include <MelixMain/logmessage.h>

#include <QMetaObject>
#include <QObject>

bool hasConSpecs(const QObject *object)
{
    return object && object->metaObject()->indexOfMethod("ConSpecs()") >= 0;
}

ConnectionSpecs invokeConSpecs(QObject *object)
{
    registerConnectionSpecsMetaType();
    ConnectionSpecs specs;
    // Qt cannot return a value through a queued call, so an object living in another thread ends
    // in the warning below and an empty list.
    const bool invoked = object && QMetaObject::invokeMethod(object, "ConSpecs", Qt::AutoConnection,
                                                             Q_RETURN_ARG(ConnectionSpecs, specs));
    if (!invoked) {
        melix::LogMessage(melix::LogMessage::Warning)
            .setInternal(true)
            .setText(QStringLiteral("invokeMethod 'ConSpecs' on '%1' failed")
                         .arg(object ? object->objectName() : QString()))
            .publish();
        return ConnectionSpecs();
    }
    return specs;
}

namespace {

void prefixOne(QObject *object, const QString &prefix)
{
    if (!hasConSpecs(object))
        return;
    const ConnectionSpecs specs = invokeConSpecs(object);
    for (ConnectionSpecification *spec : specs) {
        if (!spec)
            continue;
        switch (spec->type) {
        case ConnectionSpecification::ParameterType:
        case ConnectionSpecification::CommandType:
            if (auto *nexal = dynamic_cast<ConnectionSpecificationNexal *>(spec)) {
                // "none" in any letter case is kept as a marker: with the prefix "A/", "None"
                // stays "None" while "Speed" becomes "A/Speed".
                if (!nexal->objectName.isEmpty()
                    && nexal->objectName.toLower() != QLatin1String("none"))
                    nexal->objectName = prefix + nexal->objectName;
            }
            break;
        case ConnectionSpecification::EditorType:
            if (auto *editor = dynamic_cast<MelixEditorConnectionSpecification *>(spec)) {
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
}

} // namespace

void prefixConnectionSpecificationNames(QObject *root, const QString &prefix)
{
    if (!root)
        return;
    prefixOne(root, prefix);
    // findChildren() searches recursively, so indirect children are covered too.
    const QList<QObject *> descendants = root->findChildren<QObject *>();
    for (QObject *object : descendants)
        prefixOne(object, prefix);
}
