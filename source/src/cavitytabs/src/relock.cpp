/*
 * Builds the form for lock detection and automatic relocking as two group boxes side by side.
 * setupUi creates each input through shared helpers that take a device parameter name, so no code
 * here reads or writes device values. The small functions at the top add what this form needs
 * beyond those helpers: a wide level range, form rows and top-aligned columns. The texts come
 * last, from retranslateUi, which needs the widgets to exist.
 */
#include "relock.h"

#include "cavityformwidgets.h"

#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace cavityform;

namespace Ui {

namespace {

// Widens the range to both sides of zero, since levels may be negative. A standard Qt double spin
// box starts with 0 to 99.99 and clamps what lies outside, so a level of -0.5 V would become 0
// without this.
MelixDoubleSpinBox *levelBox(QWidget *parent, const char *objectName, const char *parameter, const char *suffix)
{
    MelixDoubleSpinBox *box = spinBox(parent, objectName, parameter, suffix);
    box->setRange(-99999, 99999);
    return box;
}

void addRow(QFormLayout *layout, int row, QLabel *label, QWidget *widget)
{
    // A null label leaves the label cell empty while the field still lines up with those below it;
    // the two Enable buttons use this. A row number can be used once per layout, as Qt refuses a
    // cell that is taken.
    if (label)
        layout->setWidget(row, QFormLayout::LabelRole, label);
    layout->setLayout(row, QFormLayout::FieldRole, field(widget));
}

QVBoxLayout *column(QGroupBox *box)
{
    auto *layout = new QVBoxLayout();
    layout->addWidget(box);
    // The expanding spacer takes the spare height, so the box stays at the top. The returned
    // layout has no parent until the caller adds it to another layout, which then owns it.
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    return layout;
}

} // namespace

void ReLock::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("ReLock"));
    // Installs itself as the form's layout. A widget can have one layout, so setupUi must run once
    // per form.
    auto *columns = new QHBoxLayout(form);

    groupBoxWindow = new QGroupBox(form);
    groupBoxWindow->setObjectName(QStringLiteral("groupBoxWindow"));
    windowLayout = new QFormLayout(groupBoxWindow);
    QWidget *w = groupBoxWindow;
    melix_led_toggle_button_4 = enableButton(w, "melix_led_toggle_button_4", ":dl:lock:window:enabled", true);
    addRow(windowLayout, 0, nullptr, melix_led_toggle_button_4);
    inputSignalLabel = label(w);
    melixComboBoxReLockWindowInputChannel = comboBox(w, "melixComboBoxReLockWindowInputChannel",
                                                     ":dl:lock:window:input-channel");
    addRow(windowLayout, 1, inputSignalLabel, melixComboBoxReLockWindowInputChannel);
    levelHighLabel = label(w);
    melix_double_spinbox_3 = levelBox(w, "melix_double_spinbox_3", ":dl:lock:window:level-high", " V");
    addRow(windowLayout, 2, levelHighLabel, melix_double_spinbox_3);
    levelLowLabel = label(w);
    melix_double_spinbox_4 = levelBox(w, "melix_double_spinbox_4", ":dl:lock:window:level-low", " V");
    addRow(windowLayout, 3, levelLowLabel, melix_double_spinbox_4);
    hysteresisLabel = label(w);
    melix_double_spinbox_5 = levelBox(w, "melix_double_spinbox_5", ":dl:lock:window:level-hysteresis", " V");
    addRow(windowLayout, 4, hysteresisLabel, melix_double_spinbox_5);
    delayLabel = label(w);
    // The delay is a relock parameter although its row sits in the detection box. Row 5 holds
    // nothing; the numbers only set the order.
    melix_double_spinbox_8 = spinBox(w, "melix_double_spinbox_8", ":dl:lock:relock:delay", " s", 2);
    melix_double_spinbox_8->setRange(0, 99999);
    addRow(windowLayout, 6, delayLabel, melix_double_spinbox_8);
    outOfLockActionLabel = label(w);
    melix_checkbox_4 = checkBox(w, "melix_checkbox_4", ":dl:lock:reset:enabled");
    addRow(windowLayout, 7, outOfLockActionLabel, melix_checkbox_4);

    groupBoxReLock = new QGroupBox(form);
    groupBoxReLock->setObjectName(QStringLiteral("groupBoxReLock"));
    reLockLayout = new QFormLayout(groupBoxReLock);
    w = groupBoxReLock;
    melix_led_toggle_button = enableButton(w, "melix_led_toggle_button", ":dl:lock:relock:enabled", true);
    addRow(reLockLayout, 0, nullptr, melix_led_toggle_button);
    amplitudeLabel = label(w);
    // A spin box despite its object name, with the same signed range as the levels.
    melixComboBoxReLockAmplitude = levelBox(w, "melixComboBoxReLockAmplitude", ":dl:lock:relock:amplitude", " V");
    addRow(reLockLayout, 1, amplitudeLabel, melixComboBoxReLockAmplitude);
    frequencyLabel = label(w);
    melixComboBoxReLockFrequency = spinBox(w, "melixComboBoxReLockFrequency", ":dl:lock:relock:frequency", " Hz", 1);
    melixComboBoxReLockFrequency->setRange(0, 999999);
    addRow(reLockLayout, 2, frequencyLabel, melixComboBoxReLockFrequency);
    outputChannelLabel = label(w);
    melixComboBoxReLockOutputChannel = comboBox(w, "melixComboBoxReLockOutputChannel",
                                                ":dl:lock:relock:output-channel");
    addRow(reLockLayout, 3, outputChannelLabel, melixComboBoxReLockOutputChannel);

    columns->addLayout(column(groupBoxWindow));
    columns->addLayout(column(groupBoxReLock));
    columns->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Must stay last, because it dereferences the labels, buttons and boxes made above.
    retranslateUi(form);
}

void ReLock::retranslateUi(QWidget *form)
{
    // Looks a text up under the context "ReLock"; without a translation Qt returns the text
    // itself.
    auto tr = [](const char *text) { return QCoreApplication::translate("ReLock", text); };
    form->setWindowTitle(tr("Form"));
    groupBoxWindow->setTitle(tr("Lock Detection"));
    melix_led_toggle_button_4->setText(tr("Enable"));
    inputSignalLabel->setText(tr("Input Signal"));
    levelHighLabel->setText(tr("Level High"));
    levelLowLabel->setText(tr("Level Low"));
    hysteresisLabel->setText(tr("Hysteresis"));
    delayLabel->setText(tr("Delay"));
    outOfLockActionLabel->setText(tr("Out of Lock Action"));
    melix_checkbox_4->setText(tr("Enable Reset"));
    groupBoxReLock->setTitle(tr("ReLock"));
    melix_led_toggle_button->setText(tr("Enable"));
    amplitudeLabel->setText(tr("Amplitude"));
    frequencyLabel->setText(tr("Frequency"));
    outputChannelLabel->setText(tr("Output Channel"));
}

} // namespace Ui
