/*
 * Lays out an information box for a UV system as label and value rows: status, error text,
 * operation hours, power margin and remaining spots. Widgets are tied to the controller by
 * parameter name alone, and no values pass through this code. setupUi appends the rows in screen
 * order and finishes with retranslateUi, which fills in the texts and may run again later, but not
 * earlier.
 */
#include "uv266info.h"

#include "formwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixtextedit.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

using namespace formwidgets;

namespace {
const int fieldWidth = 150;
} // namespace

namespace Ui {

void Uv266Info::setupUi(QGroupBox *box)
{
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("Uv266Info"));
    // Unqualified, formLayout would mean the member being assigned, not the helper function.
    formLayout = formwidgets::formLayout(box, "formLayout");

    statusLabel = label(box, nullptr);
    statusValue = valueLabel(box, nullptr, "uv:status-txt", keep, false, fieldWidth);
    formLayout->addRow(statusLabel, field(statusValue));
    errorLabel = label(box, nullptr);
    errorText = new MelixTextEdit(box);
    // The other values pass their parameter name to valueLabel; the text edit has no such helper
    // here and carries it as a property, whose name must be spelt exactly so.
    errorText->setProperty("ParameterName", QStringLiteral("uv:error-txt"));
    errorText->setFixedWidth(fieldWidth);
    // Width and height are both limited, so a long message cannot change the size of the box.
    errorText->setMaximumHeight(40);
    // The controller's text is shown as plain text, never as markup.
    errorText->setAcceptRichText(false);
    formLayout->addRow(errorLabel, field(errorText));
    operationHoursPumpLabel = label(box, nullptr);
    operationHoursPumpValue = valueLabel(box, nullptr, "uv:operation-time-pump", 1, false,
                                         fieldWidth);
    formLayout->addRow(operationHoursPumpLabel, field(operationHoursPumpValue));
    operationHoursUvLabel = label(box, nullptr);
    operationHoursUvValue = valueLabel(box, nullptr, "uv:operation-time-uv", 1, false, fieldWidth);
    formLayout->addRow(operationHoursUvLabel, field(operationHoursUvValue));
    pumpPowerMarginLabel = label(box, nullptr);
    pumpPowerMarginValue = valueLabel(box, nullptr, "uv:pump-power-margin", 2, false, fieldWidth);
    formLayout->addRow(pumpPowerMarginLabel, field(pumpPowerMarginValue));
    remainingSpotsLabel = label(box, nullptr);
    remainingSpotsValue = valueLabel(box, nullptr, "uv:remaining-optics-spots", keep, false,
                                     fieldWidth);
    formLayout->addRow(remainingSpotsLabel, field(remainingSpotsValue));

    retranslateUi(box);
}

void Uv266Info::retranslateUi(QGroupBox *box)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("Uv266Info", text); };
    box->setTitle(tr("Info"));
    statusLabel->setText(tr("System Status"));
    errorLabel->setText(tr("Error Text"));
    // Leaves the error box empty, since its content comes from the controller and has no
    // translation.
    errorText->setPlainText(QString());
    operationHoursPumpLabel->setText(tr("Operation Hours Pump"));
    operationHoursPumpValue->setProperty("textAfterValue", tr(" h"));
    operationHoursUvLabel->setText(tr("Operation Hours UV"));
    operationHoursUvValue->setProperty("textAfterValue", tr(" h"));
    // The margin and the remaining spots are shown without a unit; only the two hour values get
    // one.
    pumpPowerMarginLabel->setText(tr("Pump Power Margin"));
    remainingSpotsLabel->setText(tr("Remaining Optics Spots"));
}

} // namespace Ui
