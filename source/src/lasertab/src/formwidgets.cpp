/*
 * Creates the laser tab's widgets and sets the properties that name their device parameters. The
 * widget factories follow one pattern: construct with the parent, which then owns the widget, set
 * the name, then apply the optional arguments that were really given. A number counts as not given
 * when it equals keep, a width when it is 0 or less. The layout helpers arrange the results:
 * formLayout installs itself on a widget, while field returns a loose row that the caller must add
 * to a form.
 */
#include "formwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSpacerItem>

namespace formwidgets {

namespace {

// Converts one byte to one character, so names must stay within Latin-1; a UTF-8 sequence would
// turn into several characters.
QString name(const char *text)
{
    return QString::fromLatin1(text);
}

// Pins the number format, so that 1.5 keeps its decimal point on a system whose locale uses a
// comma. A locale set this way is no longer inherited from the parent widget.
void setEnUs(QWidget *widget)
{
    widget->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

} // namespace

MelixLedToggleButton *ledButton(QWidget *parent, const char *objectName, const char *parameter,
                                int ledDistance)
{
    auto *button = new MelixLedToggleButton(parent);
    if (objectName)
        button->setObjectName(name(objectName));
    button->setProperty("ParameterName", name(parameter));
    button->setProperty("AutoLedParameterName", name(parameter));
    button->setProperty("AutoCreateLed", true);
    // The mark is -1 so that a distance of 0 can be asked for. Other negative values must not be
    // passed: the cast to an unsigned type would turn -2 into 4294967294.
    if (ledDistance != keep)
        button->setProperty("LedDistanceToPadding", static_cast<uint>(ledDistance));
    return button;
}

MelixDoubleSpinBox *spinBox(QWidget *parent, const char *objectName, const char *parameter,
                            int decimals, bool enUs, int width)
{
    // The constructor needs a number of decimals, so keep is replaced by the widget's default
    // here, while 0 is passed on and gives whole numbers.
    auto *box = new MelixDoubleSpinBox(parent, false,
                                       decimals != keep ? decimals : MelixDoubleSpinBox::DefaultDecimals);
    if (objectName)
        box->setObjectName(name(objectName));
    box->setProperty("ParameterName", name(parameter));
    if (enUs)
        setEnUs(box);
    if (width > 0)
        box->setFixedWidth(width);
    return box;
}

MelixBoxLabel *valueLabel(QWidget *parent, const char *objectName, const char *parameter,
                          int floatPrecision, bool enUs, int width)
{
    auto *label = new MelixBoxLabel(parent);
    if (objectName)
        label->setObjectName(name(objectName));
    label->setProperty("ParameterName", name(parameter));
    if (floatPrecision != keep)
        label->setProperty("FloatPrecision", floatPrecision);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (enUs)
        setEnUs(label);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

MelixComboBox *comboBox(QWidget *parent, const char *objectName, const char *parameter, int width)
{
    auto *box = new MelixComboBox(parent);
    if (objectName)
        box->setObjectName(name(objectName));
    box->setProperty("ParameterName", name(parameter));
    // Both directions have to agree. Since user data is exchanged instead of positions, the caller
    // must give the items user data and may reorder them freely.
    box->setProperty("SendIndexNotUserData", false);
    box->setProperty("ReceiveIndexNotUserData", false);
    if (width > 0)
        box->setFixedWidth(width);
    return box;
}

MelixCheckBox *checkBox(QWidget *parent, const char *objectName, const char *parameter)
{
    auto *box = new MelixCheckBox(parent);
    if (objectName)
        box->setObjectName(name(objectName));
    box->setProperty("ParameterName", name(parameter));
    return box;
}

PushLabel *pushLabel(QWidget *parent, const char *objectName)
{
    auto *label = new PushLabel(parent, true);
    label->setObjectName(name(objectName));
    return label;
}

MelixTransparentWidget *container(QWidget *parent, const char *objectName)
{
    auto *widget = new MelixTransparentWidget(parent);
    widget->setObjectName(name(objectName));
    return widget;
}

QLabel *label(QWidget *parent, const char *objectName)
{
    auto *label = new QLabel(parent);
    if (objectName)
        label->setObjectName(name(objectName));
    return label;
}

QHBoxLayout *field(QWidget *first, QWidget *second)
{
    // Has no parent until a form's addRow takes ownership. The widgets are not reparented here, so
    // they should already be children of the widget that carries the form.
    auto *layout = new QHBoxLayout();
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(first);
    if (second)
        layout->addWidget(second);
    return layout;
}

QFormLayout *formLayout(QWidget *widget, const char *objectName)
{
    // Passing the widget installs the layout on it. A widget holds one layout, so this must be
    // called once per widget.
    auto *layout = new QFormLayout(widget);
    layout->setObjectName(name(objectName));
    return layout;
}

} // namespace formwidgets
