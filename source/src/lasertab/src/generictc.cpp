/*
 * Builds a temperature control box from the inherited rows, adding just a default object name, the
 * title and the translation context.
 */
#include "generictc.h"

#include <QCoreApplication>
#include <QGroupBox>

namespace Ui {

void GenericTc::setupUi(QGroupBox *box)
{
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("GenericTc"));
    // Has to come before retranslateUi, which sets texts on these rows.
    setupTemperatureRows(box);
    retranslateUi(box);
}

void GenericTc::retranslateUi(QGroupBox *box)
{
    box->setTitle(QCoreApplication::translate("GenericTc", "<GenericTc>"));
    retranslateTemperatureRows("GenericTc");
}

} // namespace Ui
