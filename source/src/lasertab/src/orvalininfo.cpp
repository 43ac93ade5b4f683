/*
 * Fills an information box with label and value pairs, appended one below the other, so the order
 * of the addRow calls is the order on screen. Each value widget is given the name of the
 * controller parameter it stands for, and the code here handles no values itself. setupUi creates
 * the widgets and then calls retranslateUi, which writes the title, the labels and the hour units
 * into them and therefore relies on setupUi having run.
 */
#include "orvalininfo.h"

#include "formwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixtextedit.h>
#include <MelixWidgets/melixtransparentwidget.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

using namespace formwidgets;

namespace {
// Shared by the value labels and the error box, so that the fields line up in one column; in
// pixels.
const int fieldWidth = 150;
} // namespace

namespace Ui {

void OrvalinInfo::setupUi(QGroupBox *box)
{
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("OrvalinInfo"));
    formLayout = formwidgets::formLayout(box, "formLayout");

    statusLabel = label(box, nullptr);
    statusValue = valueLabel(box, nullptr, "orvalin:status-txt", keep, false, fieldWidth);
    formLayout->addRow(statusLabel, field(statusValue));
    errorLabel = label(box, nullptr);
    errorText = new MelixTextEdit(box);
    // The text edit is created directly and not by a formwidgets helper, so its parameter name has
    // to be set by hand. The property name is a plain string: a typing error would still compile
    // and leave the box without its parameter.
    errorText->setProperty("ParameterName", QStringLiteral("orvalin:error-txt"));
    errorText->setFixedWidth(fieldWidth);
    // Keeps a long error text from stretching the form; the width is fixed, so the height is the
    // only direction left to grow.
    errorText->setMaximumHeight(40);
    // The controller's text is shown as plain text, never as markup.
    errorText->setAcceptRichText(false);
    formLayout->addRow(errorLabel, field(errorText));
    masterHoursLabel = label(box, nullptr);
    masterHoursValue = valueLabel(box, nullptr, "orvalin:operation-time-master", 1, false,
                                  fieldWidth);
    formLayout->addRow(masterHoursLabel, field(masterHoursValue));
    amplifierHoursLabel = label(box, nullptr);
    amplifierHoursValue = valueLabel(box, nullptr, "orvalin:operation-time-amplifier", 1, false,
                                     fieldWidth);
    formLayout->addRow(amplifierHoursLabel, field(amplifierHoursValue));
    ShgOperationHoursLabel = label(box, "ShgOperationHoursLabel");
    shgHoursValue = valueLabel(box, nullptr, "orvalin:operation-time-cavity", 1, false, fieldWidth);
    formLayout->addRow(ShgOperationHoursLabel, field(shgHoursValue));
    FhgOperationHoursLabel = label(box, "FhgOperationHoursLabel");
    // This row differs from the others: the value sits in a container widget with a layout of its
    // own, where the other rows pass a layout from field. The container is a member, so the whole
    // field can be reached as one widget, and hiding it hides the value too.
    FhgOperationHoursWidget = container(box, "FhgOperationHoursWidget");
    auto *fhgLayout = new QHBoxLayout(FhgOperationHoursWidget);
    // The container should take no more room than its value; default margins would make this row
    // taller than its neighbours.
    fhgLayout->setContentsMargins(0, 0, 0, 0);
    FhgOperationHoursValue = valueLabel(FhgOperationHoursWidget, "FhgOperationHoursValue",
                                        "orvalin:operation-time-cavity-fhg", 1, false, fieldWidth);
    // The stretch comes before the value and takes the spare width, which pushes the value to the
    // right edge.
    fhgLayout->addStretch();
    fhgLayout->addWidget(FhgOperationHoursValue);
    formLayout->addRow(FhgOperationHoursLabel, FhgOperationHoursWidget);
    AmpCurrentMarginLabel2 = label(box, "AmpCurrentMarginLabel2");
    AmpCurrentMarginValue = valueLabel(box, "AmpCurrentMarginValue",
                                       "orvalin:amplifier-current-margin", 2, false, fieldWidth);
    formLayout->addRow(AmpCurrentMarginLabel2, field(AmpCurrentMarginValue));
    aloMarginLabel = label(box, nullptr);
    aloMarginValue = valueLabel(box, nullptr, "orvalin:amplifier-current-margin-alo", 2, false,
                                fieldWidth);
    formLayout->addRow(aloMarginLabel, field(aloMarginValue));

    retranslateUi(box);
}

void OrvalinInfo::retranslateUi(QGroupBox *box)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("OrvalinInfo", text); };
    box->setTitle(tr("Info"));
    statusLabel->setText(tr("System Status"));
    errorLabel->setText(tr("Error Text"));
    // There is nothing to translate in the controller's text, so the box is only emptied, and that
    // happens on each call.
    errorText->setPlainText(QString());
    masterHoursLabel->setText(tr("Operation Hours Master"));
    masterHoursValue->setProperty("textAfterValue", tr(" h"));
    amplifierHoursLabel->setText(tr("Operation Hours Amplifier"));
    amplifierHoursValue->setProperty("textAfterValue", tr(" h"));
    ShgOperationHoursLabel->setText(tr("Operation Hours SHG Cavity"));
    shgHoursValue->setProperty("textAfterValue", tr(" h"));
    FhgOperationHoursLabel->setText(tr("Operation Hours FHG Cavity"));
    FhgOperationHoursValue->setProperty("textAfterValue", tr(" h"));
    // The two margins get a label but no textAfterValue, unlike the operation hours, which carry
    // an " h".
    AmpCurrentMarginLabel2->setText(tr("Amplifier Current Margin"));
    aloMarginLabel->setText(tr("Amplifier Current Margin ALO"));
}

} // namespace Ui
