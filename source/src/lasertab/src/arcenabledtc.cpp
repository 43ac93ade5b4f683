/*
 * Joins the temperature rows, an extender and the analog remote control rows into one box, in that
 * order, as each step uses what the previous one created.
 */
#include "arcenabledtc.h"

#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixtransparentwidget.h>

#include <QCoreApplication>
#include <QGroupBox>

namespace Ui {

void ArcEnabledTc::setupUi(QGroupBox *box)
{
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("ArcEnabledTc"));
    setupTemperatureRows(box);
    QVBoxLayout *sections = setupExtender(box, formLayout, 3);
    _AnalogRemoteControlsWidget = setupArcSection(_ExtenderWidget, sections, "");
    // Possible only after setupArcSection() has created the spin box. The range admits negative
    // factors.
    arcFactorSpinBox->setRange(-9999, 9999);
    retranslateUi(box);
}

void ArcEnabledTc::retranslateUi(QGroupBox *box)
{
    // A placeholder title: a caller's own title must be set after this call.
    box->setTitle(QCoreApplication::translate("ArcEnabledTc", "<ArcEnabledTc>"));
    retranslateTemperatureRows("ArcEnabledTc");
    retranslateArcRows("ArcEnabledTc", " K/V");
}

} // namespace Ui
