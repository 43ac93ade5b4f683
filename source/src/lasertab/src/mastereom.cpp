/*
 * Builds the controls of a voltage box: the switch, the set value and the actual value in rows 0
 * to 2 of the box's form, a push label in row 3 and a container in row 4 whose inner form is
 * handed to setupArcRows. setupUi creates the widgets and ends with retranslateUi, which
 * dereferences them to set their texts, so retranslateUi must not run before setupUi.
 */
#include "mastereom.h"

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

void MasterEom::setupUi(QGroupBox *box)
{
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("MasterEom"));
    // The qualifier is needed: inside the class the member formLayout hides the function of the
    // same name, in spite of the using directive.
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
    setupArcRows(w, rows, ":dl:eom");
    // The spin box is inherited from ArcRows, so its range can be set only once setupArcRows has
    // run.
    arcFactorSpinBox->setRange(-99, 99);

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
    // The unit goes in through a property, and Qt accepts a misspelt property name without a
    // compile error.
    actualVoltageValue->setProperty("textAfterValue", tr(" V     "));
    retranslateArcRows("MasterEom", " V/V");
}

} // namespace Ui
