#include "mastereom.h"

#include "formwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcombobox.h>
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

void MasterEom::setupUi(QGroupBox *box)
{
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("MasterEom"));
    formLayout = formwidgets::formLayout(box, "formLayout");

    enableButton = ledButton(box, nullptr, ":dl:eom:enabled", 0);
    formLayout->setLayout(0, QFormLayout::FieldRole, field(enableButton));

    setVoltageLabel = label(box, nullptr);
    setVoltageSpinBox = spinBox(box, nullptr, ":dl:eom:voltage-set", 6, true);
    setVoltageSpinBox->setRange(-9.3, 150);
    formLayout->setWidget(1, QFormLayout::LabelRole, setVoltageLabel);
    formLayout->setLayout(1, QFormLayout::FieldRole, field(setVoltageSpinBox));

    actualVoltageLabel = label(box, nullptr);
    actualVoltageValue = valueLabel(box, nullptr, ":dl:eom:voltage-act", 3, true);
    formLayout->setWidget(2, QFormLayout::LabelRole, actualVoltageLabel);
    formLayout->setLayout(2, QFormLayout::FieldRole, field(actualVoltageValue));

    _EomControlExtenderPushLabel = pushLabel(box, "_EomControlExtenderPushLabel");
    formLayout->setWidget(3, QFormLayout::SpanningRole, _EomControlExtenderPushLabel);

    _EomControlExtenderWidget = container(box, "_EomControlExtenderWidget");
    formLayout->setWidget(4, QFormLayout::SpanningRole, _EomControlExtenderWidget);
    QWidget *w = _EomControlExtenderWidget;
    auto *rows = formwidgets::formLayout(w, "extenderLayout");
    rows->setContentsMargins(0, 0, 0, 0);
    arcLabel = label(w, nullptr);
    arcEnableButton = ledButton(w, nullptr, ":dl:eom:external-input:enabled", 0);
    rows->addRow(arcLabel, field(arcEnableButton));
    arcSignalInputLabel = label(w, nullptr);
    _ArcSignalInputComboBox = comboBox(w, "_ArcSignalInputComboBox", ":dl:eom:external-input:signal");
    rows->addRow(arcSignalInputLabel, field(_ArcSignalInputComboBox));
    arcFactorLabel = label(w, nullptr);
    arcFactorSpinBox = spinBox(w, nullptr, ":dl:eom:external-input:factor", 4, true);
    arcFactorSpinBox->setRange(-99, 99);
    rows->addRow(arcFactorLabel, field(arcFactorSpinBox));

    retranslateUi(box);
}

void MasterEom::retranslateUi(QGroupBox *box)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("MasterEom", text); };
    box->setTitle(tr("EOM"));
    enableButton->setText(tr("Enable"));
    setVoltageLabel->setText(tr("Set Voltage"));
    setVoltageSpinBox->setSuffix(tr(" V"));
    actualVoltageLabel->setText(tr("Actual Voltage"));
    actualVoltageValue->setProperty("textAfterValue", tr(" V     "));
    arcLabel->setText(tr("Analog Remote Control"));
    arcEnableButton->setText(tr("Enable"));
    arcSignalInputLabel->setText(tr("ARC Signal Input"));
    arcFactorLabel->setText(tr("ARC Factor"));
    arcFactorSpinBox->setSuffix(tr(" V/V"));
}

} // namespace Ui
