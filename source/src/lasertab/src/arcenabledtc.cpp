#include "arcenabledtc.h"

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
#include <QVBoxLayout>

using namespace formwidgets;

namespace Ui {

void ArcEnabledTc::setupUi(QGroupBox *box)
{
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("ArcEnabledTc"));
    formLayout = formwidgets::formLayout(box, "formLayout");

    _EnableToggleButton = ledButton(box, "_EnableToggleButton", ":enabled", 0);
    formLayout->setLayout(0, QFormLayout::FieldRole, field(_EnableToggleButton));

    setTempLabel = label(box, nullptr);
    _SetTempDoubleSpinBox = spinBox(box, "_SetTempDoubleSpinBox", ":temp-set", 3, true);
    _SetTempDoubleSpinBox->setRange(-99, 99);
    formLayout->setWidget(1, QFormLayout::LabelRole, setTempLabel);
    formLayout->setLayout(1, QFormLayout::FieldRole, field(_SetTempDoubleSpinBox));

    actualTempLabel = label(box, nullptr);
    _ActualTempDoubleSpinBox = valueLabel(box, "_ActualTempDoubleSpinBox", ":temp-act", 3, true);
    _ActualTempDoubleSpinBox->setMaxLength(32000);
    formLayout->setWidget(2, QFormLayout::LabelRole, actualTempLabel);
    formLayout->setLayout(2, QFormLayout::FieldRole, field(_ActualTempDoubleSpinBox));

    _ExtenderPushLabel = pushLabel(box, "_ExtenderPushLabel");
    formLayout->setWidget(3, QFormLayout::FieldRole, _ExtenderPushLabel);

    _ExtenderWidget = container(box, "_ExtenderWidget");
    auto *sections = new QVBoxLayout(_ExtenderWidget);
    sections->setContentsMargins(0, 0, 0, 0);
    formLayout->setWidget(4, QFormLayout::SpanningRole, _ExtenderWidget);

    _AnalogRemoteControlsWidget = container(_ExtenderWidget, "_AnalogRemoteControlsWidget");
    auto *arc = formwidgets::formLayout(_AnalogRemoteControlsWidget, "arcLayout");
    arc->setContentsMargins(0, 0, 0, 0);
    arcLabel = label(_AnalogRemoteControlsWidget, nullptr);
    arcEnableButton = ledButton(_AnalogRemoteControlsWidget, nullptr, ":external-input:enabled", 0);
    arc->addRow(arcLabel, field(arcEnableButton));
    arcSignalInputLabel = label(_AnalogRemoteControlsWidget, nullptr);
    _ArcSignalInputComboBox = comboBox(_AnalogRemoteControlsWidget, "_ArcSignalInputComboBox",
                                       ":external-input:signal");
    arc->addRow(arcSignalInputLabel, field(_ArcSignalInputComboBox));
    arcFactorLabel = label(_AnalogRemoteControlsWidget, nullptr);
    arcFactorSpinBox = spinBox(_AnalogRemoteControlsWidget, nullptr, ":external-input:factor", 4,
                               true);
    arcFactorSpinBox->setRange(-9999, 9999);
    arc->addRow(arcFactorLabel, field(arcFactorSpinBox));
    sections->addWidget(_AnalogRemoteControlsWidget);

    retranslateUi(box);
}

void ArcEnabledTc::retranslateUi(QGroupBox *box)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("ArcEnabledTc", text);
    };
    box->setTitle(tr("<ArcEnabledTc>"));
    _EnableToggleButton->setText(tr("Enable"));
    setTempLabel->setText(tr("Set Temperature"));
    _SetTempDoubleSpinBox->setSuffix(tr(" \u00b0C"));
    actualTempLabel->setText(tr("Actual Temperature"));
    _ActualTempDoubleSpinBox->setProperty("textAfterValue", tr(" \u00b0C     "));
    _ActualTempDoubleSpinBox->setText(tr(" \u00b0C     "));
    arcLabel->setText(tr("Analog Remote Control"));
    arcEnableButton->setText(tr("Enable"));
    arcSignalInputLabel->setText(tr("ARC Signal Input"));
    arcFactorLabel->setText(tr("ARC Factor"));
    arcFactorSpinBox->setSuffix(tr(" K/V"));
}

} // namespace Ui
