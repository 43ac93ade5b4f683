/*
 * Creates the form widgets of the cavity tabs with shared settings. No device parameter is
 * connected here: its name is left in the widget's ParameterName property for a later binding of
 * the finished tree. The caller places the returned widgets in layouts, and translateTexts() sets
 * the visible texts in a separate step.
 */
#include "cavityformwidgets.h"

#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

#include <MelixWidgets/melixboxlabel.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSpacerItem>

namespace cavityform {

namespace {

// A null name leaves the object unnamed, so callers can omit names they do not need.
void name(QObject *object, const char *objectName)
{
    if (objectName)
        object->setObjectName(QString::fromLatin1(objectName));
}

} // namespace

// Fixes the decimal point and digit grouping whatever the system's locale is.
void setEnUs(QWidget *widget)
{
    widget->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

MelixDoubleSpinBox *spinBox(QWidget *parent, const char *objectName, const char *parameter,
                            const char *suffix, int decimals, bool enUs, int width)
{
    // The value keep is a marker, not a count: it selects the spin box's own default decimals.
    auto *box = new MelixDoubleSpinBox(parent, false,
                                       decimals != keep ? decimals : MelixDoubleSpinBox::DefaultDecimals);
    name(box, objectName);
    box->setProperty("ParameterName", QString::fromLatin1(parameter));
    // The suffix is read as UTF-8, unlike the names, so that units with characters such as µ or °
    // survive.
    if (suffix)
        box->setSuffix(QString::fromUtf8(suffix));
    if (enUs)
        setEnUs(box);
    // Equal minimum and maximum fix the width; zero or less leaves it to the layout.
    if (width > 0) {
        box->setMinimumWidth(width);
        box->setMaximumWidth(width);
    }
    return box;
}

MelixComboBox *comboBox(QWidget *parent, const char *objectName, const char *parameter, int width)
{
    auto *box = new MelixComboBox(parent);
    name(box, objectName);
    box->setProperty("ParameterName", QString::fromLatin1(parameter));
    box->setProperty("SendIndexNotUserData", false);
    box->setProperty("ReceiveIndexNotUserData", false);
    if (width > 0) {
        box->setMinimumWidth(width);
        box->setMaximumWidth(width);
    }
    return box;
}

MelixCheckBox *checkBox(QWidget *parent, const char *objectName, const char *parameter)
{
    auto *box = new MelixCheckBox(parent);
    name(box, objectName);
    box->setProperty("ParameterName", QString::fromLatin1(parameter));
    return box;
}

MelixLedToggleButton *enableButton(QWidget *parent, const char *objectName, const char *parameter,
                                   bool ownLed)
{
    auto *button = new MelixLedToggleButton(parent);
    name(button, objectName);
    if (parameter)
        button->setProperty("ParameterName", QString::fromLatin1(parameter));
    button->setProperty("AutoCreateLed", ownLed);
    // The LED gets the same parameter as the button; without a parameter name this property stays
    // unset.
    if (ownLed && parameter)
        button->setProperty("AutoLedParameterName", QString::fromLatin1(parameter));
    return button;
}

PushLabel *pushLabel(QWidget *parent, const char *objectName)
{
    auto *label = new PushLabel(parent, true);
    name(label, objectName);
    return label;
}

MelixTransparentWidget *container(QWidget *parent, const char *objectName)
{
    auto *widget = new MelixTransparentWidget(parent);
    name(widget, objectName);
    return widget;
}

QLabel *label(QWidget *parent, const char *objectName)
{
    auto *label = new QLabel(parent);
    name(label, objectName);
    return label;
}

// The expanding spacer comes first and so pushes the widget to the right. The returned layout has
// no parent yet, so the caller must add it to one.
QHBoxLayout *field(QWidget *widget, const char *objectName)
{
    auto *layout = new QHBoxLayout();
    name(layout, objectName);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(widget);
    return layout;
}

// Looks up each text in the given translation context; an entry without a translation shows its
// source text. The first matching type decides how the text is set, and null pointers or other
// widget types are skipped silently.
void translateTexts(QWidget *form, const char *context, const QList<QPair<QWidget *, const char *>> &texts)
{
    auto tr = [context](const char *text) { return QCoreApplication::translate(context, text); };
    form->setWindowTitle(tr("Form"));
    for (const auto &entry : texts) {
        QWidget *widget = entry.first;
        const QString text = tr(entry.second);
        if (auto *box = qobject_cast<QGroupBox *>(widget)) {
            box->setTitle(text);
        } else if (auto *boxLabel = qobject_cast<MelixBoxLabel *>(widget)) {
            // Box labels are tested before plain labels because they need textAfterValue as well;
            // setting just the text would leave that property in the previous language.
            boxLabel->setText(text);
            boxLabel->setProperty("textAfterValue", text);
        } else if (auto *rowLabel = qobject_cast<QLabel *>(widget)) {
            rowLabel->setText(text);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            button->setText(text);
        }
    }
}

} // namespace cavityform
