/*
 * Builds the master current control box: the current rows, the clip row and an extender with
 * sections for tuning, feed forward and analog remote control. Helpers shared with other forms
 * create the common rows, and this code adds what belongs to the master laser. Piezo and current
 * variants of the feed forward widgets are both created in the same rows; the tab builder decides
 * which are visible. All names are relative to the laser and get its prefix from the builder
 * afterwards.
 */
#include "mastercc.h"

#include "formwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>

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
    // Must come first, because setCurrentSpinBox is used straight after it.
    setupCurrentRows(box, ":dl:cc", true, 0);
    // StrongFocus accepts tab and click but not the wheel, so scrolling over the field does not
    // give it the focus.
    setCurrentSpinBox->setFocusPolicy(Qt::StrongFocus);

    master_current_clip = spinBox(box, "master_current_clip", ":dl:cc:current-clip", keep, true);
    master_current_clip->setReadOnly(false);
    // The tuning clip follows the system locale.
    master_current_clip_tuning =
        valueLabel(box, "master_current_clip_tuning", ":dl:cc:current-clip-tuning", 5, false);
    // Both clip widgets share one row. The returned layout collects the sections of the extender,
    // which appear in the order they are added below.
    QVBoxLayout *sections = setupClipRowAndExtender(box, {master_current_clip, master_current_clip_tuning});
    sections->setSpacing(10);

    // addSection fills in the widget pointer passed to it, so the section's children can only be
    // created after this call.
    QFormLayout *additional = addSection(sections, _AdditionalCurrentControlsWidget,
                                         "_AdditionalCurrentControlsWidget", "additionalLayout");
    useTuningLabel = label(_AdditionalCurrentControlsWidget, nullptr);
    use_current_tuning_master = checkBox(_AdditionalCurrentControlsWidget,
                                         "use_current_tuning_master",
                                         ":dl:cc:use-current-clip-tuning");
    additional->addRow(useTuningLabel, field(use_current_tuning_master));

    QFormLayout *feedForward = addSection(sections, _FeedForwardControlsWidget, "_FeedForwardControlsWidget",
                                          "feedForwardLayout");
    feedForwardLabel = label(_FeedForwardControlsWidget, nullptr);
    // The two buttons act on different parameters, one under pc and one under cc, but occupy one
    // row because the builder shows a single one at a time.
    _PcFeedForwardEnabledButton = ledButton(_FeedForwardControlsWidget,
                                            "_PcFeedForwardEnabledButton",
                                            ":dl:pc:feedforward-enabled", 3);
    _CcFeedForwardEnabledButton = ledButton(_FeedForwardControlsWidget,
                                            "_CcFeedForwardEnabledButton",
                                            ":dl:cc:feedforward-enabled", 3);
    feedForward->addRow(feedForwardLabel,
                        field(_PcFeedForwardEnabledButton, _CcFeedForwardEnabledButton));
    _FeedForwardSelectorLabel = label(_FeedForwardControlsWidget, "_FeedForwardSelectorLabel");
    // Despite its name this is a widget with a layout inside, which lets the builder hide the
    // whole selector row content with one call.
    _FeedForwardSelectorLayout = container(_FeedForwardControlsWidget, "_FeedForwardSelectorLayout");
    auto *selectorLayout = new QHBoxLayout(_FeedForwardSelectorLayout);
    selectorLayout->setSpacing(5);
    selectorLayout->setContentsMargins(0, 0, 0, 0);
    selectorLayout->addStretch();
    _FeedForwardSelector = new QComboBox(_FeedForwardSelectorLayout);
    _FeedForwardSelector->setObjectName(QStringLiteral("_FeedForwardSelector"));
    // Two empty items reserve the indexes; retranslateUi fills in their texts by position and
    // needs both to exist. The builder relies on these positions as well.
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

    // Added last, so the ARC rows end up below the feed forward section.
    _AnalogRemoteControlsWidget = setupArcSection(_ExtenderWidget, sections, ":dl:cc");

    retranslateUi(box);
}

void MasterCc::retranslateUi(QGroupBox *box)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("MasterCc", text); };
    box->setTitle(tr("CC - Current Control"));
    box->setToolTip(tr("Master Current Control"));
    // The shared rows are translated in this form's context, so the context name is passed along.
    retranslateCurrentRows("MasterCc");
    master_current_clip->setSuffix(tr(" mA"));
    master_current_clip_tuning->setProperty("textAfterValue", tr(" mA     "));
    _PcFeedForwardEnabledButton->setText(tr("Enable"));
    _CcFeedForwardEnabledButton->setText(tr("Enable"));
    _FeedForwardSelectorLabel->setText(tr("Feed Forward Direction"));
    // The order carries meaning: the builder treats index 0 as current following piezo and shows
    // the current button and factor for it, and index 1 as the reverse.
    _FeedForwardSelector->setItemText(0, tr("PC \u2192 CC"));
    _FeedForwardSelector->setItemText(1, tr("CC \u2192 PC"));
    _PcFeedForwardFactorDoubleSpinBox->setSuffix(tr(" V/mA"));
    // The builder replaces this unit by mA/K for a DFB laser after setupUi. Calling retranslateUi
    // again sets mA/V, so such a change has to be applied after each call.
    _CcFeedForwardFactorDoubleSpinBox->setSuffix(tr(" mA/V"));
    retranslateArcRows("MasterCc", " mA/V");
}

} // namespace Ui
