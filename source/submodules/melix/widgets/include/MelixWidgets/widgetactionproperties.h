#ifndef MELIXWIDGETS_WIDGETACTIONPROPERTIES_H
#define MELIXWIDGETS_WIDGETACTIONPROPERTIES_H

// Typed accessors of the action words, for the designer properties of the
// bound widgets (IntegrationFailedActions, DisconnectedActions, ...). Placed
// in the class body of a widget that inherits the matching action interface;
// the Q_PROPERTY lines themselves stay in the class, where moc sees them.

#include "MelixWidgets/widgetadvancedactions.h"
#include "MelixWidgets/widgetbasicactions.h"

#define MELIX_ACTION_WORD_ACCESSORS(Enum, word, setWord)                                          \
    Enum::Actions word##Property() const { return Enum::Actions(word()); }                       \
    void setWord##Property(Enum::Actions actions) { setWord(int(actions)); }

// For widgets with WidgetBasicActionsForParameterStatesInterface.
#define MELIX_BASIC_PARAMETER_ACTION_ACCESSORS                                                   \
    MELIX_ACTION_WORD_ACCESSORS(WidgetBasicActions, integrationFailedActions,                     \
                                setIntegrationFailedActions)                                      \
    MELIX_ACTION_WORD_ACCESSORS(WidgetBasicActions, disconnectedActions, setDisconnectedActions)  \
    MELIX_ACTION_WORD_ACCESSORS(WidgetBasicActions, noAccessActions, setNoAccessActions)          \
    MELIX_ACTION_WORD_ACCESSORS(WidgetBasicActions, readOnlyActions, setReadOnlyActions)          \
    MELIX_ACTION_WORD_ACCESSORS(WidgetBasicActions, readWriteActions, setReadWriteActions)

// For widgets with WidgetAdvancedActionsForParameterStatesInterface.
#define MELIX_ADVANCED_PARAMETER_ACTION_ACCESSORS                                                \
    MELIX_ACTION_WORD_ACCESSORS(WidgetAdvancedActions, integrationFailedActions,                  \
                                setIntegrationFailedActions)                                      \
    MELIX_ACTION_WORD_ACCESSORS(WidgetAdvancedActions, disconnectedActions,                       \
                                setDisconnectedActions)                                           \
    MELIX_ACTION_WORD_ACCESSORS(WidgetAdvancedActions, noAccessActions, setNoAccessActions)       \
    MELIX_ACTION_WORD_ACCESSORS(WidgetAdvancedActions, readOnlyActions, setReadOnlyActions)       \
    MELIX_ACTION_WORD_ACCESSORS(WidgetAdvancedActions, readWriteActions, setReadWriteActions)

// For widgets with WidgetBasicActionsForCommandStatesInterface.
#define MELIX_COMMAND_ACTION_ACCESSORS                                                           \
    MELIX_ACTION_WORD_ACCESSORS(WidgetBasicActions, integrationFailedActions,                     \
                                setIntegrationFailedActions)                                      \
    MELIX_ACTION_WORD_ACCESSORS(WidgetBasicActions, disconnectedActions, setDisconnectedActions)  \
    MELIX_ACTION_WORD_ACCESSORS(WidgetBasicActions, noAccessActions, setNoAccessActions)          \
    MELIX_ACTION_WORD_ACCESSORS(WidgetBasicActions, executableActions, setExecutableActions)

// The Q_PROPERTY lines to go with them, written out in each class:
//   Q_PROPERTY(WidgetBasicActions::Actions IntegrationFailedActions
//              READ integrationFailedActionsProperty WRITE setIntegrationFailedActionsProperty)
//   ... DisconnectedActions, NoAccessActions, ReadOnlyActions, ReadWriteActions
//   (ExecutableActions on command widgets)

#endif // MELIXWIDGETS_WIDGETACTIONPROPERTIES_H
