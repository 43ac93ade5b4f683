/*
 * Builds the box with the amplifier's measured seed and output power and, in an extender below
 * them, the four limits. setupUi() fills the outer form first, then gives the extender widget a
 * form of its own for the limit rows. retranslateUi() writes through the pointers filled there, so
 * it can run again later but not before setupUi().
 */
#include "amppowerlimits.h"

#include "formwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

using namespace formwidgets;

namespace {
const int fieldWidth = 150;
} // namespace

namespace Ui {

void AmpPowerLimits::setupUi(QGroupBox *box)
{
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("AmpPowerLimits"));
    // The namespace is needed: inside this class the plain name formLayout means the member, which
    // hides the helper function.
    formLayout = formwidgets::formLayout(box, "formLayout");

    seedPowerLabel = label(box, nullptr);
    seedPowerValue = valueLabel(box, nullptr, ":amp:seed-limits:power", 2, false, fieldWidth);
    formLayout->addRow(seedPowerLabel, field(seedPowerValue));
    _AmpActualOutputPowerLabel = label(box, "_AmpActualOutputPowerLabel");
    outputPowerValue = valueLabel(box, nullptr, ":amp:output-limits:power", 2, false, fieldWidth);
    formLayout->addRow(_AmpActualOutputPowerLabel, field(outputPowerValue));
    _ExtenderPushLabel = pushLabel(box, "_ExtenderPushLabel");
    // Added without a label, so the push label spans both columns of the form, as does the
    // extender widget below it.
    formLayout->addRow(_ExtenderPushLabel);
    _ExtenderWidget = container(box, "_ExtenderWidget");
    formLayout->addRow(_ExtenderWidget);

    // The limit fields become children of the extender, so hiding that one widget hides all four
    // rows.
    QWidget *w = _ExtenderWidget;
    auto *limits = formwidgets::formLayout(w, "limitsLayout");
    // Without this the inner form would add its own margins to those of the outer one and indent
    // the limits further.
    limits->setContentsMargins(0, 0, 0, 0);
    minSeedPowerLabel = label(w, nullptr);
    minSeedPowerSpinBox = spinBox(w, nullptr, ":amp:seed-limits:power-min", 2, true, fieldWidth);
    limits->addRow(minSeedPowerLabel, field(minSeedPowerSpinBox));
    maxSeedPowerLabel = label(w, nullptr);
    maxSeedPowerSpinBox = spinBox(w, nullptr, ":amp:seed-limits:power-max", 2, true, fieldWidth);
    limits->addRow(maxSeedPowerLabel, field(maxSeedPowerSpinBox));
    _AmpMinOutputPowerLabel = label(w, "_AmpMinOutputPowerLabel");
    minOutputPowerSpinBox = spinBox(w, nullptr, ":amp:output-limits:power-min", 2, true, fieldWidth);
    limits->addRow(_AmpMinOutputPowerLabel, field(minOutputPowerSpinBox));
    _AmpMaxOutputPowerLabel = label(w, "_AmpMaxOutputPowerLabel");
    maxOutputPowerSpinBox = spinBox(w, nullptr, ":amp:output-limits:power-max", 2, true, fieldWidth);
    limits->addRow(_AmpMaxOutputPowerLabel, field(maxOutputPowerSpinBox));

    retranslateUi(box);
}

void AmpPowerLimits::retranslateUi(QGroupBox *box)
{
    // The class name is the translation context. Translations are found by context and exact
    // source text, including the spaces in the units; a changed text without a matching entry
    // appears untranslated.
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("AmpPowerLimits", text);
    };
    box->setTitle(tr("Power Limits"));
    seedPowerLabel->setText(tr("Actual Seed Power"));
    // Value labels take their unit through a property, the spin boxes through setSuffix().
    seedPowerValue->setProperty("textAfterValue", tr(" mW     "));
    _AmpActualOutputPowerLabel->setText(tr("Actual Output Power"));
    outputPowerValue->setProperty("textAfterValue", tr(" mW     "));
    minSeedPowerLabel->setText(tr("Min. Seed Power"));
    minSeedPowerSpinBox->setSuffix(tr(" mW"));
    maxSeedPowerLabel->setText(tr("Max. Seed Power"));
    maxSeedPowerSpinBox->setSuffix(tr(" mW"));
    _AmpMinOutputPowerLabel->setText(tr("Min. Output Power"));
    minOutputPowerSpinBox->setSuffix(tr(" mW"));
    _AmpMaxOutputPowerLabel->setText(tr("Max. Output Power"));
    maxOutputPowerSpinBox->setSuffix(tr(" mW"));
}

} // namespace Ui
