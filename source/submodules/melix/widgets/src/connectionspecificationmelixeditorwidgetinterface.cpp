/*
 * Equips an editor widget with editor specifications and exposes their command paths, file options
 * and title as getters and setters. The constructor creates the specifications in the list of the
 * base class, and the accessors look one up through editorSpecification() on each call instead of
 * keeping a pointer. If the lookup gives null, a getter returns its fallback and a setter leaves
 * everything unchanged.
 */
#include "MelixWidgets/connectionspecificationmelixeditorwidgetinterface.h"

#include "MelixWidgets/melixeditorconnectionspecification.h"

ConnectionSpecificationMelixEditorWidgetInterface::ConnectionSpecificationMelixEditorWidgetInterface(
    int count)
{
    // The new objects belong to the base class from here on; its destructor deletes them.
    for (int i = 0; i < count; ++i)
        appendSpecification(new MelixEditorConnectionSpecification());
}

ConnectionSpecificationMelixEditorWidgetInterface::
    ~ConnectionSpecificationMelixEditorWidgetInterface() = default;

MelixEditorConnectionSpecification *
ConnectionSpecificationMelixEditorWidgetInterface::editorSpecification(int number) const
{
    // The cast gives null both for a number outside the list and for a specification that is not
    // an editor one.
    return dynamic_cast<MelixEditorConnectionSpecification *>(specification(number));
}

// Expands to the getter and setter of one field. The last argument is the value read when there is
// no specification: empty for the texts, false for the two file options. With a count of 0,
// setCanImportFile(true) is dropped and canImportFile() still gives false.
#define MELIX_EDITOR_ACCESSORS(getter, setter, field, type, argType, missing)                    \
    type ConnectionSpecificationMelixEditorWidgetInterface::getter() const                       \
    {                                                                                            \
        const MelixEditorConnectionSpecification *spec = editorSpecification();                 \
        return spec ? spec->field : missing;                                                     \
    }                                                                                            \
    void ConnectionSpecificationMelixEditorWidgetInterface::setter(argType value)                \
    {                                                                                            \
        if (MelixEditorConnectionSpecification *spec = editorSpecification())                    \
            spec->field = value;                                                                 \
    }

MELIX_EDITOR_ACCESSORS(readCommand, setReadCommand, readCommand, QString, const QString &,
                       QString())
MELIX_EDITOR_ACCESSORS(writeCommand, setWriteCommand, writeCommand, QString, const QString &,
                       QString())
MELIX_EDITOR_ACCESSORS(startCommand, setStartCommand, startCommand, QString, const QString &,
                       QString())
MELIX_EDITOR_ACCESSORS(stopCommand, setStopCommand, stopCommand, QString, const QString &,
                       QString())
MELIX_EDITOR_ACCESSORS(canImportFile, setCanImportFile, canImportFile, bool, bool, false)
MELIX_EDITOR_ACCESSORS(canExportFile, setCanExportFile, canExportFile, bool, bool, false)
MELIX_EDITOR_ACCESSORS(fileNameFilter, setFileNameFilter, fileNameFilter, QString,
                       const QString &, QString())
MELIX_EDITOR_ACCESSORS(editorTitle, setEditorTitle, editorTitle, QString, const QString &,
                       QString())

#undef MELIX_EDITOR_ACCESSORS

void ConnectionSpecificationMelixEditorWidgetInterface::setOpenSignal(const char *signal)
{
    if (MelixEditorConnectionSpecification *spec = editorSpecification())
        spec->openSignal = signal;
}

void ConnectionSpecificationMelixEditorWidgetInterface::setReadStateSlot(const char *slot)
{
    if (MelixEditorConnectionSpecification *spec = editorSpecification())
        spec->readStateSlot = slot;
}
