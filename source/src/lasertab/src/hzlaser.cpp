/*
 * Lays out the page in two columns: cavity temperatures on the left, the bridge with its frequency
 * ramp on the right. setupUi creates the nested group boxes, binds their widgets to parameters by
 * name and finally calls retranslateUi for titles, labels and units. Names with a leading colon
 * are incomplete until HzLaserTabBuilder puts the laser's path in front, while the bridge's names
 * are used as written. The ramp list box is left empty and unbound here, because the builder fills
 * it and handles its value.
 */
#include "hzlaser.h"

#include "formwidgets.h"

#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace formwidgets;

namespace {

const int fieldWidth = 150;
// A minimum and not a fixed width, so a longer translation of the button text can still widen it.
const int ledButtonMinimumWidth = 80;

MelixLedToggleButton *enableButton(QWidget *parent, const char *parameter)
{
    MelixLedToggleButton *button = ledButton(parent, nullptr, parameter);
    button->setMinimumWidth(ledButtonMinimumWidth);
    return button;
}

MelixDoubleSpinBox *valueBox(QWidget *parent, const char *parameter, int decimals)
{
    // The locale argument is false, so the box keeps the locale it inherits. The fixed width makes
    // the fields of the different group boxes line up.
    return spinBox(parent, nullptr, parameter, decimals, false, fieldWidth);
}

QGroupBox *groupBox(QWidget *parent, const char *objectName)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    return box;
}

} // namespace

namespace Ui {

void HzLaser::setupUi(QWidget *widget)
{
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("HzLaser"));
    widget->setMinimumSize(640, 420);
    // Constructing the layout with the page installs it at once; the two columns are added at the
    // end, when they are complete.
    columns = new QHBoxLayout(widget);

    cavityTemperatureControl = groupBox(widget, "cavityTemperatureControl");
    auto *leftBoxes = new QVBoxLayout(cavityTemperatureControl);

    internalTCGroupBox = groupBox(cavityTemperatureControl, "internalTCGroupBox");
    auto *internal = formwidgets::formLayout(internalTCGroupBox, "internalLayout");
    // The channel number does not follow the order on the page: the upper box is tc2 and the lower
    // one tc1. Keep the numbers with their boxes when moving rows.
    internalEnableButton = enableButton(internalTCGroupBox, ":hf-cavity:tc2:enabled");
    internal->addRow(QString(), field(internalEnableButton));
    internalSetLabel = label(internalTCGroupBox, nullptr);
    internalSetSpinBox = valueBox(internalTCGroupBox, ":hf-cavity:tc2:temp-set", 3);
    internal->addRow(internalSetLabel, field(internalSetSpinBox));
    internalActualLabel = label(internalTCGroupBox, nullptr);
    internalActualSpinBox = valueBox(internalTCGroupBox, ":hf-cavity:tc2:temp-act", 3);
    // An entry box serves as a display for the measured value. Without arrows and without focus it
    // offers no stepping buttons and takes no keyboard input.
    internalActualSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    internalActualSpinBox->setFocusPolicy(Qt::NoFocus);
    internal->addRow(internalActualLabel, field(internalActualSpinBox));
    leftBoxes->addWidget(internalTCGroupBox);

    externalTCGroupBox = groupBox(cavityTemperatureControl, "externalTCGroupBox");
    auto *external = formwidgets::formLayout(externalTCGroupBox, "externalLayout");
    externalEnableButton = enableButton(externalTCGroupBox, ":hf-cavity:tc1:enabled");
    external->addRow(QString(), field(externalEnableButton));
    externalSetLabel = label(externalTCGroupBox, nullptr);
    externalSetSpinBox = valueBox(externalTCGroupBox, ":hf-cavity:tc1:temp-set", 3);
    external->addRow(externalSetLabel, field(externalSetSpinBox));
    externalActualLabel = label(externalTCGroupBox, nullptr);
    externalActualSpinBox = valueBox(externalTCGroupBox, ":hf-cavity:tc1:temp-act", 3);
    // Same treatment as the internal channel's measured value, so that it does not look or act
    // like an entry field.
    externalActualSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    externalActualSpinBox->setFocusPolicy(Qt::NoFocus);
    external->addRow(externalActualLabel, field(externalActualSpinBox));
    leftBoxes->addWidget(externalTCGroupBox);
    // Takes up the spare height, so the group boxes stay together at the top when the page is
    // taller than they need.
    leftBoxes->addStretch();

    cavityBridge = groupBox(widget, "cavityBridge");
    auto *rightBoxes = new QVBoxLayout(cavityBridge);

    outputFrequencyGroupBox = groupBox(cavityBridge, "outputFrequencyGroupBox");
    auto *output = formwidgets::formLayout(outputFrequencyGroupBox, "outputLayout");
    // Without a leading colon the name is absolute: the bridge belongs to the PFD module and not
    // to a laser head, so it must stay outside the box whose names get the prefix.
    outputEnableButton = enableButton(outputFrequencyGroupBox, "pfd1:cavity-bridge:output-enabled");
    output->addRow(QString(), field(outputEnableButton));
    outputFrequencyLabel = label(outputFrequencyGroupBox, nullptr);
    // The unit is MHz, so six decimals resolve 0.000001 MHz, which is 1 Hz. Fewer decimals would
    // round the frequency more coarsely than that.
    outputFrequencySpinBox = valueBox(outputFrequencyGroupBox,
                                      "pfd1:cavity-bridge:output-frequency", 6);
    output->addRow(outputFrequencyLabel, field(outputFrequencySpinBox));
    frequencyRampLabel = label(outputFrequencyGroupBox, nullptr);
    // A plain Qt list box without a parameter name. Its two entries and the link to the trigger
    // parameter come from HzLaserTabBuilder, which relies on it being empty at this point.
    frequencyRampComboBox = new QComboBox(outputFrequencyGroupBox);
    frequencyRampComboBox->setObjectName(QStringLiteral("frequencyRampComboBox"));
    frequencyRampComboBox->setEditable(false);
    frequencyRampComboBox->setMinimumWidth(80);
    output->addRow(frequencyRampLabel, field(frequencyRampComboBox));
    rightBoxes->addWidget(outputFrequencyGroupBox);

    autoRampGroupBox = groupBox(cavityBridge, "autoRampGroupBox");
    auto *autoRamp = formwidgets::formLayout(autoRampGroupBox, "autoRampLayout");
    // The automatic and the trigger box both bind to scan-enabled and end-frequency, so they are
    // two views of the same values and a change in one applies to the other. They differ in the
    // last row: ramp-rate here, step-size there. The builder shows one of them at a time.
    autoRampEnableButton = enableButton(autoRampGroupBox, "pfd1:cavity-bridge:scan-enabled");
    autoRamp->addRow(QString(), field(autoRampEnableButton));
    autoStopFrequencyLabel = label(autoRampGroupBox, nullptr);
    autoStopFrequencySpinBox = valueBox(autoRampGroupBox, "pfd1:cavity-bridge:end-frequency", 6);
    autoRamp->addRow(autoStopFrequencyLabel, field(autoStopFrequencySpinBox));
    rampRateLabel = label(autoRampGroupBox, nullptr);
    // The rate is in Hz/s while the stop frequency is in MHz. A ramp over 1 MHz at 1000 Hz/s
    // therefore takes 1000000 / 1000 = 1000 s.
    rampRateSpinBox = valueBox(autoRampGroupBox, "pfd1:cavity-bridge:ramp-rate", 3);
    autoRamp->addRow(rampRateLabel, field(rampRateSpinBox));
    rightBoxes->addWidget(autoRampGroupBox);

    triggerRampGroupBox = groupBox(cavityBridge, "triggerRampGroupBox");
    auto *triggerRamp = formwidgets::formLayout(triggerRampGroupBox, "triggerRampLayout");
    triggerRampEnableButton = enableButton(triggerRampGroupBox, "pfd1:cavity-bridge:scan-enabled");
    triggerRamp->addRow(QString(), field(triggerRampEnableButton));
    triggerStopFrequencyLabel = label(triggerRampGroupBox, nullptr);
    // Needs the same six decimals as the automatic box, because both show the same parameter.
    triggerStopFrequencySpinBox = valueBox(triggerRampGroupBox, "pfd1:cavity-bridge:end-frequency",
                                           6);
    triggerRamp->addRow(triggerStopFrequencyLabel, field(triggerStopFrequencySpinBox));
    stepSizeLabel = label(triggerRampGroupBox, nullptr);
    // In Hz, so three decimals allow steps down to 0.001 Hz.
    stepSizeSpinBox = valueBox(triggerRampGroupBox, "pfd1:cavity-bridge:step-size", 3);
    triggerRamp->addRow(stepSizeLabel, field(stepSizeSpinBox));
    rightBoxes->addWidget(triggerRampGroupBox);
    rightBoxes->addStretch();

    // The order of these calls sets the order from left to right. A hidden column takes no space,
    // so without the bridge the temperatures get the full width.
    columns->addWidget(cavityTemperatureControl);
    columns->addWidget(cavityBridge);

    // Comes last because it dereferences the widgets created above.
    retranslateUi(widget);
}

void HzLaser::retranslateUi(QWidget *widget)
{
    // The page itself has no text to set; the titles and labels are reached through the members.
    Q_UNUSED(widget)
    const auto tr = [](const char *text) { return QCoreApplication::translate("HzLaser", text); };
    cavityTemperatureControl->setTitle(tr("Cavity Temperature Control"));
    internalTCGroupBox->setTitle(tr("Internal TC"));
    internalEnableButton->setText(tr("Enable"));
    internalSetLabel->setText(tr("Set Temperature"));
    // QCoreApplication::translate reads its source text as UTF-8, so the degree sign in this
    // narrow string must be compiled to UTF-8 to be shown and looked up correctly.
    internalSetSpinBox->setSuffix(tr(" \u00b0C"));
    internalActualLabel->setText(tr("Actual Temperature"));
    internalActualSpinBox->setSuffix(tr(" \u00b0C"));
    externalTCGroupBox->setTitle(tr("External TC"));
    externalEnableButton->setText(tr("Enable"));
    externalSetLabel->setText(tr("Set Temperature"));
    externalSetSpinBox->setSuffix(tr(" \u00b0C"));
    externalActualLabel->setText(tr("Actual Temperature"));
    externalActualSpinBox->setSuffix(tr(" \u00b0C"));
    cavityBridge->setTitle(tr("Bridge"));
    outputFrequencyGroupBox->setTitle(tr("Output Frequency"));
    outputEnableButton->setText(tr("Enable"));
    outputFrequencyLabel->setText(tr("Output Frequency"));
    outputFrequencySpinBox->setSuffix(tr(" MHz"));
    frequencyRampLabel->setText(tr("Frequency Ramp"));
    autoRampGroupBox->setTitle(tr("Automatic Ramp"));
    autoRampEnableButton->setText(tr("Enable"));
    autoStopFrequencyLabel->setText(tr("Stop Frequency"));
    autoStopFrequencySpinBox->setSuffix(tr(" MHz"));
    rampRateLabel->setText(tr("Ramp Rate"));
    rampRateSpinBox->setSuffix(tr(" Hz/s"));
    triggerRampGroupBox->setTitle(tr("Trigger Ramp"));
    triggerRampEnableButton->setText(tr("Enable"));
    triggerStopFrequencyLabel->setText(tr("Stop Frequency"));
    triggerStopFrequencySpinBox->setSuffix(tr(" MHz"));
    stepSizeLabel->setText(tr("Step Size"));
    stepSizeSpinBox->setSuffix(tr(" Hz"));
}

} // namespace Ui
