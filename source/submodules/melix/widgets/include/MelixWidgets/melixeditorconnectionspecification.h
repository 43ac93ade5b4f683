#ifndef MELIXWIDGETS_MELIXEDITORCONNECTIONSPECIFICATION_H
#define MELIXWIDGETS_MELIXEDITORCONNECTIONSPECIFICATION_H

#include "MelixWidgets/connectionspecification.h"
#include "MelixWidgets/melixeditorvalues.h"

#include <QString>

// A widget that opens the device text editor (type 2). Its command paths are
// bound when the editor opens; only the read command's state is wired at
// integration.
class MelixEditorConnectionSpecification : public ConnectionSpecification,
                                           public MelixEditorValues
{
public:
    MelixEditorConnectionSpecification();
    ~MelixEditorConnectionSpecification() override;

    // The widget signal ('2' and its signature) that opens the editor.
    const char *openSignal = nullptr;
    // The widget slot ('1' and its signature) that receives the read
    // command's state.
    const char *readStateSlot = nullptr;
    // Window title of the editor dialog; empty: the dialog's own.
    QString editorTitle;
};

#endif // MELIXWIDGETS_MELIXEDITORCONNECTIONSPECIFICATION_H
