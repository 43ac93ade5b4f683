/*
 * Builds the OPO tab's widgets in code and binds them to device names through properties. setupUi
 * first defines small local helpers for boxes, rows and fields, then uses them to fill six group
 * boxes, stacks these in one column and finally calls retranslateUi. Visible texts are not
 * translated where a widget is made: the helpers collect widget and source text in m_texts, and
 * retranslateUi passes that list on. Both variants' boxes are built here, and choosing between
 * them is left to the caller.
 */
#include "opo.h"

#include "cavityformwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixspinbox.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace cavityform;

namespace Ui {

// Meant to run once per object: m_texts grows with every call, and the box pointers would be
// overwritten.
void Opo::setupUi(QWidget *form)
{
    // A name the caller has already set is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("Opo"));
    // Keeps the pointer, not a copy of the text, so only strings that outlive the form, such as
    // literals, may be passed.
    auto remember = [this](QWidget *widget, const char *text) { m_texts.append({widget, text}); };
    auto box = [&](const char *objectName, const char *title) {
        auto *group = new QGroupBox(form);
        group->setObjectName(QString::fromLatin1(objectName));
        remember(group, title);
        // Constructing the layout with the group installs it there, which is what rows relies on.
        new QFormLayout(group);
        return group;
    };
    // The unchecked cast holds for groups made by box, since those carry a QFormLayout.
    auto rows = [](QGroupBox *group) { return static_cast<QFormLayout *>(group->layout()); };
    // A labelled row; no text: the field alone.
    auto row = [&](QGroupBox *group, const char *text, QWidget *widget) {
        QFormLayout *layout = rows(group);
        // rowCount, read before anything is added, is the index of the next free row. In an empty
        // box it is 0, so label and field both go to row 0, and the next call gets 1.
        const int at = layout->rowCount();
        if (text) {
            QLabel *rowLabel = label(group);
            remember(rowLabel, text);
            layout->setWidget(at, QFormLayout::LabelRole, rowLabel);
        }
        layout->setLayout(at, QFormLayout::FieldRole, field(widget));
    };
    // The button carries its own text, so its row gets no label on the left.
    auto enable = [&](QGroupBox *group, const char *objectName, const char *parameter) {
        MelixLedToggleButton *button = enableButton(group, objectName, parameter, true);
        button->setProperty("labelText", QStringLiteral("Enable"));
        button->setProperty("LedDistanceToPadding", 0u);
        remember(button, "Enable");
        row(group, nullptr, button);
    };
    auto temperature = [&](QGroupBox *group, const char *objectName, const char *parameter) {
        MelixDoubleSpinBox *spin = spinBox(group, objectName, parameter, " °C", 3, false);
        // Replaces the range for temperatures, which may be negative. Qt's own default for a
        // double spin box is 0 to 99.99 and would clamp such values.
        spin->setRange(-999, 999);
        return spin;
    };
    // A value read-out; initialText: the unit text shows before the first value.
    auto value = [&](QGroupBox *group, const char *objectName, const char *parameter, const char *after,
                     int precision, bool initialText) {
        auto *read = new MelixBoxLabel(group);
        read->setObjectName(QString::fromLatin1(objectName));
        read->setProperty("ParameterName", QString::fromLatin1(parameter));
        read->setProperty("FloatPrecision", precision);
        // The unit text is read as UTF-8 because the degree sign takes two bytes there; fromLatin1
        // would turn it into two characters.
        read->setProperty("textAfterValue", QString::fromUtf8(after));
        if (initialText)
            read->setText(QString::fromUtf8(after));
        read->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return read;
    };
    // The trailing spaces are part of the unit text. As the read-outs are right-aligned, they hold
    // number and unit off the right edge.
    const char *const celsius = " °C     ";
    const char *const milliwatt = " mW     ";

    _TcCrystalGroupBox = box("_TcCrystalGroupBox", "TC - Crystal");
    enable(_TcCrystalGroupBox, "melix_led_toggle_button_9", "laser1:nlo:opo:crystal:tc:enabled");
    row(_TcCrystalGroupBox, "Set Temperature",
        temperature(_TcCrystalGroupBox, "melix_double_spinbox_32", "laser1:nlo:opo:crystal:tc:temp-set"));
    row(_TcCrystalGroupBox, "Actual Temperature",
        value(_TcCrystalGroupBox, "melix_box_label", "laser1:nlo:opo:crystal:tc:temp-act", celsius, 3, true));

    _TcCavityGroupBox = box("_TcCavityGroupBox", "TC - Cavity");
    enable(_TcCavityGroupBox, "melix_led_toggle_button_10", "laser1:nlo:opo:cavity:tc:enabled");
    row(_TcCavityGroupBox, "Set Temperature",
        temperature(_TcCavityGroupBox, "melix_double_spinbox_33", "laser1:nlo:opo:cavity:tc:temp-set"));
    row(_TcCavityGroupBox, "Actual Temperature",
        value(_TcCavityGroupBox, "melix_box_label_2", "laser1:nlo:opo:cavity:tc:temp-act", celsius, 3, true));

    wavelength_control_opo = box("wavelength_control_opo", "Wavelength Control");
    row(wavelength_control_opo, "Motor Position",
        spinBox(wavelength_control_opo, "melix_double_spinbox_35", "laser1:nlo:opo:cavity:motor:position-set", " mm",
                6, false));
    // The etalon position is a whole number, so it gets a MelixSpinBox, made directly because the
    // helpers here cover decimal boxes only.
    auto *etalon = new MelixSpinBox(wavelength_control_opo, false);
    etalon->setObjectName(QStringLiteral("melix_spinbox"));
    etalon->setProperty("ParameterName", QStringLiteral("laser1:nlo:servo:etalon:value"));
    row(wavelength_control_opo, "Etalon Servo Position", etalon);
    row(wavelength_control_opo, "OPO Slow PZT Voltage",
        spinBox(wavelength_control_opo, "melix_double_spinbox_34", "laser1:nlo:opo:cavity:slow-pzt-voltage-set", " V",
                6, false));
    // Shows the same device value as "Master Set Temperature" in the other variant's box below.
    row(wavelength_control_opo, "TC Set Temperature",
        spinBox(wavelength_control_opo, "melix_double_spinbox_15", "laser1:dl:tc:temp-set", " °C", 3, true));

    wavelength_control_vantrope = box("wavelength_control_vantrope", "Wavelength Control");
    row(wavelength_control_vantrope, "Master Set Temperature",
        spinBox(wavelength_control_vantrope, "melix_double_spinbox_2", "laser1:dl:tc:temp-set", " °C", 3, false));
    // A second editor for the crystal set temperature, which the TC - Crystal box also offers.
    MelixDoubleSpinBox *crystalSet = spinBox(wavelength_control_vantrope, "melix_double_spinbox",
                                             "laser1:nlo:opo:crystal:tc:temp-set", " °C", 3, false);
    crystalSet->setProperty("MonitoringThreshold", -1.0);
    row(wavelength_control_vantrope, "Crystal Set Temperature", crystalSet);

    system_powers_opo = box("system_powers_opo", "System Powers");
    row(system_powers_opo, "Pump Power",
        value(system_powers_opo, "melix_box_label_3", "laser1:nlo:pd:pump:power", milliwatt, 1, false));
    row(system_powers_opo, "Depleted Pump Power",
        value(system_powers_opo, "melix_box_label_4", "laser1:nlo:pd:pump-dep:power", milliwatt, 1, false));
    row(system_powers_opo, "Signal Power",
        value(system_powers_opo, "melix_box_label_5", "laser1:nlo:pd:sig:power", milliwatt, 1, false));

    system_powers_vantrope = box("system_powers_vantrope", "System Powers");
    row(system_powers_vantrope, "Master Power",
        value(system_powers_vantrope, "melix_box_label_6", "laser1:amp:pd:seed:power", milliwatt, 1, true));
    row(system_powers_vantrope, "Pump Power",
        value(system_powers_vantrope, "melix_box_label_7", "laser1:amp:pd:amp:power", milliwatt, 1, true));

    auto *columns = new QHBoxLayout(form);
    auto *column = new QVBoxLayout();
    // The order of this list is the order of the boxes from top to bottom.
    for (QGroupBox *group : {_TcCrystalGroupBox, _TcCavityGroupBox, wavelength_control_opo, wavelength_control_vantrope,
                             system_powers_opo, system_powers_vantrope})
        column->addWidget(group);
    // This spacer takes the spare height and the one below the spare width, so the boxes stay
    // together at the top left.
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    columns->addLayout(column);
    columns->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Has to come last, when m_texts holds the text of every widget.
    retranslateUi(form);
}

// Can be called again after a language change, because m_texts keeps the source texts rather than
// the translated ones.
void Opo::retranslateUi(QWidget *form)
{
    translateTexts(form, "Opo", m_texts);
}

} // namespace Ui
