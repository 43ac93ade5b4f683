#ifndef LASERTAB_FORMWIDGETS_H
#define LASERTAB_FORMWIDGETS_H

// Building blocks of the laser tab's forms: the toolkit widgets with their
// binding properties, and the row fields (value widgets at the right end of
// a row behind an expanding spacer).

#include <QString>

class MelixBoxLabel;
class MelixCheckBox;
class MelixComboBox;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class PushLabel;
class QBoxLayout;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace formwidgets {

// Marks for the optional arguments.
constexpr int keep = -1;

// A toggle button with an LED on its own parameter. ledDistance: the
// "LedDistanceToPadding", or keep.
MelixLedToggleButton *ledButton(QWidget *parent, const char *objectName, const char *parameter,
                                int ledDistance = keep);

// A real-valued entry box; decimals, when not keep; the English (United
// States) locale when enUs; a fixed width when width > 0.
MelixDoubleSpinBox *spinBox(QWidget *parent, const char *objectName, const char *parameter,
                            int decimals = keep, bool enUs = false, int width = 0);

// A read-only value field, right-aligned and vertically centred.
MelixBoxLabel *valueLabel(QWidget *parent, const char *objectName, const char *parameter,
                          int floatPrecision = keep, bool enUs = false, int width = 0);

// A list box that exchanges the items' user data with the device.
MelixComboBox *comboBox(QWidget *parent, const char *objectName, const char *parameter,
                        int width = 0);

MelixCheckBox *checkBox(QWidget *parent, const char *objectName, const char *parameter);

// The extender's push label, with arrows.
PushLabel *pushLabel(QWidget *parent, const char *objectName);

MelixTransparentWidget *container(QWidget *parent, const char *objectName);

QLabel *label(QWidget *parent, const char *objectName);

// A row field: an expanding spacer, then the widgets in order.
QHBoxLayout *field(QWidget *first, QWidget *second = nullptr);

// A form layout on the widget, with the given object name.
QFormLayout *formLayout(QWidget *widget, const char *objectName);

} // namespace formwidgets

#endif // LASERTAB_FORMWIDGETS_H
