#ifndef MELIXMAIN_STYLESHEET_H
#define MELIXMAIN_STYLESHEET_H

#include <QString>

class QObject;

namespace melix {

// The compiled-in instruction files of the application style sheet.
inline const QString DefaultStyleSheetInstructions =
    QStringLiteral(":/stylesheet/default_stylesheet.ini");
inline const QString CompactStyleSheetInstructions =
    QStringLiteral(":/stylesheet/compact_stylesheet.ini");

// Name of the dynamic property by which style sheets address widgets of a role.
inline const char StyleSheetRoleProperty[] = "StyleSheetRole";

// Values of the "StyleSheetRole" property that the application style sheet knows.
namespace StyleSheetRole {
inline const QString TransparentWidget = QStringLiteral("TransparentWidget");
inline const QString MainMenuButton = QStringLiteral("MainMenuButton");
inline const QString HelpButton = QStringLiteral("HelpButton");
inline const QString ToggleButtonGreenLed = QStringLiteral("ToggleButtonGreenLed");
inline const QString ToggleButtonWhiteLed = QStringLiteral("ToggleButtonWhiteLed");
inline const QString BigUpArrowButton = QStringLiteral("BigUpArrowButton");
inline const QString CheckBoxOnTitle = QStringLiteral("CheckBoxOnTitle");
inline const QString MainMenuBar = QStringLiteral("MainMenuBar");
inline const QString GroupBoxNoTopPadding = QStringLiteral("GroupBoxNoTopPadding");
inline const QString FatVerticalSlider = QStringLiteral("FatVerticalSlider");
inline const QString WidgetTextAlignBottom = QStringLiteral("WidgetTextAlignBottom");
inline const QString WidgetTextAlignTop = QStringLiteral("WidgetTextAlignTop");
} // namespace StyleSheetRole

// Builds the application style sheet from an instruction file in INI form.
// In each section (the top level included, sub-sections nested with "/"), a key
// named "templates" in any letter case lists template files; every other key is
// a placeholder whose name is replaced by its value in the templates of that
// section and of its sub-sections (a section's own value overrides an inherited
// one). The result is the top level's templates followed by the sections' in
// name order, each section's followed by its sub-sections'. Relative template
// paths are taken from the instruction file's folder.
// Empty, with an Error record, when the instruction file does not exist; a
// template that cannot be opened is reported with an Error record and left out.
QString buildStyleSheet(const QString &instructionsFile);

// Sets the dynamic property "StyleSheetRole" of object to role. Call it before
// the widget is first shown, so that styling picks it up.
void setStyleSheetRole(QObject *object, const QString &role);

} // namespace melix

#endif // MELIXMAIN_STYLESHEET_H
