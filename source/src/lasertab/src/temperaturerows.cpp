/*
 * Provides the first three rows of a temperature box for derived classes, which reach both methods
 * as protected members. A derived class calls setupTemperatureRows first, may add its own rows
 * from row 3 on, and then calls retranslateTemperatureRows with its translation context. Neither
 * method calls the other, so leaving out the second call leaves the rows without texts and units.
 */
#include "temperaturerows.h"

#include "formwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

using namespace formwidgets;

namespace Ui {

void TemperatureRows::setupTemperatureRows(QGroupBox *box)
{
    formLayout = formwidgets::formLayout(box, "formLayout");

    _EnableToggleButton = ledButton(box, "_EnableToggleButton", ":enabled", 0);
    formLayout->setLayout(0, QFormLayout::FieldRole, field(_EnableToggleButton));

    setTempLabel = label(box, nullptr);
    _SetTempDoubleSpinBox = spinBox(box, "_SetTempDoubleSpinBox", ":temp-set", 3, true);
    _SetTempDoubleSpinBox->setRange(-99, 99);
    formLayout->setWidget(1, QFormLayout::LabelRole, setTempLabel);
    formLayout->setLayout(1, QFormLayout::FieldRole, field(_SetTempDoubleSpinBox));

    actualTempLabel = label(box, nullptr);
    // Despite its name this is a value label, not a spin box, which is why its unit is set through
    // textAfterValue instead of a suffix.
    _ActualTempDoubleSpinBox = valueLabel(box, "_ActualTempDoubleSpinBox", ":temp-act", 3, true);
    _ActualTempDoubleSpinBox->setMaxLength(32000);
    formLayout->setWidget(2, QFormLayout::LabelRole, actualTempLabel);
    formLayout->setLayout(2, QFormLayout::FieldRole, field(_ActualTempDoubleSpinBox));
}

void TemperatureRows::retranslateTemperatureRows(const char *context)
{
    const auto tr = [context](const char *text) { return QCoreApplication::translate(context, text); };
    _EnableToggleButton->setText(tr("Enable"));
    setTempLabel->setText(tr("Set Temperature"));
    // translate reads the source text as UTF-8, so the degree sign needs a build whose execution
    // character set is UTF-8.
    _SetTempDoubleSpinBox->setSuffix(tr(" \u00b0C"));
    actualTempLabel->setText(tr("Actual Temperature"));
    _ActualTempDoubleSpinBox->setProperty("textAfterValue", tr(" \u00b0C     "));
    _ActualTempDoubleSpinBox->setText(tr(" \u00b0C     "));
}

} // namespace Ui
