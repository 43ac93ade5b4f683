/*
 * Lays out the motor control panel by hand: two wavelength rows at the top, then an expander
 * label, then a container with the toggles and the remote control rows. Widgets name their device
 * parameter through the ParameterName property, so no values are passed here. setupUi creates the
 * widgets and fills the form's members, which the owning group box uses afterwards. Small helpers
 * build the repeated buttons and labels.
 */
#include "wynmotorcontrolgroupboxform.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

namespace {

// The form is not a QObject class with its own tr(), so the context is given by hand. It equals
// the group box's class name, and the translations are looked up under it; changing one alone
// would lose them.
QString tr(const char *text)
{
    return QCoreApplication::translate("WynMotorControlGroupBox", text);
}

// Builds an "Enable" button. The same path goes into ParameterName and AutoLedParameterName, so
// the button and its light name one parameter. The caption is the same for each button; the label
// beside it tells them apart.
MelixLedToggleButton *ledButton(QWidget *parent, const char *objectName, const char *parameter)
{
    auto *button = new MelixLedToggleButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setProperty("ParameterName", QString::fromLatin1(parameter));
    button->setProperty("AutoCreateLed", true);
    button->setProperty("AutoLedParameterName", QString::fromLatin1(parameter));
    button->setText(tr("Enable"));
    return button;
}

// The text is a translation key as well as the fallback shown when no translation is found.
QLabel *label(QWidget *parent, const char *objectName, const char *text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setText(tr(text));
    return label;
}

} // namespace

void WynMotorControlGroupBox::setupUi(QGroupBox *box)
{
    // A name the caller has already given is kept, since style sheets and lookups may depend on
    // it.
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("WynMotorControlGroupBox"));
    box->resize(320, 228);
    // Equal limits fix the width at 320. The height stays free, because the panel needs more or
    // less of it as the expander opens and closes.
    box->setMinimumWidth(320);
    box->setMaximumWidth(320);
    box->setWindowTitle(tr("Motor Control"));
    box->setTitle(tr("Motor Control"));

    // Constructing the layout with the box installs it there. A box takes one layout, so setupUi
    // must run once per box.
    verticalLayout = new QVBoxLayout(box);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    // Has no parent until addLayout passes it to the vertical layout, which then owns it.
    formLayout = new QFormLayout();
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    verticalLayout->addLayout(formLayout);

    label_WavelengthSet = label(box, "label_WavelengthSet", "Set Wavelength");
    _tDSpinbox_WavelengthSet = new MelixDoubleSpinBox(box);
    _tDSpinbox_WavelengthSet->setObjectName(QStringLiteral("_tDSpinbox_WavelengthSet"));
    _tDSpinbox_WavelengthSet->setProperty("ParameterName", QStringLiteral("laser1:wyn:wavelength-set"));
    _tDSpinbox_WavelengthSet->setSuffix(QStringLiteral(" nm"));
    // Fixed at 150 like the other value fields, so the columns line up even though the form layout
    // lets fields grow.
    _tDSpinbox_WavelengthSet->setFixedWidth(150);
    formLayout->addRow(label_WavelengthSet, _tDSpinbox_WavelengthSet);

    label_WavelengthAct = label(box, "label_WavelengthAct", "Actual Wavelength");
    _tBoxLabel_WavelengthAct = new MelixBoxLabel(box);
    _tBoxLabel_WavelengthAct->setObjectName(QStringLiteral("_tBoxLabel_WavelengthAct"));
    _tBoxLabel_WavelengthAct->setProperty("ParameterName", QStringLiteral("laser1:wyn:wavelength-act"));
    _tBoxLabel_WavelengthAct->setFloatPrecision(5);
    _tBoxLabel_WavelengthAct->setTextAfterValue(QStringLiteral(" nm     "));
    // Right alignment keeps the digits and the unit at the edge as the number's length changes.
    _tBoxLabel_WavelengthAct->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _tBoxLabel_WavelengthAct->setFixedWidth(150);
    formLayout->addRow(label_WavelengthAct, _tBoxLabel_WavelengthAct);

    _ScanSpeedExtenderPushLabel = new PushLabel(box, true);
    _ScanSpeedExtenderPushLabel->setObjectName(QStringLiteral("_ScanSpeedExtenderPushLabel"));
    // The order of additions is the order on screen: wavelength rows, expander label, then the
    // part it reveals.
    verticalLayout->addWidget(_ScanSpeedExtenderPushLabel);

    // The widgets below take this one as parent, so hiding it hides them together and its space in
    // the layout is given up.
    _ScanSpeedExtenderWidget = new MelixTransparentWidget(box);
    _ScanSpeedExtenderWidget->setObjectName(QStringLiteral("_ScanSpeedExtenderWidget"));
    extenderLayout = new QVBoxLayout(_ScanSpeedExtenderWidget);
    // Without margins the contents line up with the rows above instead of being indented a second
    // time.
    extenderLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->addWidget(_ScanSpeedExtenderWidget);

    togglesLayout = new QHBoxLayout();
    label_Ravlen = label(_ScanSpeedExtenderWidget, "label_Ravlen", "Ravlen");
    _tLedToggleButton_Ravlen = ledButton(_ScanSpeedExtenderWidget, "_tLedToggleButton_Ravlen",
                                         "laser1:wyn:mode-control:loop-enabled");
    label_MicroSteps = label(_ScanSpeedExtenderWidget, "label_MicroSteps", "µ-Steps");
    // Replaces the text set by label(). The bytes c2 b5 are the UTF-8 form of µ, so the sign does
    // not depend on how the source file's encoding is read. This text does not pass through
    // translation.
    label_MicroSteps->setText(QString::fromUtf8("\xc2\xb5-Steps"));
    _tLedToggleButton_MicroSteps = ledButton(_ScanSpeedExtenderWidget,
                                             "_tLedToggleButton_MicroSteps",
                                             "laser1:wyn:motor:microsteps");
    togglesLayout->addWidget(label_Ravlen);
    togglesLayout->addWidget(_tLedToggleButton_Ravlen);
    // The expanding spacer takes the spare width and pushes the second label and button to the
    // right. The layout owns it.
    togglesLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    togglesLayout->addWidget(label_MicroSteps);
    togglesLayout->addWidget(_tLedToggleButton_MicroSteps);
    extenderLayout->addLayout(togglesLayout);

    // The widgets are given their parent explicitly because this layout belongs to no widget until
    // it is added to extenderLayout at the end.
    remoteLayout = new QFormLayout();
    remoteLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    label_RemoteControl = label(_ScanSpeedExtenderWidget, "label_RemoteControl", "Analog Remote Control");
    _tLedToggleButton_RemoteControl = ledButton(_ScanSpeedExtenderWidget,
                                                "_tLedToggleButton_RemoteControl",
                                                "laser1:wyn:remote-control:enabled");
    remoteLayout->addRow(label_RemoteControl, _tLedToggleButton_RemoteControl);

    label_ArcInputChannel = label(_ScanSpeedExtenderWidget, "label_ArcInputChannel", "ARC Signal Input");
    _ArcInputChannelComboBox = new MelixComboBox(_ScanSpeedExtenderWidget);
    _ArcInputChannelComboBox->setObjectName(QStringLiteral("_ArcInputChannelComboBox"));
    _ArcInputChannelComboBox->setProperty("ParameterName", QStringLiteral("laser1:wyn:remote-control:signal"));
    // Both are off because the signal id is in the item's user data, not its position: "None" is
    // at index 0 but stands for -3. The group box adds the items after setupUi.
    _ArcInputChannelComboBox->setProperty("SendIndexNotUserData", false);
    _ArcInputChannelComboBox->setProperty("ReceiveIndexNotUserData", false);
    _ArcInputChannelComboBox->setMinimumWidth(150);
    remoteLayout->addRow(label_ArcInputChannel, _ArcInputChannelComboBox);

    label_ArcFactor = label(_ScanSpeedExtenderWidget, "label_ArcFactor", "ARC Factor");
    _tDSpinbox_ArcFactor = new MelixDoubleSpinBox(_ScanSpeedExtenderWidget);
    _tDSpinbox_ArcFactor->setObjectName(QStringLiteral("_tDSpinbox_ArcFactor"));
    _tDSpinbox_ArcFactor->setProperty("ParameterName", QStringLiteral("laser1:wyn:remote-control:factor"));
    // A Qt double spin box starts with the range 0 to 99.99, which would rule out negative
    // factors.
    _tDSpinbox_ArcFactor->setRange(-9999, 9999);
    _tDSpinbox_ArcFactor->setSuffix(QStringLiteral(" nm/V"));
    _tDSpinbox_ArcFactor->setFixedWidth(150);
    remoteLayout->addRow(label_ArcFactor, _tDSpinbox_ArcFactor);
    extenderLayout->addLayout(remoteLayout);

    // Each call places its second widget directly after its first, so the calls form a chain from
    // the set wavelength down to the ARC factor. A new field has to be linked in between its two
    // neighbours, and the widgets must exist and share a window by now.
    QWidget::setTabOrder(_tDSpinbox_WavelengthSet, _tBoxLabel_WavelengthAct);
    QWidget::setTabOrder(_tBoxLabel_WavelengthAct, _tLedToggleButton_Ravlen);
    QWidget::setTabOrder(_tLedToggleButton_Ravlen, _tLedToggleButton_MicroSteps);
    QWidget::setTabOrder(_tLedToggleButton_MicroSteps, _tLedToggleButton_RemoteControl);
    QWidget::setTabOrder(_tLedToggleButton_RemoteControl, _ArcInputChannelComboBox);
    QWidget::setTabOrder(_ArcInputChannelComboBox, _tDSpinbox_ArcFactor);
}

} // namespace Ui
