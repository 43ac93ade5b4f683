/*
 * Provides the parts of a current control box that a form such as AmpCc assembles. The order is
 * fixed: setupCurrentRows() creates the form layout and rows 0 to 2, setupClipRowAndExtender()
 * fills row 3 and adds the extender, and addSection() puts further forms into that extender.
 * retranslateCurrentRows() comes after all of them.
 */
#include "currentcontrol.h"

#include "formwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace formwidgets;

namespace Ui {

void CurrentControl::setupCurrentRows(QGroupBox *box, const char *path, bool actualEnUs, int width)
{
    const QByteArray cc(path);
    // Qualified because the member formLayout hides the helper of the same name.
    formLayout = formwidgets::formLayout(box, "formLayout");

    enableButton = ledButton(box, nullptr, (cc + ":enabled").constData(), 0);
    // The rows are set by number, and row 0 has no label. A row inserted here must also shift the
    // clip row and the extender.
    formLayout->setLayout(0, QFormLayout::FieldRole, field(enableButton));

    setCurrentLabel = label(box, nullptr);
    setCurrentSpinBox = spinBox(box, nullptr, (cc + ":current-set").constData(), 5, true, width);
    formLayout->setWidget(1, QFormLayout::LabelRole, setCurrentLabel);
    formLayout->setLayout(1, QFormLayout::FieldRole, field(setCurrentSpinBox));

    actualCurrentLabel = label(box, nullptr);
    actualCurrentValue = valueLabel(box, nullptr, (cc + ":current-act").constData(), 1, actualEnUs, width);
    formLayout->setWidget(2, QFormLayout::LabelRole, actualCurrentLabel);
    formLayout->setLayout(2, QFormLayout::FieldRole, field(actualCurrentValue));

    // Only created here; it enters the layout in row 3 once the form has made its clip fields.
    current_clip_label = label(box, "current_clip_label");
}

QVBoxLayout *CurrentControl::setupClipRowAndExtender(QGroupBox *box, std::initializer_list<QWidget *> clipFields)
{
    clipLayout = new QVBoxLayout();
    // The fields share one row and the clip handlers leave one of them showing, so no gaps are
    // wanted between them.
    clipLayout->setSpacing(0);
    for (QWidget *clipField : clipFields)
        clipLayout->addLayout(field(clipField));
    formLayout->setWidget(3, QFormLayout::LabelRole, current_clip_label);
    // The form layout takes ownership of clipLayout here; until then it has no parent.
    formLayout->setLayout(3, QFormLayout::FieldRole, clipLayout);
    // Row 4 is the first one after the clip row.
    return setupExtender(box, formLayout, 4);
}

QFormLayout *CurrentControl::addSection(QVBoxLayout *sections, MelixTransparentWidget *&section,
                                        const char *objectName, const char *layoutName)
{
    // section is a reference to the caller's pointer, so this fills the form's own member. The
    // extender widget must exist by now, as it becomes the parent.
    section = container(_ExtenderWidget, objectName);
    auto *rows = formwidgets::formLayout(section, layoutName);
    rows->setContentsMargins(0, 0, 0, 0);
    sections->addWidget(section);
    return rows;
}

void CurrentControl::retranslateCurrentRows(const char *context)
{
    const auto tr = [context](const char *text) { return QCoreApplication::translate(context, text); };
    enableButton->setText(tr("Enable"));
    setCurrentLabel->setText(tr("Set Current"));
    setCurrentSpinBox->setSuffix(tr(" mA"));
    actualCurrentLabel->setText(tr("Actual Current"));
    actualCurrentValue->setProperty("textAfterValue", tr(" mA     "));
    // The starting text, which the clip handlers replace while another clip is shown.
    current_clip_label->setText(tr("Maximum Current"));
    // This label and the two feed-forward labels are created by the form, not by
    // setupCurrentRows(); a form that leaves one out would dereference null here.
    useTuningLabel->setText(tr("Use Tuning Clip"));
    feedForwardLabel->setText(tr("Feed Forward"));
    feedForwardFactorLabel->setText(tr("Feed Forward Factor"));
}

} // namespace Ui
