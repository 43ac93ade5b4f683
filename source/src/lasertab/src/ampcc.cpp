#include "ampcc.h"

#include "formwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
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

namespace {
const int fieldWidth = 150;
} // namespace

namespace Ui {

void AmpCc::setupUi(QGroupBox *box)
{
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("AmpCc"));
    formLayout = formwidgets::formLayout(box, "formLayout");

    enableButton = ledButton(box, nullptr, ":amp:cc:enabled", 0);
    formLayout->setLayout(0, QFormLayout::FieldRole, field(enableButton));

    setCurrentLabel = label(box, nullptr);
    setCurrentSpinBox = spinBox(box, nullptr, ":amp:cc:current-set", 5, true, fieldWidth);
    formLayout->setWidget(1, QFormLayout::LabelRole, setCurrentLabel);
    formLayout->setLayout(1, QFormLayout::FieldRole, field(setCurrentSpinBox));

    actualCurrentLabel = label(box, nullptr);
    actualCurrentValue = valueLabel(box, nullptr, ":amp:cc:current-act", 1, false, fieldWidth);
    formLayout->setWidget(2, QFormLayout::LabelRole, actualCurrentLabel);
    formLayout->setLayout(2, QFormLayout::FieldRole, field(actualCurrentValue));

    current_clip_label = label(box, "current_clip_label");
    ta_current_clip = spinBox(box, "ta_current_clip", ":amp:cc:current-clip", keep, true, fieldWidth);
    ta_current_clip_tuning = valueLabel(box, "ta_current_clip_tuning",
                                        ":amp:cc:current-clip-tuning", 5, false, fieldWidth);
    ta_current_clip_free_run = valueLabel(box, "ta_current_clip_free_run",
                                          ":amp:cc:current-clip-free-run", 5, false, fieldWidth);
    clipLayout = new QVBoxLayout();
    clipLayout->setSpacing(0);
    clipLayout->addLayout(field(ta_current_clip));
    clipLayout->addLayout(field(ta_current_clip_tuning));
    clipLayout->addLayout(field(ta_current_clip_free_run));
    formLayout->setWidget(3, QFormLayout::LabelRole, current_clip_label);
    formLayout->setLayout(3, QFormLayout::FieldRole, clipLayout);

    _ExtenderPushLabel = pushLabel(box, "_ExtenderPushLabel");
    formLayout->setWidget(4, QFormLayout::FieldRole, _ExtenderPushLabel);

    _ExtenderWidget = container(box, "_ExtenderWidget");
    auto *sections = new QVBoxLayout(_ExtenderWidget);
    sections->setContentsMargins(0, 0, 0, 0);
    formLayout->setWidget(5, QFormLayout::SpanningRole, _ExtenderWidget);

    transparent_widget = container(_ExtenderWidget, "transparent_widget");
    auto *tuning = formwidgets::formLayout(transparent_widget, "tuningLayout");
    tuning->setContentsMargins(0, 0, 0, 0);
    useTuningLabel = label(transparent_widget, nullptr);
    ta_use_current_clip_tuning = checkBox(transparent_widget, "ta_use_current_clip_tuning",
                                          ":amp:cc:use-current-clip-tuning");
    tuning->addRow(useTuningLabel, field(ta_use_current_clip_tuning));
    sections->addWidget(transparent_widget);

    transparent_widget_2 = container(_ExtenderWidget, "transparent_widget_2");
    auto *feedForward = formwidgets::formLayout(transparent_widget_2, "feedForwardLayout");
    feedForward->setContentsMargins(0, 0, 0, 0);
    feedForwardLabel = label(transparent_widget_2, nullptr);
    feedForwardButton = ledButton(transparent_widget_2, nullptr, ":amp:cc:feedforward-enabled", 0);
    feedForward->addRow(feedForwardLabel, field(feedForwardButton));
    feedForwardFactorLabel = label(transparent_widget_2, nullptr);
    _FeedForwardFactorDoubleSpinBox = spinBox(transparent_widget_2, "_FeedForwardFactorDoubleSpinBox",
                                              ":amp:cc:feedforward-factor", keep, false, fieldWidth);
    feedForward->addRow(feedForwardFactorLabel, field(_FeedForwardFactorDoubleSpinBox));
    sections->addWidget(transparent_widget_2);

    _AnalogRemoteControlsWidget = container(_ExtenderWidget, "_AnalogRemoteControlsWidget");
    auto *arc = formwidgets::formLayout(_AnalogRemoteControlsWidget, "arcLayout");
    arc->setContentsMargins(0, 0, 0, 0);
    arcLabel = label(_AnalogRemoteControlsWidget, nullptr);
    arcEnableButton = ledButton(_AnalogRemoteControlsWidget, nullptr,
                                ":amp:cc:external-input:enabled", 0);
    arc->addRow(arcLabel, field(arcEnableButton));
    arcSignalInputLabel = label(_AnalogRemoteControlsWidget, nullptr);
    _ArcSignalInputComboBox = comboBox(_AnalogRemoteControlsWidget, "_ArcSignalInputComboBox",
                                       ":amp:cc:external-input:signal", fieldWidth);
    arc->addRow(arcSignalInputLabel, field(_ArcSignalInputComboBox));
    arcFactorLabel = label(_AnalogRemoteControlsWidget, nullptr);
    arcFactorSpinBox = spinBox(_AnalogRemoteControlsWidget, nullptr,
                               ":amp:cc:external-input:factor", 4, true, fieldWidth);
    arc->addRow(arcFactorLabel, field(arcFactorSpinBox));
    sections->addWidget(_AnalogRemoteControlsWidget);

    retranslateUi(box);
}

void AmpCc::retranslateUi(QGroupBox *box)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("AmpCc", text); };
    box->setTitle(tr("CC - Amplifier"));
    box->setToolTip(tr("Amplifier Current Control"));
    enableButton->setText(tr("Enable"));
    setCurrentLabel->setText(tr("Set Current"));
    setCurrentSpinBox->setSuffix(tr(" mA"));
    actualCurrentLabel->setText(tr("Actual Current"));
    actualCurrentValue->setProperty("textAfterValue", tr(" mA     "));
    current_clip_label->setText(tr("Maximum Current"));
    ta_current_clip->setSuffix(tr(" mA"));
    ta_current_clip_tuning->setProperty("textAfterValue", tr(" mA     "));
    ta_current_clip_free_run->setProperty("textAfterValue", tr(" mA     "));
    useTuningLabel->setText(tr("Use Tuning Clip"));
    feedForwardLabel->setText(tr("Feed Forward"));
    feedForwardButton->setText(tr("Enable"));
    feedForwardFactorLabel->setText(tr("Feed Forward Factor"));
    _FeedForwardFactorDoubleSpinBox->setSuffix(tr(" mA/V"));
    arcLabel->setText(tr("Analog Remote Control"));
    arcEnableButton->setText(tr("Enable"));
    arcSignalInputLabel->setText(tr("ARC Signal Input"));
    arcFactorLabel->setText(tr("ARC Factor"));
    arcFactorSpinBox->setSuffix(tr(" mA/V"));
}

} // namespace Ui
