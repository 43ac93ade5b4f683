/*
 * Builds the fiber amplifier's current control box from the formwidgets helpers. setupUi creates
 * the rows from top to bottom, gives the device-bound widgets their parameter names and ends with
 * retranslateUi, which sets the texts and so needs the widgets to exist. The feed forward rows
 * live in a second form inside the extender container, which lets them be shown or hidden as one.
 */
#include "fiberampcc.h"

#include "formwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

using namespace formwidgets;

namespace {
// Shared by the entry fields and the value label, so that their left edges line up as well as
// their right ones.
const int fieldWidth = 150;
} // namespace

namespace Ui {

void FiberAmpCC::setupUi(QGroupBox *box)
{
    // A name set by the caller is kept; the default goes to an unnamed box.
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("FiberAmpCC"));
    formLayout = formwidgets::formLayout(box, "formLayout");

    enableButton = ledButton(box, nullptr, ":fiber-amp:cc:enabled");
    // With an empty label text the row gets no label, and the button stays in the field column
    // above the values.
    formLayout->addRow(QString(), field(enableButton));
    setCurrentLabel = label(box, nullptr);
    setCurrentSpinBox = spinBox(box, nullptr, ":fiber-amp:cc:current-set", keep, false, fieldWidth);
    formLayout->addRow(setCurrentLabel, field(setCurrentSpinBox));
    actualCurrentLabel = label(box, nullptr);
    actualCurrentValue = valueLabel(box, nullptr, ":fiber-amp:cc:current-act", 1, false, fieldWidth);
    formLayout->addRow(actualCurrentLabel, field(actualCurrentValue));
    maximumCurrentLabel = label(box, nullptr);
    maximumCurrentSpinBox = spinBox(box, nullptr, ":fiber-amp:cc:current-clip", keep, false,
                                    fieldWidth);
    formLayout->addRow(maximumCurrentLabel, field(maximumCurrentSpinBox));
    _ExtenderPushLabel = pushLabel(box, "_ExtenderPushLabel");
    // With a single argument, addRow lets the widget span the label and field columns.
    formLayout->addRow(_ExtenderPushLabel);
    _ExtenderWidget = container(box, "_ExtenderWidget");
    formLayout->addRow(_ExtenderWidget);

    QWidget *w = _ExtenderWidget;
    auto *inner = formwidgets::formLayout(w, "extenderLayout");
    // Without this the extender's rows would be indented against those of the outer form.
    inner->setContentsMargins(0, 0, 0, 0);
    feedForwardLabel = label(w, nullptr);
    feedForwardLabel->setTextFormat(Qt::PlainText);
    feedForwardButton = ledButton(w, nullptr, ":fiber-amp:cc:feedforward-enabled");
    inner->addRow(feedForwardLabel, field(feedForwardButton));
    feedForwardFactorLabel = label(w, nullptr);
    feedForwardFactorSpinBox = spinBox(w, nullptr, ":fiber-amp:cc:feedforward-factor", keep, false,
                                       fieldWidth);
    inner->addRow(feedForwardFactorLabel, field(feedForwardFactorSpinBox));

    retranslateUi(box);
}

void FiberAmpCC::retranslateUi(QGroupBox *box)
{
    // The context has to match the one in the translation files; for an unknown context Qt returns
    // the English source text.
    const auto tr = [](const char *text) { return QCoreApplication::translate("FiberAmpCC", text); };
    box->setTitle(tr("CC - Fiber Amplifier"));
    box->setToolTip(tr("Fiber Amplifier Current Control"));
    enableButton->setText(tr("Enable"));
    setCurrentLabel->setText(tr("Set Current"));
    setCurrentSpinBox->setSuffix(tr(" mA"));
    actualCurrentLabel->setText(tr("Actual Current"));
    // The unit is set both as the property and as the present text, so it is visible before a
    // value has been shown.
    actualCurrentValue->setProperty("textAfterValue", tr(" mA    "));
    actualCurrentValue->setText(tr(" mA    "));
    maximumCurrentLabel->setText(tr("Maximum Current"));
    maximumCurrentSpinBox->setSuffix(tr(" mA"));
    feedForwardLabel->setText(tr("Feed Forward"));
    feedForwardButton->setText(tr("Enable"));
    feedForwardFactorLabel->setText(tr("Feed Forward Factor"));
    feedForwardFactorSpinBox->setSuffix(tr(" mA/V"));
}

} // namespace Ui
