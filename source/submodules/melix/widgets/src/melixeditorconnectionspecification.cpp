/*
 * Tags a connection specification as EditorType, the value the handler dispatches on.
 */
#include "MelixWidgets/melixeditorconnectionspecification.h"

MelixEditorConnectionSpecification::MelixEditorConnectionSpecification()
    : ConnectionSpecification(EditorType)
{
}

MelixEditorConnectionSpecification::~MelixEditorConnectionSpecification() = default;
