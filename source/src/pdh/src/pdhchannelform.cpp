/*
 * Builds the form of one PDH channel in code: the modulation block, the extender block with the
 * remaining channel settings, and the group for the linked laser. setupUi creates the widgets
 * below the given box, which thereby owns them, and keeps pointers to them in the form's members.
 * The helpers store device names as dynamic properties on the widgets. These names begin with a
 * colon and are thus relative: those of the first two blocks belong to the channel, those in the
 * last group to a laser head.
 */
#include "pdhchannelform.h"

#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

namespace {

// Widths in pixels. The fields of the linked-laser group are narrower, as that group has margins
// of its own.
const int fieldWidth = 150;
const int linkedLaserFieldWidth = 140;

// Decodes as UTF-8, which the degree sign in the phase suffix needs.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Makes the widget show and read numbers with a decimal point, such as 12.5, whatever the system's
// language setting.
void setEnUs(QWidget *widget)
{
    widget->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A row: the label (none for a null caption), a spacer and the widget.
QLabel *addRow(QVBoxLayout *rows, QWidget *parent, const char *caption, QWidget *widget)
{
    // Created without a parent; adding it to the outer layout at the end hands over ownership.
    auto *row = new QHBoxLayout();
    QLabel *label = nullptr;
    // A null caption gives a row without a label and a null result, so only callers that pass a
    // caption may use the returned pointer.
    if (caption) {
        label = new QLabel(text(caption), parent);
        row->addWidget(label);
    }
    // The expanding spacer takes up the free width and pushes the widget to the right edge, which
    // lines up the fields of different rows.
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(widget);
    rows->addLayout(row);
    return label;
}

// Creates a number field bound by name to a device parameter. A negative number of decimals
// selects the widget's default, as the linked-laser fields do with -1; zero counts as a real value
// and gives whole numbers.
MelixDoubleSpinBox *realBox(QWidget *parent, const char *objectName, const char *parameter, int decimals,
                            const char *suffix)
{
    auto *box = new MelixDoubleSpinBox(parent, false,
                                       decimals >= 0 ? decimals : MelixDoubleSpinBox::DefaultDecimals);
    box->setObjectName(text(objectName));
    box->setProperty("ParameterName", text(parameter));
    box->setSuffix(text(suffix));
    return box;
}

// Creates a toggle with an LED of its own. The two names are separate because the LED may follow
// another parameter than the one the button sets, or none yet, as with the scan button.
MelixLedToggleButton *ledToggle(QWidget *parent, const char *objectName, const char *parameter,
                                const char *caption, const char *ledParameter)
{
    auto *button = new MelixLedToggleButton(parent);
    button->setObjectName(text(objectName));
    button->setProperty("ParameterName", text(parameter));
    button->setProperty("labelText", text(caption));
    button->setProperty("AutoCreateLed", true);
    button->setProperty("AutoLedParameterName", text(ledParameter));
    return button;
}

MelixTransparentWidget *container(QWidget *parent, const char *objectName)
{
    auto *widget = new MelixTransparentWidget(parent);
    widget->setObjectName(text(objectName));
    return widget;
}

// Zero margins keep rows inside a nested container aligned with the rows around it.
QVBoxLayout *rowsOf(QWidget *widget)
{
    auto *rows = new QVBoxLayout(widget);
    rows->setContentsMargins(0, 0, 0, 0);
    return rows;
}

} // namespace

// Call it once per box, and only on a box without a layout: Qt refuses to install a second layout
// on a widget that already has one.
void PdhChannel::setupUi(QGroupBox *box)
{
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("PdhChannel"));
    auto *layout = new QVBoxLayout(box);

    // Modulation.
    main_content = container(box, "main_content");
    {
        QVBoxLayout *rows = rowsOf(main_content);
        QWidget *w = main_content;
        modulationEnableButton =
            ledToggle(w, "modulationEnableButton", ":modulation-enabled", "Enable", ":modulation-enabled");
        // No caption, as the button shows its own text "Enable".
        addRow(rows, w, nullptr, modulationEnableButton);

        frequencyComboBox = new MelixComboBox(w);
        frequencyComboBox->setObjectName(QStringLiteral("frequencyComboBox"));
        frequencyComboBox->setProperty("ParameterName", QStringLiteral(":use-fast-oscillator"));
        frequencyComboBox->setFixedWidth(fieldWidth);
        frequencyComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        addRow(rows, w, "Frequency", frequencyComboBox);

        amplitudeSpinBox = realBox(w, "amplitudeSpinBox", ":modulation-amplitude-dbm", 1, " dBm");
        setEnUs(amplitudeSpinBox);
        amplitudeSpinBox->setFixedWidth(fieldWidth);
        addRow(rows, w, "Amplitude", amplitudeSpinBox);
    }
    layout->addWidget(main_content);

    _ChannelExtenderPushLabel = new PushLabel(box, true);
    _ChannelExtenderPushLabel->setObjectName(QStringLiteral("_ChannelExtenderPushLabel"));
    // The height limit keeps the label a thin strip between the modulation block and the extender
    // block.
    _ChannelExtenderPushLabel->setMaximumHeight(18);
    layout->addWidget(_ChannelExtenderPushLabel);

    // The rest of the channel.
    _ChannelExtenderWidget = container(box, "_ChannelExtenderWidget");
    {
        QVBoxLayout *rows = rowsOf(_ChannelExtenderWidget);
        QWidget *w = _ChannelExtenderWidget;
        inputLevelComboBox = new MelixComboBox(w);
        inputLevelComboBox->setObjectName(QStringLiteral("inputLevelComboBox"));
        inputLevelComboBox->setProperty("ParameterName", QStringLiteral(":input-level-max"));
        setEnUs(inputLevelComboBox);
        inputLevelComboBox->setFixedWidth(fieldWidth);
        addRow(rows, w, "Max. Input Level", inputLevelComboBox);

        // The lock level has a container of its own, so that its label and field can be addressed
        // as one unit.
        lock_level_entry = container(w, "lock_level_entry");
        {
            QVBoxLayout *entry = rowsOf(lock_level_entry);
            // Five decimals resolve steps of 0.00001 V, that is 10 µV, within the range of -1 V to
            // 1 V.
            lockLevelSpinBox = realBox(lock_level_entry, "lockLevelSpinBox", ":lock-level", 5, " V");
            lockLevelSpinBox->setRange(-1.0, 1.0);
            lockLevelSpinBox->setFixedWidth(fieldWidth);
            // This is the one row label that is kept, because its text changes to a compensation
            // offset while the linked laser's lock uses a Zorf board.
            lockLevelLabel = addRow(entry, lock_level_entry, "Lock Level", lockLevelSpinBox);
            lockLevelLabel->setObjectName(QStringLiteral("lockLevelLabel"));
        }
        rows->addWidget(lock_level_entry);

        phaseSpinBox = realBox(w, "phaseSpinBox", ":phase-shift", 1, " °");
        setEnUs(phaseSpinBox);
        phaseSpinBox->setFixedWidth(fieldWidth);
        addRow(rows, w, "Phase", phaseSpinBox);

        _dozuZODtransparentWidget = container(w, "_dozuZODtransparentWidget");
        {
            QVBoxLayout *entry = rowsOf(_dozuZODtransparentWidget);
            dozuZodButton = new MelixCommandButton(_dozuZODtransparentWidget);
            dozuZodButton->setObjectName(QStringLiteral("dozuZodButton"));
            // A command name instead of a parameter name: the button starts an action and holds no
            // value.
            dozuZodButton->setProperty("CommandName", QStringLiteral(":auto-pdh:start"));
            dozuZodButton->setText(QStringLiteral("DozuZOD"));
            dozuZodButton->setFixedWidth(fieldWidth);
            addRow(entry, _dozuZODtransparentWidget, nullptr, dozuZodButton);
        }
        rows->addWidget(_dozuZODtransparentWidget);
        // A fixed gap of 3 pixels sets the LO output rows apart from the settings above.
        rows->addItem(new QSpacerItem(0, 3, QSizePolicy::Minimum, QSizePolicy::Fixed));

        // Button and LED use the same name, so the LED shows the state that the button switches.
        loOutputButton =
            ledToggle(w, "loOutputButton", ":lo-output-enabled", " Enable", ":lo-output-enabled");
        loOutputButton->setFixedWidth(fieldWidth);
        addRow(rows, w, "LO Output", loOutputButton);

        loAmplitudeSpinBox = realBox(w, "loAmplitudeSpinBox", ":lo-output-amplitude-dbm", 1, " dBm");
        setEnUs(loAmplitudeSpinBox);
        loAmplitudeSpinBox->setFixedWidth(fieldWidth);
        addRow(rows, w, "LO Amplitude", loAmplitudeSpinBox);
    }
    layout->addWidget(_ChannelExtenderWidget);

    // Linked laser.
    groupBoxLinkedLaser = new QGroupBox(QStringLiteral("Linked Laser - None"), box);
    // The title reads "None" because no laser is linked when the form is built.
    groupBoxLinkedLaser->setObjectName(QStringLiteral("groupBoxLinkedLaser"));
    {
        auto *rows = new QVBoxLayout(groupBoxLinkedLaser);
        rows->setSpacing(6);
        rows->setContentsMargins(9, 9, 9, 9);
        QWidget *w = groupBoxLinkedLaser;
        color_ribbon = new QWidget(w);
        color_ribbon->setObjectName(QStringLiteral("color_ribbon"));
        rows->addWidget(color_ribbon);

        // The names in this group lack the laser head: for head 1, ":dl:cc:current-set" stands for
        // "laser1:dl:cc:current-set". The fields have a maximum width instead of a fixed one, so
        // they can shrink in a narrow window.
        ccSetCurrentSpinBox = realBox(w, "ccSetCurrentSpinBox", ":dl:cc:current-set", -1, " mA");
        ccSetCurrentSpinBox->setMaximumWidth(linkedLaserFieldWidth);
        addRow(rows, w, "CC Set Current", ccSetCurrentSpinBox);
        scanAmplitudeSpinBox = realBox(w, "scanAmplitudeSpinBox", ":scan:amplitude", -1, " V pp");
        scanAmplitudeSpinBox->setMaximumWidth(linkedLaserFieldWidth);
        addRow(rows, w, "Scan Aplitude", scanAmplitudeSpinBox);
        scanOffsetSpinBox = realBox(w, "scanOffsetSpinBox", ":scan:offset", -1, " V");
        scanOffsetSpinBox->setMaximumWidth(linkedLaserFieldWidth);
        addRow(rows, w, "Scan Offset", scanOffsetSpinBox);
        // The LED gets its name with the first linked laser; until then it is
        // marked unbound, so binding the window asks for nothing.
        scanEnableButton = ledToggle(w, "scanEnableButton", ":scan:enabled", "Enable", "none");
        addRow(rows, w, "Scan", scanEnableButton);
    }
    layout->addWidget(groupBoxLinkedLaser);
}

} // namespace Ui
