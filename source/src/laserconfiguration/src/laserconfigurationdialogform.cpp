/*
 * Builds the widgets and layouts of the laser head configuration dialog and records them in the
 * form's fields. setupUi works from top to bottom, with small helpers making the spin boxes,
 * labels and sections, and the order in which items enter _MainLayout is their order on screen.
 * Each input widget carries the name of its laser parameter in the "ParameterName" property; no
 * value is read or written here, as the dialog completes the names and binds the widgets later.
 * All sections and spacers are created whatever the laser model, and the dialog then hides or
 * removes those it does not need.
 */
#include "laserconfigurationdialogform.h"

#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

namespace {

// Gives the helpers and setupUi a translation function, since the form class is no QObject and has
// no tr() of its own. The context string is part of the lookup key: if it changes, existing
// translations are no longer found and the source text is shown.
QString tr(const char *text)
{
    return QCoreApplication::translate("LaserConfigurationDialog", text);
}

// Spin boxes that keep the toolkit's 5 decimals pass this.
constexpr int toolkitDecimals = -1;

// Makes a bound number field. The parameter name is relative to the laser head, such as
// ":dl:cc:current-set", and is plain text to the compiler, so a misspelt name shows up no earlier
// than at run time. The range limits what the user can enter, in the unit the suffix shows.
MelixDoubleSpinBox *spinBox(QWidget *parent, const char *objectName, const char *parameter,
                            double minimum, double maximum, int decimals, const char *suffix)
{
    // The marker -1 is replaced before it reaches the constructor: toolkitDecimals gives
    // DefaultDecimals, while 3, as for voltages and temperatures, is passed on unchanged.
    auto *box = new MelixDoubleSpinBox(
        parent, false, decimals != toolkitDecimals ? decimals : MelixDoubleSpinBox::DefaultDecimals, minimum,
        maximum);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setProperty("ParameterName", QString::fromLatin1(parameter));
    // The suffix is decoded as UTF-8 because " °C" is not ASCII; read as Latin-1, the two bytes of
    // the degree sign would show as two characters. The object and parameter names are pure ASCII,
    // so Latin-1 does for them.
    box->setSuffix(QString::fromUtf8(suffix));
    return box;
}

// Leaves the check box without a caption, because the label in the left column of its row names
// the setting. A caller that wants one, as the polarity row does, sets it afterwards.
MelixCheckBox *checkBox(QWidget *parent, const char *objectName, const char *parameter)
{
    auto *box = new MelixCheckBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setProperty("ParameterName", QString::fromLatin1(parameter));
    return box;
}

// A row label: rich text holding the plain text.
QLabel *rowLabel(QWidget *parent, const char *objectName, const char *text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::RichText);
    // Escaping comes after translation, so a translated text with "<" or "&" is shown literally
    // instead of being read as markup: "a<b" goes in as "a&lt;b".
    label->setText(QStringLiteral("<html><head/><body><p>%1</p></body></html>")
                       .arg(tr(text).toHtmlEscaped()));
    return label;
}

// A section title: 12 pt bold rich text.
QLabel *titleLabel(QWidget *parent, const char *objectName, const char *text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<html><head/><body><p><span style=\" font-size:12pt; "
                                  "font-weight:600;\">%1</span></p></body></html>")
                       .arg(tr(text).toHtmlEscaped()));
    return label;
}

// A section: a container whose form layout holds the rows.
QWidget *section(QWidget *parent, const char *objectName, const char *layoutName,
                 QFormLayout **layout)
{
    // The parent owns the section, but the caller still has to add it to _MainLayout to give it a
    // place. The form layout goes back through the out parameter, so that setupUi can keep it in a
    // field and add the rows.
    auto *widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(objectName));
    // Constructing the layout with the widget installs it there, and the widget then owns it.
    auto *form = new QFormLayout(widget);
    form->setObjectName(QString::fromLatin1(layoutName));
    // Set explicitly because the default growth policy and label alignment depend on the platform
    // style.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setHorizontalSpacing(5);
    form->setVerticalSpacing(3);
    // Without margins the rows of all sections line up with each other and with the header, and
    // the distance between groups is left to the spacers.
    form->setContentsMargins(0, 0, 0, 0);
    *layout = form;
    return widget;
}

// Makes a new item for each call, since a layout takes ownership of the item it is given and one
// item cannot sit in two places. The Fixed vertical policy holds the height at 10 pixels even when
// the dialog is made taller.
QSpacerItem *groupSpacer()
{
    return new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

// The current-clip field: the editable clip above the read-only tuning clip,
// of which the section's clip handler shows one at a time.
QWidget *clipContainer(QWidget *parent, const char *objectName, MelixDoubleSpinBox *clip,
                       MelixDoubleSpinBox *tuning)
{
    // A form row has a single field cell, so the two boxes share a container that fills it. With
    // no margins and no spacing, whichever box is visible sits where an ordinary field would, and
    // swapping them leaves the row in place.
    auto *container = new QWidget(parent);
    container->setObjectName(QString::fromLatin1(objectName));
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Both boxes were created as children of the section; from here on the container owns them and
    // they show and hide with it.
    clip->setParent(container);
    tuning->setParent(container);
    // A read-only spin box cannot be stepped either, so the arrow buttons would have no use and
    // are removed.
    tuning->setReadOnly(true);
    tuning->setButtonSymbols(QAbstractSpinBox::NoButtons);
    layout->addWidget(clip);
    layout->addWidget(tuning);
    return container;
}

// One "Set Temperature (Tset)" section (SHG and FHG crystals and cavities).
QWidget *temperatureSection(QWidget *parent, const char *objectName, const char *layoutName,
                            QFormLayout **layout, const char *titleName, const char *title,
                            QLabel **titleOut, const char *labelName, QLabel **labelOut,
                            const char *spinBoxName, const char *parameter,
                            MelixDoubleSpinBox **spinBoxOut)
{
    // Has to run first, because it fills *layout, which the rows below are added to. The title,
    // label and spin box go back through pointers to the form's fields, so one call sets up a
    // whole group of members.
    QWidget *widget = section(parent, objectName, layoutName, layout);
    *titleOut = titleLabel(widget, titleName, title);
    (*layout)->addRow(*titleOut);
    *labelOut = rowLabel(widget, labelName, "Set Temperature (Tset)");
    *spinBoxOut = spinBox(widget, spinBoxName, parameter, -99, 99, 3, " °C");
    (*layout)->addRow(*labelOut, *spinBoxOut);
    return widget;
}

} // namespace

// Runs once on a dialog that has no layout yet, and before any other use of the form, whose fields
// are null until then. The dialog's layout holds a row with the column of sections and a
// stretching spacer, and below that the button box.
void LaserConfigurationDialog::setupUi(QDialog *dialog)
{
    // A name the caller has already given the dialog is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("LaserConfigurationDialog"));
    dialog->setWindowTitle(tr("Laser Head Configuration"));

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Created without a parent; addLayout below makes it, and likewise _MainLayout, part of the
    // outer layout, which then owns it.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    _MainLayout = new QVBoxLayout();
    _MainLayout->setObjectName(QStringLiteral("_MainLayout"));
    horizontalLayout->addLayout(_MainLayout);
    // Takes up surplus width, so that a wider dialog leaves the sections at the left instead of
    // stretching them.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    verticalLayout->addLayout(horizontalLayout);

    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    // The box starts out empty; the dialog adds its own Save button after setupUi returns.
    buttonBox->setStandardButtons(QDialogButtonBox::NoButton);
    verticalLayout->addWidget(buttonBox);

    // The header: an empty first line, then two lines of instructions. The
    // default sans-serif face stands in for the named face, which Linux
    // systems do not ship.
    labelHeader = new QLabel(dialog);
    labelHeader->setObjectName(QStringLiteral("labelHeader"));
    // Starts from a copy of the label's font, so attributes not set below keep their inherited
    // values.
    QFont headerFont = labelHeader->font();
    headerFont.setFamily(QStringLiteral("Sans Serif"));
    // The hint steers font matching to another sans-serif face if the family is not found.
    headerFont.setStyleHint(QFont::SansSerif);
    headerFont.setPointSize(11);
    labelHeader->setFont(headerFont);
    labelHeader->setTextFormat(Qt::RichText);
    // The two-argument arg() replaces both markers in one pass, so a "%2" inside the first
    // translated line would stay as it is. Two chained calls would replace it with the second
    // line.
    labelHeader->setText(QStringLiteral("<html><head/><body><p><br/>%1<br/>%2</p></body></html>")
                             .arg(tr("Please fill in the following fields. Information can be")
                                      .toHtmlEscaped(),
                                  tr("retrieved from the data sheet of the laser.").toHtmlEscaped()));
    _MainLayout->addWidget(labelHeader);

    // ---- master ----
    _MasterConfigWidget =
        section(dialog, "_MasterConfigWidget", "masterFormLayout", &masterFormLayout);
    dl_cc_title_label = titleLabel(_MasterConfigWidget, "dl_cc_title_label", "CC - Master");
    // addRow with a single widget lets it span both columns, which is how every title is placed.
    masterFormLayout->addRow(dl_cc_title_label);
    dl_current_clip_label =
        rowLabel(_MasterConfigWidget, "dl_current_clip_label", "Maximum Current (Imax)");
    dl_current_clip_spinbox = spinBox(_MasterConfigWidget, "dl_current_clip_spinbox",
                                      ":dl:cc:current-clip", 0, 99999, toolkitDecimals, " mA");
    // Shares range, decimals and unit with the editable clip, so both boxes present a current in
    // the same form.
    dl_current_clip_tuning_spinbox =
        spinBox(_MasterConfigWidget, "dl_current_clip_tuning_spinbox", ":dl:cc:current-clip-tuning",
                0, 99999, toolkitDecimals, " mA");
    dl_current_clip_container = clipContainer(_MasterConfigWidget, "dl_current_clip_container",
                                              dl_current_clip_spinbox,
                                              dl_current_clip_tuning_spinbox);
    masterFormLayout->addRow(dl_current_clip_label, dl_current_clip_container);
    dl_use_current_clip_tuning_label = rowLabel(
        _MasterConfigWidget, "dl_use_current_clip_tuning_label", "Use Tuning Clip");
    // The dialog passes this check box and its label to the master clip handler together with the
    // two clip boxes, so the four belong together and a change to one affects the handler's setup.
    dl_use_current_clip_tuning_checkbox =
        checkBox(_MasterConfigWidget, "dl_use_current_clip_tuning_checkbox",
                 ":dl:cc:use-current-clip-tuning");
    masterFormLayout->addRow(dl_use_current_clip_tuning_label,
                             dl_use_current_clip_tuning_checkbox);
    dl_current_set_label =
        rowLabel(_MasterConfigWidget, "dl_current_set_label", "Set Current (Iset)");
    dl_current_set_spinbox = spinBox(_MasterConfigWidget, "dl_current_set_spinbox",
                                     ":dl:cc:current-set", 0, 99999, toolkitDecimals, " mA");
    masterFormLayout->addRow(dl_current_set_label, dl_current_set_spinbox);
    dl_voltage_clip_label =
        rowLabel(_MasterConfigWidget, "dl_voltage_clip_label", "Maximum Voltage (Umax)");
    dl_voltage_clip_spinbox = spinBox(_MasterConfigWidget, "dl_voltage_clip_spinbox",
                                      ":dl:cc:voltage-clip", 0, 999, 3, " V");
    masterFormLayout->addRow(dl_voltage_clip_label, dl_voltage_clip_spinbox);
    // Built by hand as a plain-text label, so the translated text needs no escaping, unlike the
    // rich text from rowLabel.
    dl_polarity_label = new QLabel(_MasterConfigWidget);
    dl_polarity_label->setObjectName(QStringLiteral("dl_polarity_label"));
    dl_polarity_label->setTextFormat(Qt::PlainText);
    dl_polarity_label->setText(tr("Polarity"));
    dl_positive_polarity_checkbox = checkBox(_MasterConfigWidget, "dl_positive_polarity_checkbox",
                                             ":dl:cc:positive-polarity");
    // This box has a caption as well as a row label, because the label names the property and the
    // caption says which state the tick stands for.
    dl_positive_polarity_checkbox->setText(tr("Positive Polarity"));
    masterFormLayout->addRow(dl_polarity_label, dl_positive_polarity_checkbox);
    dl_tc_spacer = groupSpacer();
    // addRow has no form for spacers, so the item is set at index rowCount(), one past the last
    // row, which makes the layout append a row. Six rows exist here (title, clip, tuning switch,
    // current, voltage, polarity), so the spacer becomes row 6 and the next title row 7.
    masterFormLayout->setItem(masterFormLayout->rowCount(), QFormLayout::SpanningRole,
                              dl_tc_spacer);
    dl_tc_title_label = titleLabel(_MasterConfigWidget, "dl_tc_title_label", "TC - Master");
    masterFormLayout->addRow(dl_tc_title_label);
    dl_temp_set_label =
        rowLabel(_MasterConfigWidget, "dl_temp_set_label", "Set Temperature (Tset)");
    dl_temp_set_spinbox = spinBox(_MasterConfigWidget, "dl_temp_set_spinbox", ":dl:tc:temp-set",
                                  -99, 99, 3, " °C");
    masterFormLayout->addRow(dl_temp_set_label, dl_temp_set_spinbox);
    _MainLayout->addWidget(_MasterConfigWidget);

    // Kept in a field because the dialog may later take this spacer out and delete it, depending
    // on the stages the laser has. dl_tc_spacer, in contrast, lies inside the section and
    // disappears with it.
    spacerAfterMaster = groupSpacer();
    _MainLayout->addItem(spacerAfterMaster);

    // ---- amplifier ----
    _AmplifierConfigWidget =
        section(dialog, "_AmplifierConfigWidget", "amplifierFormLayout", &amplifierFormLayout);
    // Follows the master section row by row with ":amp:" names, but without a polarity row.
    amp_cc_title_label =
        titleLabel(_AmplifierConfigWidget, "amp_cc_title_label", "CC - Amplifier");
    amplifierFormLayout->addRow(amp_cc_title_label);
    amp_current_clip_label =
        rowLabel(_AmplifierConfigWidget, "amp_current_clip_label", "Maximum Current (Imax)");
    amp_current_clip_spinbox = spinBox(_AmplifierConfigWidget, "amp_current_clip_spinbox",
                                       ":amp:cc:current-clip", 0, 99999, toolkitDecimals, " mA");
    amp_current_clip_tuning_spinbox = spinBox(
        _AmplifierConfigWidget, "amp_current_clip_tuning_spinbox", ":amp:cc:current-clip-tuning",
        0, 99999, toolkitDecimals, " mA");
    // Same arrangement as for the master, with a clip handler of its own in the dialog, so the two
    // sections switch their clip boxes independently.
    amp_current_clip_container = clipContainer(_AmplifierConfigWidget,
                                               "amp_current_clip_container",
                                               amp_current_clip_spinbox,
                                               amp_current_clip_tuning_spinbox);
    amplifierFormLayout->addRow(amp_current_clip_label, amp_current_clip_container);
    amp_use_current_clip_tuning_label = rowLabel(
        _AmplifierConfigWidget, "amp_use_current_clip_tuning_label", "Use Tuning Clip");
    amp_use_current_clip_tuning_checkbox =
        checkBox(_AmplifierConfigWidget, "amp_use_current_clip_tuning_checkbox",
                 ":amp:cc:use-current-clip-tuning");
    amplifierFormLayout->addRow(amp_use_current_clip_tuning_label,
                                amp_use_current_clip_tuning_checkbox);
    amp_current_set_label =
        rowLabel(_AmplifierConfigWidget, "amp_current_set_label", "Set Current (Iset)");
    amp_current_set_spinbox = spinBox(_AmplifierConfigWidget, "amp_current_set_spinbox",
                                      ":amp:cc:current-set", 0, 99999, toolkitDecimals, " mA");
    amplifierFormLayout->addRow(amp_current_set_label, amp_current_set_spinbox);
    amp_voltage_clip_label =
        rowLabel(_AmplifierConfigWidget, "amp_voltage_clip_label", "Maximum Voltage (Umax)");
    amp_voltage_clip_spinbox = spinBox(_AmplifierConfigWidget, "amp_voltage_clip_spinbox",
                                       ":amp:cc:voltage-clip", 0, 999, 3, " V");
    amplifierFormLayout->addRow(amp_voltage_clip_label, amp_voltage_clip_spinbox);
    amp_tc_spacer = groupSpacer();
    // Five rows come before it here, as there is no polarity row, so the spacer becomes row 5.
    // Using rowCount() keeps this right when rows are added or removed above.
    amplifierFormLayout->setItem(amplifierFormLayout->rowCount(), QFormLayout::SpanningRole,
                                 amp_tc_spacer);
    amp_tc_title_label =
        titleLabel(_AmplifierConfigWidget, "amp_tc_title_label", "TC - Amplifier");
    amplifierFormLayout->addRow(amp_tc_title_label);
    amp_temp_set_label =
        rowLabel(_AmplifierConfigWidget, "amp_temp_set_label", "Set Temperature (Tset)");
    amp_temp_set_spinbox = spinBox(_AmplifierConfigWidget, "amp_temp_set_spinbox",
                                   ":amp:tc:temp-set", -99, 99, 3, " °C");
    amplifierFormLayout->addRow(amp_temp_set_label, amp_temp_set_spinbox);
    _MainLayout->addWidget(_AmplifierConfigWidget);

    // ---- fiber amplifier (no spacer before it) ----
    _FiberAmplifierConfigWidget = section(dialog, "_FiberAmplifierConfigWidget",
                                          "fiberAmplifierFormLayout", &fiberAmplifierFormLayout);
    // A shorter section than the other two current sections: clip and set current, with no tuning
    // clip, voltage or temperature rows.
    fa_cc_title_label =
        titleLabel(_FiberAmplifierConfigWidget, "fa_cc_title_label", "CC - Fiber Amplifier");
    fiberAmplifierFormLayout->addRow(fa_cc_title_label);
    fa_current_clip_label =
        rowLabel(_FiberAmplifierConfigWidget, "fa_current_clip_label", "Maximum Current (Imax)");
    // Passes 5 decimals itself, so a change of the toolkit's default would affect the set-current
    // box below but not this one. With no tuning clip to swap in, the box goes straight into the
    // row without a container.
    fa_current_clip_spinbox = spinBox(_FiberAmplifierConfigWidget, "fa_current_clip_spinbox",
                                      ":fiber-amp:cc:current-clip", 0, 99999, 5, " mA");
    fiberAmplifierFormLayout->addRow(fa_current_clip_label, fa_current_clip_spinbox);
    fa_current_set_label =
        rowLabel(_FiberAmplifierConfigWidget, "fa_current_set_label", "Set Current (Iset)");
    fa_current_set_spinbox = spinBox(_FiberAmplifierConfigWidget, "fa_current_set_spinbox",
                                     ":fiber-amp:cc:current-set", 0, 99999, toolkitDecimals, " mA");
    fiberAmplifierFormLayout->addRow(fa_current_set_label, fa_current_set_spinbox);
    _MainLayout->addWidget(_FiberAmplifierConfigWidget);

    // Stands between the amplifier sections and the SHG crystal; the amplifier and the fiber
    // amplifier share this one spacer.
    spacerAfterFiberAmplifier = groupSpacer();
    _MainLayout->addItem(spacerAfterFiberAmplifier);

    // ---- nonlinear stages ----
    _ShgConfigWidget = temperatureSection(
        dialog, "_ShgConfigWidget", "shgFormLayout", &shgFormLayout, "shg_tc_title_label",
        "TC - SHG Crystal", &shg_tc_title_label, "shg_temp_set_label", &shg_temp_set_label,
        "shg_temp_set_spinbox", ":nlo:shg:tc:temp-set", &shg_temp_set_spinbox);
    // Placed in the column by a separate call, since temperatureSection creates the section
    // without adding it to _MainLayout.
    _MainLayout->addWidget(_ShgConfigWidget);

    spacerAfterShg = groupSpacer();
    _MainLayout->addItem(spacerAfterShg);

    // Differs from the crystal section in the "cavity-tc" part of the parameter name where the
    // crystal has "tc". The section looks the same apart from its title, so mixing up the two
    // names would bind the wrong temperature without any visible sign.
    _ShgCavityConfigWidget = temperatureSection(
        dialog, "_ShgCavityConfigWidget", "shgCavityFormLayout", &shgCavityFormLayout,
        "shg_cavity_tc_title_label", "TC - SHG Cavity", &shg_cavity_tc_title_label,
        "shg_cavity_temp_set_label", &shg_cavity_temp_set_label, "shg_cavity_temp_set_spinbox",
        ":nlo:shg:cavity-tc:temp-set", &shg_cavity_temp_set_spinbox);
    _MainLayout->addWidget(_ShgCavityConfigWidget);

    spacerAfterShgCavity = groupSpacer();
    _MainLayout->addItem(spacerAfterShgCavity);

    // Comes after the SHG cavity, so the spacer just added lies between the SHG group as a whole
    // and the FHG crystal.
    _FhgConfigWidget = temperatureSection(
        dialog, "_FhgConfigWidget", "fhgFormLayout", &fhgFormLayout, "fhg_tc_title_label",
        "TC - FHG Crystal", &fhg_tc_title_label, "fhg_temp_set_label", &fhg_temp_set_label,
        "fhg_temp_set_spinbox", ":nlo:fhg:tc:temp-set", &fhg_temp_set_spinbox);
    _MainLayout->addWidget(_FhgConfigWidget);

    spacerAfterFhg = groupSpacer();
    _MainLayout->addItem(spacerAfterFhg);

    _FhgCavityConfigWidget = temperatureSection(
        dialog, "_FhgCavityConfigWidget", "fhgCavityFormLayout", &fhgCavityFormLayout,
        "fhg_cavity_tc_title_label", "TC - FHG Cavity", &fhg_cavity_tc_title_label,
        "fhg_cavity_temp_set_label", &fhg_cavity_temp_set_label, "fhg_cavity_temp_set_spinbox",
        ":nlo:fhg:cavity-tc:temp-set", &fhg_cavity_temp_set_spinbox);
    fhg_cavity_temp_set_spinbox->setEnabled(true);
    _MainLayout->addWidget(_FhgCavityConfigWidget);

    // Has to stay the last item of the column. Being the one item here that expands vertically by
    // policy, it keeps the 10-pixel gaps and the sections together at the top, also when the
    // dialog has hidden several of them.
    verticalSpacerEnd = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    _MainLayout->addItem(verticalSpacerEnd);
}

} // namespace Ui
