/*
 * Defines the defaulted constructor of MelixEditorValues outside its class.
 */
#include "MelixWidgets/melixeditorvalues.h"

MelixEditorValues::MelixEditorValues() = default;
