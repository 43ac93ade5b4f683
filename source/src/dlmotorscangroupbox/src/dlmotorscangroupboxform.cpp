/*
 * Builds the widgets and layouts of the scan panel and attaches to them the names by which they
 * are later bound. Small helpers create the recurring kinds of widget, and setupUi arranges them
 * from top to bottom: wavelength rows, progress bar, buttons and the expandable section. The names
 * start with a colon and lack the laser head, so the caller has to prefix them after setupUi. No
 * signals are connected here; the box does that with the finished widgets.
 */
#include "dlmotorscangroupboxform.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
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

// Uses the box's class name as translation context, so these texts share one context with those
// the box translates through its own tr.
QString tr(const char *text)
{
    return QCoreApplication::translate("DlMotorScanGroupBox", text);
}

// The text is translated, the object name is not: it serves as an identifier.
QLabel *label(QWidget *parent, const char *objectName, const char *text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setText(tr(text));
    return label;
}

// Makes an editable field bound through its "ParameterName" property. The suffix is used
// untranslated, and the fixed width matches that of valueBox, so the fields line up in one column.
MelixDoubleSpinBox *spinBox(QWidget *parent, const char *objectName, const char *parameter,
                            const char *suffix)
{
    auto *box = new MelixDoubleSpinBox(parent, false, 3);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setProperty("ParameterName", QString::fromLatin1(parameter));
    box->setSuffix(QString::fromLatin1(suffix));
    box->setFixedWidth(150);
    return box;
}

// Makes a display field for a wavelength in nm, the counterpart to spinBox.
MelixBoxLabel *valueBox(QWidget *parent, const char *objectName, const char *parameter)
{
    auto *box = new MelixBoxLabel(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setProperty("ParameterName", QString::fromLatin1(parameter));
    box->setFloatPrecision(3);
    // Shows the bare unit until a value arrives. The same padded text then follows the value, so
    // the right-aligned unit keeps its place.
    box->setText(QStringLiteral(" nm     "));
    box->setTextAfterValue(QStringLiteral(" nm     "));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFixedWidth(150);
    return box;
}

// Makes a toggle button without a parameter of its own, used for start and pause.
MelixToggleButton *stateButton(QWidget *parent, const char *objectName)
{
    auto *button = new MelixToggleButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    // Driven by the box itself; "none" keeps the binding from warning about a
    // missing name each time the tab is bound.
    button->setProperty("ParameterName", QStringLiteral("none"));
    button->setProperty("MonitoringRequired", false);
    // No caption, because the box puts an icon on the button after setupUi.
    button->setText(QString());
    return button;
}

} // namespace

// Meant to run once on a box that has no layout yet. Each widget gets the box or the extender
// widget as parent, which then deletes it, so the form never has to.
void DlMotorScanGroupBox::setupUi(QGroupBox *box)
{
    // A name the caller has already given is kept.
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("DlMotorScanGroupBox"));
    box->setTitle(tr("Motor Control"));
    box->setWindowTitle(tr("Wide Scan"));
    // Equal minimum and maximum fix the width at 320, whatever the translated labels need.
    box->setMinimumWidth(320);
    box->setMaximumWidth(320);

    // Passing the box installs this as its layout. The inner layouts are created without a parent
    // and taken over by addLayout.
    verticalLayout = new QVBoxLayout(box);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    formLayout = new QFormLayout();
    formLayout->setObjectName(QStringLiteral("formLayout"));
    verticalLayout->addLayout(formLayout);

    _label_ValueSet = label(box, "_label_ValueSet", "Set Wavelength");
    _tDSpinbox_ValueSet = spinBox(box, "_tDSpinbox_ValueSet", ":dl:motor:wavelength-set", " nm");
    formLayout->addRow(_label_ValueSet, _tDSpinbox_ValueSet);

    _label_ValueAct = label(box, "_label_ValueAct", "Actual Wavelength");
    _label_ValueAct->setTextFormat(Qt::AutoText);
    _tBoxLabel_ValueAct = valueBox(box, "_tBoxLabel_ValueAct", ":dl:motor:wavelength-act");
    formLayout->addRow(_label_ValueAct, _tBoxLabel_ValueAct);

    _label_ScanBegin = label(box, "_label_ScanBegin", "Start Wavelength");
    _tDSpinbox_ScanBegin = spinBox(box, "_tDSpinbox_ScanBegin", ":dl:motor:scan:scan-begin", " nm");
    formLayout->addRow(_label_ScanBegin, _tDSpinbox_ScanBegin);

    _label_ScanStop = label(box, "_label_ScanStop", "End Wavelength");
    _tDSpinbox_ScanEnd = spinBox(box, "_tDSpinbox_ScanEnd", ":dl:motor:scan:scan-end", " nm");
    formLayout->addRow(_label_ScanStop, _tDSpinbox_ScanEnd);

    _label_Inaccuracy = label(box, "_label_Inaccuracy", "Inaccuracy");
    // The one name outside the dl:motor subtree: it comes from the factory settings and is only
    // displayed.
    _tBoxLabel_Inaccuracy = valueBox(box, "_tBoxLabel_Inaccuracy",
                                     ":dl:factory-settings:motor:calibration:inaccuracy");
    formLayout->addRow(_label_Inaccuracy, _tBoxLabel_Inaccuracy);

    _ProgressBar = new QProgressBar(box);
    _ProgressBar->setObjectName(QStringLiteral("_ProgressBar"));
    // A new QProgressBar holds -1 and shows no percentage; 0 makes it start at "0%". The remaining
    // time joins the text with its first value.
    _ProgressBar->setValue(0);
    verticalLayout->addWidget(_ProgressBar);

    buttonLayout = new QHBoxLayout();
    // This expanding spacer and its twin after the stop button share the spare width, which keeps
    // the three buttons centred.
    buttonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    _tToggleButton_Start = stateButton(box, "_tToggleButton_Start");
    _tToggleButton_Pause = stateButton(box, "_tToggleButton_Pause");
    _tCommandButton_Stop = new MelixCommandButton(box);
    _tCommandButton_Stop->setObjectName(QStringLiteral("_tCommandButton_Stop"));
    // Stop is bound by its command name and needs no click handler in the box, unlike start and
    // pause, whose effect is tied to the motor state.
    _tCommandButton_Stop->setProperty("CommandName", QStringLiteral(":dl:motor:scan:stop"));
    _tCommandButton_Stop->setText(QString());
    buttonLayout->addWidget(_tToggleButton_Start);
    buttonLayout->addWidget(_tToggleButton_Pause);
    buttonLayout->addWidget(_tCommandButton_Stop);
    buttonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(buttonLayout);

    _ScanSpeedExtenderPushLabel = new PushLabel(box, true);
    _ScanSpeedExtenderPushLabel->setObjectName(QStringLiteral("_ScanSpeedExtenderPushLabel"));
    verticalLayout->addWidget(_ScanSpeedExtenderPushLabel);

    // Holds the rows below as children, so showing or hiding this one widget does the same to all
    // of them. A new row for the expandable part needs this parent and extenderLayout.
    _ScanSpeedExtenderWidget = new MelixTransparentWidget(box);
    _ScanSpeedExtenderWidget->setObjectName(QStringLiteral("_ScanSpeedExtenderWidget"));
    extenderLayout = new QFormLayout(_ScanSpeedExtenderWidget);
    // The outer layout already keeps a margin, so a second one would indent these rows against
    // those above.
    extenderLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->addWidget(_ScanSpeedExtenderWidget);

    _label_ScanSpeed = label(_ScanSpeedExtenderWidget, "_label_ScanSpeed", "Scan Speed");
    _tDSpinbox_ScanSpeed = spinBox(_ScanSpeedExtenderWidget, "_tDSpinbox_ScanSpeed",
                                   ":dl:motor:scan:speed", " nm/s");
    extenderLayout->addRow(_label_ScanSpeed, _tDSpinbox_ScanSpeed);

    _label_Shape = label(_ScanSpeedExtenderWidget, "_label_Shape", "Scan Shape");
    _tCombobox_Shape = new MelixComboBox(_ScanSpeedExtenderWidget);
    _tCombobox_Shape->setObjectName(QStringLiteral("_tCombobox_Shape"));
    _tCombobox_Shape->setProperty("ParameterName", QStringLiteral(":dl:motor:scan:shape"));
    // With both properties false the combo box exchanges the number attached to an entry, not its
    // position. The box adds the entries after setupUi.
    _tCombobox_Shape->setProperty("SendIndexNotUserData", false);
    _tCombobox_Shape->setProperty("ReceiveIndexNotUserData", false);
    // A minimum, not a fixed width, so the list can grow with longer translated entries.
    _tCombobox_Shape->setMinimumWidth(150);
    extenderLayout->addRow(_label_Shape, _tCombobox_Shape);

    _label_Trigger_OutputThreshold = label(_ScanSpeedExtenderWidget,
                                           "_label_Trigger_OutputThreshold", "Trigger Threshold");
    _tDSpinbox_Trigger_OutputThreshold =
        spinBox(_ScanSpeedExtenderWidget, "_tDSpinbox_Trigger_OutputThreshold",
                ":dl:motor:scan:threshold-trigger:threshold", " nm");
    // The only range set in this form; its lower bound rules out a negative threshold.
    _tDSpinbox_Trigger_OutputThreshold->setRange(0, 9999);
    extenderLayout->addRow(_label_Trigger_OutputThreshold, _tDSpinbox_Trigger_OutputThreshold);
}

} // namespace Ui
