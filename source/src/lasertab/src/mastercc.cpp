#include "mastercc.h"

#include "formwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace formwidgets;

namespace Ui {

void MasterCc::setupUi(QGroupBox *box)
{
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("MasterCc"));
    formLayout = formwidgets::formLayout(box, "formLayout");

    enableButton = ledButton(box, nullptr, ":dl:cc:enabled", 0);
    formLayout->setLayout(0, QFormLayout::FieldRole, field(enableButton));

    setCurrentLabel = label(box, nullptr);
    setCurrentSpinBox = spinBox(box, nullptr, ":dl:cc:current-set", 5, true);
    setCurrentSpinBox->setFocusPolicy(Qt::StrongFocus);
    formLayout->setWidget(1, QFormLayout::LabelRole, setCurrentLabel);
    formLayout->setLayout(1, QFormLayout::FieldRole, field(setCurrentSpinBox));

    actualCurrentLabel = label(box, nullptr);
    actualCurrentValue = valueLabel(box, nullptr, ":dl:cc:current-act", 1, true);
    formLayout->setWidget(2, QFormLayout::LabelRole, actualCurrentLabel);
    formLayout->setLayout(2, QFormLayout::FieldRole, field(actualCurrentValue));

    current_clip_label = label(box, "current_clip_label");
    master_current_clip = spinBox(box, "master_current_clip", ":dl:cc:current-clip", keep, true);
    master_current_clip->setReadOnly(false);
    // The tuning clip follows the system locale.
    master_current_clip_tuning =
        valueLabel(box, "master_current_clip_tuning", ":dl:cc:current-clip-tuning", 5, false);
    clipLayout = new QVBoxLayout();
    clipLayout->setSpacing(0);
    clipLayout->addLayout(field(master_current_clip));
    clipLayout->addLayout(field(master_current_clip_tuning));
    formLayout->setWidget(3, QFormLayout::LabelRole, current_clip_label);
    formLayout->setLayout(3, QFormLayout::FieldRole, clipLayout);

    _ExtenderPushLabel = pushLabel(box, "_ExtenderPushLabel");
    formLayout->setWidget(4, QFormLayout::FieldRole, _ExtenderPushLabel);

    _ExtenderWidget = container(box, "_ExtenderWidget");
    auto *sections = new QVBoxLayout(_ExtenderWidget);
    sections->setSpacing(10);
    sections->setContentsMargins(0, 0, 0, 0);
    formLayout->setWidget(5, QFormLayout::SpanningRole, _ExtenderWidget);

    _AdditionalCurrentControlsWidget = container(_ExtenderWidget, "_AdditionalCurrentControlsWidget");
    auto *additional = formwidgets::formLayout(_AdditionalCurrentControlsWidget, "additionalLayout");
    additional->setContentsMargins(0, 0, 0, 0);
    useTuningLabel = label(_AdditionalCurrentControlsWidget, nullptr);
    use_current_tuning_master = checkBox(_AdditionalCurrentControlsWidget,
                                         "use_current_tuning_master",
                                         ":dl:cc:use-current-clip-tuning");
    additional->addRow(useTuningLabel, field(use_current_tuning_master));
    sections->addWidget(_AdditionalCurrentControlsWidget);

    _FeedForwardControlsWidget = container(_ExtenderWidget, "_FeedForwardControlsWidget");
    auto *feedForward = formwidgets::formLayout(_FeedForwardControlsWidget, "feedForwardLayout");
    feedForward->setContentsMargins(0, 0, 0, 0);
    feedForwardLabel = label(_FeedForwardControlsWidget, nullptr);
    _PcFeedForwardEnabledButton = ledButton(_FeedForwardControlsWidget,
                                            "_PcFeedForwardEnabledButton",
                                            ":dl:pc:feedforward-enabled", 3);
    _CcFeedForwardEnabledButton = ledButton(_FeedForwardControlsWidget,
                                            "_CcFeedForwardEnabledButton",
                                            ":dl:cc:feedforward-enabled", 3);
    feedForward->addRow(feedForwardLabel,
                        field(_PcFeedForwardEnabledButton, _CcFeedForwardEnabledButton));
    _FeedForwardSelectorLabel = label(_FeedForwardControlsWidget, "_FeedForwardSelectorLabel");
    _FeedForwardSelectorLayout = container(_FeedForwardControlsWidget, "_FeedForwardSelectorLayout");
    auto *selectorLayout = new QHBoxLayout(_FeedForwardSelectorLayout);
    selectorLayout->setSpacing(5);
    selectorLayout->setContentsMargins(0, 0, 0, 0);
    selectorLayout->addStretch();
    _FeedForwardSelector = new QComboBox(_FeedForwardSelectorLayout);
    _FeedForwardSelector->setObjectName(QStringLiteral("_FeedForwardSelector"));
    _FeedForwardSelector->addItem(QString());
    _FeedForwardSelector->addItem(QString());
    selectorLayout->addWidget(_FeedForwardSelector);
    feedForward->addRow(_FeedForwardSelectorLabel, _FeedForwardSelectorLayout);
    feedForwardFactorLabel = label(_FeedForwardControlsWidget, nullptr);
    // The two factors follow the system locale.
    _PcFeedForwardFactorDoubleSpinBox = spinBox(_FeedForwardControlsWidget,
                                                "_PcFeedForwardFactorDoubleSpinBox",
                                                ":dl:pc:feedforward-factor");
    _CcFeedForwardFactorDoubleSpinBox = spinBox(_FeedForwardControlsWidget,
                                                "_CcFeedForwardFactorDoubleSpinBox",
                                                ":dl:cc:feedforward-factor");
    feedForward->addRow(feedForwardFactorLabel, field(_PcFeedForwardFactorDoubleSpinBox,
                                                      _CcFeedForwardFactorDoubleSpinBox));
    sections->addWidget(_FeedForwardControlsWidget);

    _AnalogRemoteControlsWidget = container(_ExtenderWidget, "_AnalogRemoteControlsWidget");
    auto *arc = formwidgets::formLayout(_AnalogRemoteControlsWidget, "arcLayout");
    arc->setContentsMargins(0, 0, 0, 0);
    arcLabel = label(_AnalogRemoteControlsWidget, nullptr);
    arcEnableButton = ledButton(_AnalogRemoteControlsWidget, nullptr,
                                ":dl:cc:external-input:enabled", 0);
    arc->addRow(arcLabel, field(arcEnableButton));
    arcSignalInputLabel = label(_AnalogRemoteControlsWidget, nullptr);
    _ArcSignalInputComboBox = comboBox(_AnalogRemoteControlsWidget, "_ArcSignalInputComboBox",
                                       ":dl:cc:external-input:signal");
    arc->addRow(arcSignalInputLabel, field(_ArcSignalInputComboBox));
    arcFactorLabel = label(_AnalogRemoteControlsWidget, nullptr);
    arcFactorSpinBox = spinBox(_AnalogRemoteControlsWidget, nullptr,
                               ":dl:cc:external-input:factor", 4, true);
    arc->addRow(arcFactorLabel, field(arcFactorSpinBox));
    sections->addWidget(_AnalogRemoteControlsWidget);

    retranslateUi(box);
}

void MasterCc::retranslateUi(QGroupBox *box)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("MasterCc", text); };
    box->setTitle(tr("CC - Current Control"));
    box->setToolTip(tr("Master Current Control"));
    enableButton->setText(tr("Enable"));
    setCurrentLabel->setText(tr("Set Current"));
    setCurrentSpinBox->setSuffix(tr(" mA"));
    actualCurrentLabel->setText(tr("Actual Current"));
    actualCurrentValue->setProperty("textAfterValue", tr(" mA     "));
    current_clip_label->setText(tr("Maximum Current"));
    master_current_clip->setSuffix(tr(" mA"));
    master_current_clip_tuning->setProperty("textAfterValue", tr(" mA     "));
    useTuningLabel->setText(tr("Use Tuning Clip"));
    feedForwardLabel->setText(tr("Feed Forward"));
    _PcFeedForwardEnabledButton->setText(tr("Enable"));
    _CcFeedForwardEnabledButton->setText(tr("Enable"));
    _FeedForwardSelectorLabel->setText(tr("Feed Forward Direction"));
    _FeedForwardSelector->setItemText(0, tr("PC \u2192 CC"));
    _FeedForwardSelector->setItemText(1, tr("CC \u2192 PC"));
    feedForwardFactorLabel->setText(tr("Feed Forward Factor"));
    _PcFeedForwardFactorDoubleSpinBox->setSuffix(tr(" V/mA"));
    _CcFeedForwardFactorDoubleSpinBox->setSuffix(tr(" mA/V"));
    arcLabel->setText(tr("Analog Remote Control"));
    arcEnableButton->setText(tr("Enable"));
    arcSignalInputLabel->setText(tr("ARC Signal Input"));
    arcFactorLabel->setText(tr("ARC Factor"));
    arcFactorSpinBox->setSuffix(tr(" mA/V"));
}

} // namespace Ui
