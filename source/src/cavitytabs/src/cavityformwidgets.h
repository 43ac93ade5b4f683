#ifndef CAVITYTABS_CAVITYFORMWIDGETS_H
#define CAVITYTABS_CAVITYFORMWIDGETS_H

#include <QList>
#include <QPair>

// Building blocks of the cavity and lock tabs' forms: toolkit widgets carrying
// their binding in properties, and row fields (the value widget at the right
// end of its row behind an expanding spacer).

class MelixCheckBox;
class MelixComboBox;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class PushLabel;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace cavityform {

constexpr int keep = -1;

// A spin box without value popup; decimals unless keep; the English (United
// States) locale when enUs; a fixed width when width > 0.
MelixDoubleSpinBox *spinBox(QWidget *parent, const char *objectName, const char *parameter,
                            const char *suffix, int decimals = keep, bool enUs = true, int width = 0);
// A list box exchanging the items' data with the device.
MelixComboBox *comboBox(QWidget *parent, const char *objectName, const char *parameter, int width = 0);
MelixCheckBox *checkBox(QWidget *parent, const char *objectName, const char *parameter);
// An "Enable" toggle button; ownLed: its LED shows its own parameter.
MelixLedToggleButton *enableButton(QWidget *parent, const char *objectName, const char *parameter,
                                   bool ownLed);
PushLabel *pushLabel(QWidget *parent, const char *objectName);
MelixTransparentWidget *container(QWidget *parent, const char *objectName);
QLabel *label(QWidget *parent, const char *objectName = nullptr);
// An expanding spacer followed by the widget.
QHBoxLayout *field(QWidget *widget, const char *objectName = nullptr);
void setEnUs(QWidget *widget);
// Sets the form's window title "Form" and each widget's text (group box
// title, value box's initial and trailing text, label or button text),
// translated in the context.
void translateTexts(QWidget *form, const char *context, const QList<QPair<QWidget *, const char *>> &texts);

} // namespace cavityform

#endif // CAVITYTABS_CAVITYFORMWIDGETS_H
