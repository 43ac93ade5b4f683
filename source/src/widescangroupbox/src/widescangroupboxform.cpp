/*
 * Builds the widgets of the wide-scan panel and stacks them in one column. Small helpers create
 * each kind of field and store its parameter or command name as a dynamic property; setupUi() then
 * places the fields from the output channel down to the buttons, followed by those in the
 * expander. Names that begin with a colon are incomplete until the panel's constructor has put the
 * head's prefix before them. Several captions and units are initial texts, which the panel
 * replaces when the output channel and the unit arrive.
 */
#include "widescangroupboxform.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

namespace {

// Uses the panel class's name as context, so these texts share their translations with tr() in the
// panel's own code.
QString tr(const char *text)
{
    return QCoreApplication::translate("WideScanGroupBox", text);
}

// Only the text is translated; the object name stays fixed, so a lookup by name works in any
// language.
QLabel *label(QWidget *parent, const char *objectName, const char *text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setText(tr(text));
    return label;
}

// Negative decimals select the widget's default, as for the recorder step size. The suffix comes
// as a QString because fromLatin1() would turn the two UTF-8 bytes of a degree sign into two
// characters.
MelixDoubleSpinBox *spinBox(QWidget *parent, const char *objectName, const char *parameter,
                            int decimals, const QString &suffix)
{
    auto *box = new MelixDoubleSpinBox(parent, false,
                                       decimals >= 0 ? decimals : MelixDoubleSpinBox::DefaultDecimals);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setProperty("ParameterName", QString::fromLatin1(parameter));
    box->setSuffix(suffix);
    box->setFixedWidth(150);
    return box;
}

// Has the same width of 150 as spinBox(), so both kinds of field line up in the form. Trailing
// spaces in the text after the value keep the right-aligned number off the edge.
MelixBoxLabel *valueBox(QWidget *parent, const char *objectName, const char *parameter,
                        int precision, const QString &textAfterValue)
{
    auto *box = new MelixBoxLabel(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setProperty("ParameterName", QString::fromLatin1(parameter));
    box->setFloatPrecision(precision);
    box->setTextAfterValue(textAfterValue);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFixedWidth(150);
    return box;
}

MelixComboBox *comboBox(QWidget *parent, const char *objectName, const char *parameter)
{
    auto *box = new MelixComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setProperty("ParameterName", QString::fromLatin1(parameter));
    // With both flags false the item's user data is exchanged instead of its index, so items must
    // be added with a value: the first trigger input sits at index 0 but carries 2.
    box->setProperty("SendIndexNotUserData", false);
    box->setProperty("ReceiveIndexNotUserData", false);
    return box;
}

// The name goes into CommandName, not ParameterName. The text is empty because the panel puts a
// picture on each of these buttons.
MelixCommandButton *commandButton(QWidget *parent, const char *objectName, const char *command)
{
    auto *button = new MelixCommandButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setProperty("CommandName", QString::fromLatin1(command));
    button->setText(QString());
    return button;
}

// Creates a new item on each call, since the layout it is added to owns and deletes it. One at
// each end of a row centres the buttons; a single one before a widget pushes it to the right.
QSpacerItem *spacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

// Call once, on a box without a layout, and before any member widget is used. The widgets become
// children of the box or of its inner containers, which delete them.
void WideScanGroupBox::setupUi(QGroupBox *box)
{
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("WideScanGroupBox"));
    box->setTitle(tr("Wide Scan"));
    box->setWindowTitle(tr("Wide Scan"));
    // Equal minimum and maximum fix the width at 320, which has to hold a caption beside a field
    // of 150.
    box->setMinimumWidth(320);
    box->setMaximumWidth(320);

    verticalLayout = new QVBoxLayout(box);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Starts from the margins the style gives, so left and right keep them while top and bottom
    // become 4.
    QMargins margins = verticalLayout->contentsMargins();
    margins.setTop(4);
    margins.setBottom(4);
    verticalLayout->setContentsMargins(margins);

    formLayout = new QFormLayout();
    formLayout->setObjectName(QStringLiteral("formLayout"));
    verticalLayout->addLayout(formLayout);

    _label_OutputChannel = label(box, "_label_OutputChannel", "X-Axis Signal");
    _tComboBox_OutputChannel = comboBox(box, "_tComboBox_OutputChannel", ":wide-scan:output-channel");
    formLayout->addRow(_label_OutputChannel, _tComboBox_OutputChannel);

    // Temperature and °C are shown until the first output channel and unit arrive; channel 51, for
    // example, turns this caption into "Set Current".
    _label_ValueSet = label(box, "_label_ValueSet", "Set Temperature");
    _tDSpinbox_ValueSet = spinBox(box, "_tDSpinbox_ValueSet", ":wide-scan:value-set", 3,
                                  QStringLiteral(" °C"));
    formLayout->addRow(_label_ValueSet, _tDSpinbox_ValueSet);

    _label_ValueAct = label(box, "_label_ValueAct", "Actual Temperature");
    _label_ValueAct->setTextFormat(Qt::AutoText);
    _tBoxLabel_ValueAct = valueBox(box, "_tBoxLabel_ValueAct", ":wide-scan:value-act", 3,
                                   QStringLiteral(" °C     "));
    formLayout->addRow(_label_ValueAct, _tBoxLabel_ValueAct);

    _label_ScanBegin = label(box, "_label_ScanBegin", "Start Value");
    _tDSpinbox_ScanBegin = spinBox(box, "_tDSpinbox_ScanBegin", ":wide-scan:scan-begin", 3, QString());
    formLayout->addRow(_label_ScanBegin, _tDSpinbox_ScanBegin);

    _label_ScanStop = label(box, "_label_ScanStop", "Stop Value");
    _tDSpinbox_ScanEnd = spinBox(box, "_tDSpinbox_ScanEnd", ":wide-scan:scan-end", 3, QString());
    formLayout->addRow(_label_ScanStop, _tDSpinbox_ScanEnd);

    rangeCommandLayout = new QHBoxLayout();
    rangeCommandLayout->addItem(spacer());
    _tCommandButton_OutputToZoomOffset = commandButton(box, "_tCommandButton_OutputToZoomOffset",
                                                       ":wide-scan:set-output-to-zoom-offset");
    _tCommandButton_ScanRangeToZoomRange = commandButton(
        box, "_tCommandButton_ScanRangeToZoomRange", ":wide-scan:set-scan-range-to-zoom-range");
    _tCommandButton_ZoomRangeToScanRange = commandButton(
        box, "_tCommandButton_ZoomRangeToScanRange", ":wide-scan:set-zoom-range-to-scan-range");
    rangeCommandLayout->addWidget(_tCommandButton_OutputToZoomOffset);
    rangeCommandLayout->addWidget(_tCommandButton_ScanRangeToZoomRange);
    rangeCommandLayout->addWidget(_tCommandButton_ZoomRangeToScanRange);
    rangeCommandLayout->addItem(spacer());
    verticalLayout->addLayout(rangeCommandLayout);

    _ProgressBar = new QProgressBar(box);
    _ProgressBar->setObjectName(QStringLiteral("_ProgressBar"));
    _ProgressBar->setValue(0);
    verticalLayout->addWidget(_ProgressBar);

    buttonLayout = new QHBoxLayout();
    buttonLayout->addItem(spacer());
    _tToggleButton_Start = new MelixToggleButton(box);
    _tToggleButton_Start->setObjectName(QStringLiteral("_tToggleButton_Start"));
    // The start button gets no wide-scan parameter of its own: the panel sends the start command
    // on a click and sets the checked state from the scan state.
    _tToggleButton_Start->setProperty("ParameterName", QStringLiteral("none"));
    _tToggleButton_Start->setProperty("MonitoringRequired", false);
    _tToggleButton_Start->setText(QString());
    _tCommandButton_Stop = commandButton(box, "_tCommandButton_Stop", ":wide-scan:stop");
    _tToggleButton_ContinuousMode = new MelixToggleButton(box);
    _tToggleButton_ContinuousMode->setObjectName(QStringLiteral("_tToggleButton_ContinuousMode"));
    // Unlike start, this button carries a real parameter name, and the panel's click handler
    // writes the same parameter when the button is switched on.
    _tToggleButton_ContinuousMode->setProperty("ParameterName",
                                               QStringLiteral(":wide-scan:continuous-mode"));
    _tToggleButton_ContinuousMode->setText(QString());
    buttonLayout->addWidget(_tToggleButton_Start);
    buttonLayout->addWidget(_tCommandButton_Stop);
    buttonLayout->addWidget(_tToggleButton_ContinuousMode);
    buttonLayout->addItem(spacer());
    verticalLayout->addLayout(buttonLayout);

    _ScanSpeedExtenderPushLabel = new PushLabel(box, true);
    _ScanSpeedExtenderPushLabel->setObjectName(QStringLiteral("_ScanSpeedExtenderPushLabel"));
    verticalLayout->addWidget(_ScanSpeedExtenderPushLabel);

    // The fields below are children of this widget, not of the box, so showing or hiding it
    // through the push label takes them all along.
    _ScanSpeedExtenderWidget = new MelixTransparentWidget(box);
    _ScanSpeedExtenderWidget->setObjectName(QStringLiteral("_ScanSpeedExtenderWidget"));
    extenderLayout = new QVBoxLayout(_ScanSpeedExtenderWidget);
    extenderLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->addWidget(_ScanSpeedExtenderWidget);

    extenderFormLayout = new QFormLayout();
    extenderLayout->addLayout(extenderFormLayout);
    QWidget *extender = _ScanSpeedExtenderWidget;

    _label_ScanSpeed = label(extender, "_label_ScanSpeed", "Scan Speed");
    _tDSpinbox_ScanSpeed = spinBox(extender, "_tDSpinbox_ScanSpeed", ":wide-scan:speed", 4,
                                   QStringLiteral(" /s"));
    extenderFormLayout->addRow(_label_ScanSpeed, _tDSpinbox_ScanSpeed);

    _label_Shape = label(extender, "_label_Shape", "Scan Shape");
    _tCombobox_Shape = comboBox(extender, "_tCombobox_Shape", ":wide-scan:shape");
    _tCombobox_Shape->setMinimumWidth(150);
    extenderFormLayout->addRow(_label_Shape, _tCombobox_Shape);

    _label_RecorderStepsizeSet = label(extender, "_label_RecorderStepsizeSet", "Recorder Stepsize Set");
    // Built with spinBox(), so the panel changes its unit with setSuffix() and not with
    // setTextAfterValue().
    _tBoxLabel_RecorderStepsizeSet = spinBox(extender, "_tBoxLabel_RecorderStepsizeSet",
                                             ":wide-scan:recorder-stepsize-set", -1,
                                             QStringLiteral(" °C"));
    extenderFormLayout->addRow(_label_RecorderStepsizeSet, _tBoxLabel_RecorderStepsizeSet);

    _label_MemorySize = label(extender, "_label_MemorySize", "Memory Size");
    _memory_size_mb = valueBox(extender, "_memory_size_mb", "none", 2, QStringLiteral(" MB"));
    extenderFormLayout->addRow(_label_MemorySize, _memory_size_mb);

    groupBox = new QGroupBox(extender);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setTitle(tr("Input Trigger"));
    triggerLayout = new QFormLayout(groupBox);
    _tLedToggleButton_InputEnabled = new MelixLedToggleButton(groupBox);
    _tLedToggleButton_InputEnabled->setObjectName(QStringLiteral("_tLedToggleButton_InputEnabled"));
    _tLedToggleButton_InputEnabled->setProperty("ParameterName",
                                                QStringLiteral(":wide-scan:trigger:input-enabled"));
    // The button and the LED it creates use the same parameter, so the two names must be changed
    // together.
    _tLedToggleButton_InputEnabled->setProperty("AutoCreateLed", true);
    _tLedToggleButton_InputEnabled->setProperty("AutoLedParameterName",
                                                QStringLiteral(":wide-scan:trigger:input-enabled"));
    _tLedToggleButton_InputEnabled->setProperty("LedDistanceToPadding", 0u);
    _tLedToggleButton_InputEnabled->setText(tr("Enable"));
    auto *enableRow = new QHBoxLayout();
    enableRow->addItem(spacer());
    enableRow->addWidget(_tLedToggleButton_InputEnabled);
    // Takes row 0 across both columns; addRow() below then appends the input channel as row 1.
    triggerLayout->setLayout(0, QFormLayout::SpanningRole, enableRow);
    _label_Trigger_InputChannel = label(groupBox, "_label_Trigger_InputChannel", "Input Channel");
    // Left empty here; the panel's constructor adds the items for inputs 2 and 3.
    _tCombobox_Trigger_InputChannel =
        comboBox(groupBox, "_tCombobox_Trigger_InputChannel", ":wide-scan:trigger:input-channel");
    _tCombobox_Trigger_InputChannel->setMinimumWidth(141);
    triggerLayout->addRow(_label_Trigger_InputChannel, _tCombobox_Trigger_InputChannel);
    extenderLayout->addWidget(groupBox);
}

} // namespace Ui
