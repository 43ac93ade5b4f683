/*
 * Builds the amplifier's current control box on the rows that CurrentControl provides. The base
 * creates the form and the current rows, this class creates three clip fields and hands them back
 * to be stacked in one row, and the section layout it gets in return then takes the tuning-clip,
 * feed-forward and analog remote control sections. The texts come last, because they are written
 * through the pointers that the earlier steps fill.
 */
#include "ampcc.h"

#include "formwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

using namespace formwidgets;

namespace {
const int fieldWidth = 150;
} // namespace

namespace Ui {

void AmpCc::setupUi(QGroupBox *box)
{
    // A name the caller has already given the box is kept.
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("AmpCc"));
    setupCurrentRows(box, ":amp:cc", false, fieldWidth);

    // The three clip fields must exist before setupClipRowAndExtender(), which stacks them in the
    // order of its list.
    ta_current_clip = spinBox(box, "ta_current_clip", ":amp:cc:current-clip", keep, true, fieldWidth);
    ta_current_clip_tuning = valueLabel(box, "ta_current_clip_tuning",
                                        ":amp:cc:current-clip-tuning", 5, false, fieldWidth);
    ta_current_clip_free_run = valueLabel(box, "ta_current_clip_free_run",
                                          ":amp:cc:current-clip-free-run", 5, false, fieldWidth);
    QVBoxLayout *sections =
        setupClipRowAndExtender(box, {ta_current_clip, ta_current_clip_tuning, ta_current_clip_free_run});

    // The check box has a section of its own because AmplifierCurrentClipHandler shows or hides
    // the check box's whole parent widget; a row added here would vanish with it.
    QFormLayout *tuning = addSection(sections, transparent_widget, "transparent_widget", "tuningLayout");
    useTuningLabel = label(transparent_widget, nullptr);
    ta_use_current_clip_tuning = checkBox(transparent_widget, "ta_use_current_clip_tuning",
                                          ":amp:cc:use-current-clip-tuning");
    tuning->addRow(useTuningLabel, field(ta_use_current_clip_tuning));

    QFormLayout *feedForward =
        addSection(sections, transparent_widget_2, "transparent_widget_2", "feedForwardLayout");
    feedForwardLabel = label(transparent_widget_2, nullptr);
    feedForwardButton = ledButton(transparent_widget_2, nullptr, ":amp:cc:feedforward-enabled", 0);
    feedForward->addRow(feedForwardLabel, field(feedForwardButton));
    feedForwardFactorLabel = label(transparent_widget_2, nullptr);
    _FeedForwardFactorDoubleSpinBox = spinBox(transparent_widget_2, "_FeedForwardFactorDoubleSpinBox",
                                              ":amp:cc:feedforward-factor", keep, false, fieldWidth);
    feedForward->addRow(feedForwardFactorLabel, field(_FeedForwardFactorDoubleSpinBox));

    _AnalogRemoteControlsWidget = setupArcSection(_ExtenderWidget, sections, ":amp:cc", fieldWidth);

    retranslateUi(box);
}

void AmpCc::retranslateUi(QGroupBox *box)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("AmpCc", text); };
    box->setTitle(tr("CC - Amplifier"));
    box->setToolTip(tr("Amplifier Current Control"));
    // Also writes to useTuningLabel, feedForwardLabel and feedForwardFactorLabel, which the base
    // does not create: setupUi() must have filled them before.
    retranslateCurrentRows("AmpCc");
    ta_current_clip->setSuffix(tr(" mA"));
    ta_current_clip_tuning->setProperty("textAfterValue", tr(" mA     "));
    ta_current_clip_free_run->setProperty("textAfterValue", tr(" mA     "));
    feedForwardButton->setText(tr("Enable"));
    _FeedForwardFactorDoubleSpinBox->setSuffix(tr(" mA/V"));
    retranslateArcRows("AmpCc", " mA/V");
}

} // namespace Ui
