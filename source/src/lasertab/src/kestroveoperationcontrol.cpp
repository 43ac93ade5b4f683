/*
 * Builds the content of a group box for laser operation and fills in its translated texts. setupUi
 * creates every widget under the given box, so Qt deletes them with it and the form object only
 * holds plain pointers. The parameter and command names start with a colon because they are
 * relative: the tab builder puts "uv" or "orvalin" in front of them once setupUi has returned,
 * which turns ":laser-on" into "uv:laser-on".
 */
#include "kestroveoperationcontrol.h"

#include "formwidgets.h"

#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

using namespace formwidgets;

namespace {
const int fieldWidth = 150;
const int buttonWidth = 85;
} // namespace

namespace Ui {

void KestroveOperationControl::setupUi(QGroupBox *box)
{
    // A name given by the caller is kept; only an unnamed box gets the default.
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("KestroveOperationControl"));
    // The qualifier is needed: inside this class the plain name finds the member formLayout, which
    // hides the helper function.
    formLayout = formwidgets::formLayout(box, "formLayout");

    // The builder enables and disables this container instead of the LED button. Qt disables
    // children with their parent, so the button follows without its own enabled state being set.
    _LaserOnButtonWidget = container(box, "_LaserOnButtonWidget");
    auto *laserOnLayout = new QHBoxLayout(_LaserOnButtonWidget);
    laserOnLayout->setContentsMargins(0, 0, 0, 0);
    LaserOnLedToggleButton = ledButton(_LaserOnButtonWidget, "LaserOnLedToggleButton", ":laser-on", 0);
    LaserOnLedToggleButton->setFixedWidth(buttonWidth);
    laserOnLayout->addWidget(LaserOnLedToggleButton);
    formLayout->setWidget(0, QFormLayout::LabelRole, _LaserOnButtonWidget);

    setPowerLabel = label(box, nullptr);
    setPowerSpinBox = spinBox(box, nullptr, ":power-set", 1, true, fieldWidth);
    formLayout->setWidget(1, QFormLayout::LabelRole, setPowerLabel);
    formLayout->setLayout(1, QFormLayout::FieldRole, field(setPowerSpinBox));
    actualPowerLabel = label(box, nullptr);
    actualPowerSpinBox = spinBox(box, nullptr, ":power-act", 1, true, fieldWidth);
    formLayout->setWidget(2, QFormLayout::LabelRole, actualPowerLabel);
    formLayout->setLayout(2, QFormLayout::FieldRole, field(actualPowerSpinBox));

    _IdleModeToggleButton = new MelixToggleButton(box);
    _IdleModeToggleButton->setObjectName(QStringLiteral("_IdleModeToggleButton"));
    _IdleModeToggleButton->setProperty("ParameterName", QStringLiteral(":idle-mode"));
    _IdleModeToggleButton->setFixedWidth(buttonWidth);
    formLayout->setWidget(3, QFormLayout::LabelRole, _IdleModeToggleButton);

    _PerformOptimizationCommandButton = new MelixCommandButton(box);
    _PerformOptimizationCommandButton->setObjectName(
        QStringLiteral("_PerformOptimizationCommandButton"));
    // A command is bound through "CommandName", while the toggle above uses "ParameterName".
    _PerformOptimizationCommandButton->setProperty("CommandName",
                                                   QStringLiteral(":perform-optimization"));
    _PerformOptimizationCommandButton->setFixedWidth(buttonWidth);
    formLayout->setWidget(4, QFormLayout::LabelRole, _PerformOptimizationCommandButton);

    // Must stay last, since retranslateUi dereferences the widgets created above.
    retranslateUi(box);
}

void KestroveOperationControl::retranslateUi(QGroupBox *box)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("KestroveOperationControl", text);
    };
    box->setTitle(tr("Operation Control"));
    LaserOnLedToggleButton->setText(tr("Laser ON"));
    setPowerLabel->setText(tr("Set Power"));
    setPowerSpinBox->setSuffix(tr(" mW"));
    actualPowerLabel->setText(tr("Actual Power"));
    actualPowerSpinBox->setSuffix(tr(" mW"));
    _IdleModeToggleButton->setText(tr("Idle"));
    _PerformOptimizationCommandButton->setText(tr("Optimize"));
}

} // namespace Ui
