/*
 * Sets up the box of a pump laser with its switch, set power, actual power and current, error text
 * and power margin. The readings for power, current and margin use spin boxes just as the set
 * power does, and only the error text uses a value label. setupUi gives each parameter its widget
 * and range, then calls retranslateUi for labels and units, which needs those widgets to exist.
 */
#include "uv266pumplaser.h"

#include "formwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

using namespace formwidgets;

namespace {
const int fieldWidth = 150;
} // namespace

namespace Ui {

void Uv266PumpLaser::setupUi(QGroupBox *box)
{
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("Uv266PumpLaser"));
    formLayout = formwidgets::formLayout(box, "formLayout");

    enableButton = ledButton(box, nullptr, ":uv:pump:enabled", 0);
    // The switch carries its own text, so its row has no label and the button stays in the field
    // column.
    formLayout->addRow(QString(), field(enableButton));
    setPowerLabel = label(box, nullptr);
    setPowerSpinBox = spinBox(box, nullptr, ":uv:pump:power-set", 5, true, fieldWidth);
    // The unit is mW, so 1 W is entered as 1000 and the upper limit is just under 10 W.
    setPowerSpinBox->setRange(0, 9999);
    formLayout->addRow(setPowerLabel, field(setPowerSpinBox));
    actualPowerLabel = label(box, nullptr);
    actualPowerSpinBox = spinBox(box, nullptr, ":uv:pump:power-act", 5, true, fieldWidth);
    actualPowerSpinBox->setRange(0, 9999);
    formLayout->addRow(actualPowerLabel, field(actualPowerSpinBox));
    actualCurrentLabel = label(box, nullptr);
    actualCurrentSpinBox = spinBox(box, nullptr, ":uv:pump:current-act", 5, true, fieldWidth);
    // Same numbers as for the power, but this field is in mA, so it reaches just under 10 A.
    actualCurrentSpinBox->setRange(0, 9999);
    formLayout->addRow(actualCurrentLabel, field(actualCurrentSpinBox));
    errorLabel = label(box, nullptr);
    errorValue = valueLabel(box, nullptr, ":uv:pump:error-txt", keep, false, fieldWidth);
    formLayout->addRow(errorLabel, field(errorValue));
    powerMarginLabel = label(box, nullptr);
    powerMarginSpinBox = spinBox(box, nullptr, ":uv:pump:power-margin", 5, true, fieldWidth);
    // A much narrower range than the other fields, and retranslateUi gives this one no unit.
    powerMarginSpinBox->setRange(0, 10);
    formLayout->addRow(powerMarginLabel, field(powerMarginSpinBox));

    retranslateUi(box);
}

void Uv266PumpLaser::retranslateUi(QGroupBox *box)
{
    const auto tr = [](const char *text) {
        // The context string is separate from the class name, so renaming the class alone keeps
        // the existing translations.
        return QCoreApplication::translate("Uv266PumpLaser", text);
    };
    box->setTitle(tr("Pump Laser"));
    enableButton->setText(tr("Enable"));
    setPowerLabel->setText(tr("Set Power"));
    setPowerSpinBox->setSuffix(tr(" mW"));
    actualPowerLabel->setText(tr("Actual Power"));
    actualPowerSpinBox->setSuffix(tr(" mW"));
    actualCurrentLabel->setText(tr("Actual Current"));
    actualCurrentSpinBox->setSuffix(tr(" mA"));
    errorLabel->setText(tr("Error"));
    powerMarginLabel->setText(tr("Power Margin"));
}

} // namespace Ui
