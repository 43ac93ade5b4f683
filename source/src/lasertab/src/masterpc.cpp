/*
 * Builds a piezo voltage box in two layers: the box's own form holds the switch, the set and
 * actual voltage, a push label and a container, and a second form inside that container takes the
 * less basic rows. setupUi creates both layers from top to bottom and then calls retranslateUi for
 * the titles, labels and units. Until setupUi has run the widget pointers are null, so
 * retranslateUi cannot be called first.
 */
#include "masterpc.h"

#include "formwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

using namespace formwidgets;

namespace Ui {

void MasterPc::setupUi(QGroupBox *box)
{
    // A name the caller has already given the box is kept; only an unnamed box gets the default.
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("MasterPc"));
    formLayout = formwidgets::formLayout(box, "formLayout");

    enableButton = ledButton(box, nullptr, ":dl:pc:enabled", 0);
    formLayout->setLayout(0, QFormLayout::FieldRole, field(enableButton));

    setVoltageLabel = label(box, nullptr);
    setVoltageSpinBox = spinBox(box, nullptr, ":dl:pc:voltage-set", 6, true);
    setVoltageSpinBox->setRange(-9.3, 150);
    formLayout->setWidget(1, QFormLayout::LabelRole, setVoltageLabel);
    formLayout->setLayout(1, QFormLayout::FieldRole, field(setVoltageSpinBox));

    actualVoltageLabel = label(box, nullptr);
    actualVoltageValue = valueLabel(box, nullptr, ":dl:pc:voltage-act", 3, true);
    formLayout->setWidget(2, QFormLayout::LabelRole, actualVoltageLabel);
    formLayout->setLayout(2, QFormLayout::FieldRole, field(actualVoltageValue));

    _PiezoControlExtenderPushLabel = pushLabel(box, "_PiezoControlExtenderPushLabel");
    formLayout->setWidget(3, QFormLayout::SpanningRole, _PiezoControlExtenderPushLabel);

    _PiezoControlExtenderWidget = container(box, "_PiezoControlExtenderWidget");
    formLayout->setWidget(4, QFormLayout::SpanningRole, _PiezoControlExtenderWidget);
    // The rows below are made with the container as their parent, not the box, so hiding the
    // container hides them all with it.
    QWidget *w = _PiezoControlExtenderWidget;
    auto *rows = formwidgets::formLayout(w, "extenderLayout");
    // Without this the inner form would add its own margins and its rows would sit indented within
    // the outer form.
    rows->setContentsMargins(0, 0, 0, 0);

    slewRateEnableLabel = label(w, nullptr);
    slewRateEnableButton = ledButton(w, nullptr, ":dl:pc:output-filter:slew-rate-enabled", 0);
    rows->addRow(slewRateEnableLabel, field(slewRateEnableButton));
    slewRateLabel = label(w, nullptr);
    slewRateSpinBox = spinBox(w, nullptr, ":dl:pc:output-filter:slew-rate", keep, true);
    rows->addRow(slewRateLabel, field(slewRateSpinBox));
    // addRow appends, so the place of this call matters: what setupArcRows adds to the form lands
    // between the slew rate and the pressure compensation.
    setupArcRows(w, rows, ":dl:pc");
    arcFactorSpinBox->setRange(-99, 99);
    pressureCompensationLabel = label(w, nullptr);
    // A single widget without a field spans both columns, which makes this label a heading for the
    // rows after it.
    rows->addRow(pressureCompensationLabel);
    pressureEnabledLabel = label(w, nullptr);
    // The compensation has its own branch directly below ":dl", not below ":dl:pc" like the slew
    // rate, so the two prefixes must not be merged.
    pressureEnableButton = ledButton(w, nullptr, ":dl:pressure-compensation:enabled", 0);
    rows->addRow(pressureEnabledLabel, field(pressureEnableButton));
    airPressureLabel = label(w, nullptr);
    airPressureValue = valueLabel(w, nullptr, ":dl:pressure-compensation:air-pressure", 2, true);
    rows->addRow(airPressureLabel, field(airPressureValue));
    pressureFactorLabel = label(w, nullptr);
    pressureFactorSpinBox = spinBox(w, nullptr, ":dl:pressure-compensation:factor", 3, true);
    // The factor may be negative, and its unit is V/hPa: by that unit, 0.5 stands for 5 V over a
    // pressure change of 10 hPa.
    pressureFactorSpinBox->setRange(-1, 1);
    rows->addRow(pressureFactorLabel, field(pressureFactorSpinBox));
    compensationVoltageLabel = label(w, nullptr);
    compensationVoltageValue = valueLabel(w, nullptr,
                                          ":dl:pressure-compensation:compensation-voltage", 6, true);
    rows->addRow(compensationVoltageLabel, field(compensationVoltageValue));

    retranslateUi(box);
}

void MasterPc::retranslateUi(QGroupBox *box)
{
    // The context must match the one in the translation files; when a text is not found there,
    // translate returns the English source text.
    const auto tr = [](const char *text) { return QCoreApplication::translate("MasterPc", text); };
    box->setTitle(tr("PC - Piezo Control"));
    enableButton->setText(tr("Enable"));
    setVoltageLabel->setText(tr("Set Voltage"));
    setVoltageSpinBox->setSuffix(tr(" V"));
    actualVoltageLabel->setText(tr("Actual Voltage"));
    actualVoltageValue->setProperty("textAfterValue", tr(" V     "));
    slewRateEnableLabel->setText(tr("Slew Rate Enable"));
    slewRateEnableButton->setText(tr("Enable"));
    slewRateLabel->setText(tr("Slew Rate"));
    slewRateSpinBox->setSuffix(tr(" V/s"));
    retranslateArcRows("MasterPc", " V/V");
    pressureCompensationLabel->setText(tr("Pressure Compensation:"));
    pressureEnabledLabel->setText(tr("Enabled"));
    pressureEnableButton->setText(tr("Enable"));
    airPressureLabel->setText(tr("Air Pressure"));
    airPressureValue->setProperty("textAfterValue", tr(" hPa     "));
    pressureFactorLabel->setText(tr("Factor"));
    pressureFactorSpinBox->setSuffix(tr(" V/hPa"));
    compensationVoltageLabel->setText(tr("Compensation Voltage"));
    compensationVoltageValue->setProperty("textAfterValue", tr(" V     "));
}

} // namespace Ui
