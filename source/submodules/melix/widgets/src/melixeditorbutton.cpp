/*
 * Opens an editor on a click: the clicked signal is registered as the open signal, and the state
 * of the editor's read command, received through readCommandStateChanged, drives the button's
 * appearance.
 */
#include "MelixWidgets/melixeditorbutton.h"

MelixEditorButton::MelixEditorButton(QWidget *parent)
    : QPushButton(parent)
    , ConnectionSpecificationMelixEditorWidgetInterface(1)
    , WidgetBasicActionsForCommandStatesInterface(this)
{
    setOpenSignal("2clicked()");
    setReadStateSlot("1readCommandStateChanged(MelixObjectCommandStates::State)");
}

MelixEditorButton::~MelixEditorButton() = default;

ConnectionSpecs MelixEditorButton::ConSpecs()
{
    return connectionSpecs();
}

void MelixEditorButton::readCommandStateChanged(MelixObjectCommandStates::State state)
{
    performActionsForState(int(state));
}

void MelixEditorButton::resetInitialState()
{
}

void MelixEditorButton::setCurrentAsInitialState()
{
}
