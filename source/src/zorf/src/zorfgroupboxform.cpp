/*
 * Creates the panel's widgets group by group, from top to bottom, and leaves pointers to the
 * inputs and groups in the form's members. Small helpers make the recurring kinds and store each
 * device name as a property; the names start with a colon because the board's or head's path is
 * put in front later. Corner-frequency items, the Hold button's LED and the colour ribbon are not
 * made here but added by the panel, so setupUi must run before that. Qt's parent chain, starting
 * at the box, owns the widgets.
 */
#include "zorfgroupboxform.h"

#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixspinbox.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

namespace {

QString text(const char *latin1)
{
    // The bytes are read as UTF-8 whatever the parameter's name says, so a literal with characters
    // beyond ASCII has to be UTF-8 encoded.
    return QString::fromUtf8(latin1);
}

QGroupBox *group(QWidget *parent, const char *objectName, const char *title)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(text(objectName));
    box->setTitle(text(title));
    return box;
}

QLabel *label(QWidget *parent, const char *caption)
{
    auto *result = new QLabel(text(caption), parent);
    return result;
}

// Zero minimum size with a horizontally expanding policy: it takes up the spare width, so the
// field after it moves to the right edge. The layout it is added to takes ownership.
QSpacerItem *spacer()
{
    return new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// An "Enable" toggle whose LED shows its own parameter.
MelixLedToggleButton *enableToggle(QWidget *parent, const char *objectName, const char *parameter)
{
    auto *button = new MelixLedToggleButton(parent);
    button->setObjectName(text(objectName));
    // Properties are set by name, and QObject::setProperty makes a new dynamic property when the
    // class declares none of that name, so a misspelt name gives no compile error.
    button->setProperty("ParameterName", text(parameter));
    button->setProperty("labelText", QStringLiteral("Enable"));
    button->setProperty("AutoCreateLed", true);
    button->setProperty("AutoLedParameterName", text(parameter));
    button->setProperty("LedDistanceToPadding", 0u);
    button->setMinimumWidth(72);
    return button;
}

// A negative decimals value selects the widget's default, since 0 is a valid count of its own; the
// linked-laser boxes pass -1 for this.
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

// A corner-frequency list: the items come from the panel, exchanged by their
// numbers.
MelixComboBox *cornerBox(QWidget *parent, const char *objectName, const char *parameter)
{
    auto *box = new MelixComboBox(parent);
    box->setObjectName(text(objectName));
    box->setProperty("ParameterName", text(parameter));
    // Both directions use the items' user data, numbered from 1 by the panel. By index each entry
    // would be off by one.
    box->setProperty("SendIndexNotUserData", false);
    box->setProperty("ReceiveIndexNotUserData", false);
    box->setFixedWidth(100);
    return box;
}

MelixCheckBox *checkBox(QWidget *parent, const char *objectName, const char *parameter, const char *caption)
{
    auto *box = new MelixCheckBox(parent);
    box->setObjectName(text(objectName));
    box->setProperty("ParameterName", text(parameter));
    // A null caption leaves the label property untouched; the sign box uses this because its
    // caption stands in a grid column of its own.
    if (caption)
        box->setProperty("labelText", text(caption));
    return box;
}

} // namespace

// Call it once, with a valid box that has no layout yet: each call creates a full set of widgets
// and overwrites the pointers. The members are null until their group has been built.
void ZorfGroupBox::setupUi(QGroupBox *box)
{
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("ZorfGroupBox"));
    box->setProperty("ParameterName", QStringLiteral(":serial-number"));
    auto *groups = new QVBoxLayout(box);

    // Input.
    groupBox = group(box, "groupBox", "Input");
    {
        auto *grid = new QGridLayout(groupBox);
        inputGainComboBox = new MelixComboBox(groupBox);
        inputGainComboBox->setObjectName(QStringLiteral("inputGainComboBox"));
        inputGainComboBox->setProperty("ParameterName", QStringLiteral(":input:gain"));
        // The items get no user data, so their order counts: "x1" is index 0 and "x5" is index 1.
        inputGainComboBox->addItem(QStringLiteral("x1"));
        inputGainComboBox->addItem(QStringLiteral("x5"));
        inputGainComboBox->setMinimumWidth(92);
        inputOffsetSpinBox = realBox(groupBox, "inputOffsetSpinBox", ":input:offset", 5, " V");
        inputOffsetSpinBox->setMinimumWidth(92);
        grid->addWidget(label(groupBox, "Gain"), 0, 0);
        grid->addWidget(inputGainComboBox, 0, 1);
        grid->addWidget(label(groupBox, "Offset"), 0, 2);
        grid->addWidget(inputOffsetSpinBox, 0, 3);
    }
    groups->addWidget(groupBox);

    // Link Settings.
    _LinkSettings = group(box, "_LinkSettings", "Link Settings");
    {
        auto *row = new QHBoxLayout(_LinkSettings);
        pathSelectionComboBox = new MelixComboBox(_LinkSettings);
        pathSelectionComboBox->setObjectName(QStringLiteral("pathSelectionComboBox"));
        pathSelectionComboBox->setProperty("ParameterName", QStringLiteral(":path-selection"));
        // No user data here either, so positions count: None is 0, Unlim 1, Main 2 and both
        // together 3. An entry put in between would shift the ones after it.
        for (const char *item : {"None", "Unlim", "Main", "Unlim + Main"})
            pathSelectionComboBox->addItem(text(item));
        pathSelectionComboBox->setFixedWidth(150);
        row->addWidget(label(_LinkSettings, "Path Selection"));
        row->addItem(spacer());
        row->addWidget(pathSelectionComboBox);
    }
    groups->addWidget(_LinkSettings);

    // Main.
    _MainGroupBox = group(box, "_MainGroupBox", "Main");
    {
        auto *grid = new QGridLayout(_MainGroupBox);
        mainEnableButton = enableToggle(_MainGroupBox, "mainEnableButton", ":main:enabled");
        // The spacer spans columns 0 to 2 and leaves the toggle in column 3, above the stages'
        // check boxes.
        grid->addItem(spacer(), 0, 0, 1, 3);
        grid->addWidget(mainEnableButton, 0, 3);

        // One entry per loop stage; the pointers to pointers let the loop store the new widgets in
        // the form's own members.
        struct Stage
        {
            const char *name;
            MelixComboBox **combo;
            MelixCheckBox **check;
        };
        const Stage stages[] = {{"I1", &i1ComboBox, &i1EnableCheckBox},
                                {"I2", &i2ComboBox, &i2EnableCheckBox},
                                {"I3", &i3ComboBox, &i3EnableCheckBox},
                                {"D1", &d1ComboBox, &d1EnableCheckBox},
                                {"D2", &d2ComboBox, &d2EnableCheckBox}};
        // Row 0 already holds the Enable toggle. Five stages fill rows 1 to 5, so row is 6 after
        // the loop and the gain line below goes there.
        int row = 1;
        for (const Stage &stage : stages) {
            const QString lower = text(stage.name).toLower();
            // For "I1" the strings are ":main:gain:i1", ":main:gain:i1-enabled", "i1ComboBox",
            // "i1EnableCheckBox" and "Enable I1". They are kept in named byte arrays so that the
            // constData pointers stay valid through the helper calls.
            const QByteArray parameter = QStringLiteral(":main:gain:%1").arg(lower).toLatin1();
            const QByteArray enabled = QStringLiteral(":main:gain:%1-enabled").arg(lower).toLatin1();
            const QByteArray comboName = (lower + QStringLiteral("ComboBox")).toLatin1();
            const QByteArray checkName = (lower + QStringLiteral("EnableCheckBox")).toLatin1();
            const QByteArray caption = (QStringLiteral("Enable ") + text(stage.name)).toLatin1();
            *stage.combo = cornerBox(_MainGroupBox, comboName.constData(), parameter.constData());
            *stage.check = checkBox(_MainGroupBox, checkName.constData(), enabled.constData(), caption.constData());
            grid->addWidget(label(_MainGroupBox, stage.name), row, 0);
            grid->addItem(spacer(), row, 1);
            grid->addWidget(*stage.combo, row, 2);
            grid->addWidget(*stage.check, row, 3);
            ++row;
        }
        // These pointers are null until the loop has run, so the I1 adjustments have to follow it.
        i1ComboBox->setMaxVisibleItems(15);
        i1EnableCheckBox->setMinimumWidth(82);

        mainGainSpinBox = realBox(_MainGroupBox, "mainGainSpinBox", ":main:gain:all", 1, " dB");
        mainGainSpinBox->setFixedWidth(150);
        grid->addWidget(label(_MainGroupBox, "Gain"), row, 0);
        grid->addItem(spacer(), row, 1);
        grid->addWidget(mainGainSpinBox, row, 2, 1, 2);
    }
    groups->addWidget(_MainGroupBox);

    // Unlim.
    _UnlimGroupBox = group(box, "_UnlimGroupBox", "Unlim");
    {
        auto *rows = new QVBoxLayout(_UnlimGroupBox);
        auto *toggles = new QHBoxLayout();
        unlimEnableButton = enableToggle(_UnlimGroupBox, "unlimEnableButton", ":unlim:enabled");
        // Not made with enableToggle, because that would ask for an automatic LED; the panel hands
        // this button an LED of its own that watches two parameters.
        unlimHoldButton = new MelixLedToggleButton(_UnlimGroupBox);
        unlimHoldButton->setObjectName(QStringLiteral("unlimHoldButton"));
        unlimHoldButton->setProperty("ParameterName", QStringLiteral(":unlim:hold"));
        unlimHoldButton->setProperty("labelText", QStringLiteral("Hold"));
        unlimHoldButton->setProperty("LedDistanceToPadding", 0u);
        unlimHoldButton->setMinimumWidth(72);
        toggles->addItem(spacer());
        toggles->addWidget(unlimEnableButton);
        toggles->addWidget(unlimHoldButton);
        rows->addLayout(toggles);

        // Created without a parent; addLayout below places it inside the group's layout, which
        // then owns it.
        auto *grid = new QGridLayout();
        unlimInputOffsetSpinBox = realBox(_UnlimGroupBox, "unlimInputOffsetSpinBox", ":unlim:input-offset", 2, " mV");
        unlimInputOffsetSpinBox->setFixedWidth(150);
        unlimOutputRangeSpinBox = realBox(_UnlimGroupBox, "unlimOutputRangeSpinBox", ":unlim:output-range", 2, " V");
        unlimOutputRangeSpinBox->setFixedWidth(150);
        unlimSlewRateSpinBox = new MelixSpinBox(_UnlimGroupBox);
        unlimSlewRateSpinBox->setObjectName(QStringLiteral("unlimSlewRateSpinBox"));
        unlimSlewRateSpinBox->setProperty("ParameterName", QStringLiteral(":unlim:slew-rate"));
        unlimSlewRateSpinBox->setFixedWidth(150);
        unlimGainSpinBox = realBox(_UnlimGroupBox, "unlimGainSpinBox", ":unlim:gain", 2, " V/V/s");
        unlimGainSpinBox->setReadOnly(true);
        unlimGainSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        unlimGainSpinBox->setValue(0.0);
        unlimGainSpinBox->setFixedWidth(150);
        unlimSignCheckBox = checkBox(_UnlimGroupBox, "unlimSignCheckBox", ":unlim:sign", nullptr);

        grid->addWidget(label(_UnlimGroupBox, "Input Offset"), 0, 0);
        grid->addItem(spacer(), 0, 1);
        grid->addWidget(unlimInputOffsetSpinBox, 0, 2);
        grid->addWidget(label(_UnlimGroupBox, "Output Range"), 1, 0);
        grid->addItem(spacer(), 1, 1);
        grid->addWidget(unlimOutputRangeSpinBox, 1, 2);
        grid->addWidget(label(_UnlimGroupBox, "Slew Rate"), 2, 0);
        grid->addItem(spacer(), 2, 1);
        grid->addWidget(unlimSlewRateSpinBox, 2, 2);
        grid->addWidget(label(_UnlimGroupBox, "Gain"), 3, 0);
        grid->addItem(spacer(), 3, 1);
        grid->addWidget(unlimGainSpinBox, 3, 2);
        grid->addWidget(label(_UnlimGroupBox, "Sign Positive"), 4, 0);
        auto *signField = new QHBoxLayout();
        // A fixed gap of 134 pixels sets the check box's place inside the two columns this row
        // spans.
        signField->addItem(new QSpacerItem(134, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
        signField->addWidget(unlimSignCheckBox);
        grid->addLayout(signField, 4, 1, 1, 2);
        rows->addLayout(grid);
    }
    groups->addWidget(_UnlimGroupBox);

    // Linked laser.
    groupBoxLinkedLaser = group(box, "groupBoxLinkedLaser", "Linked Laser - None  ");
    {
        auto *rows = new QVBoxLayout(groupBoxLinkedLaser);
        rows->setSpacing(6);
        // Only the top margin is changed; the others keep what the style gives.
        QMargins margins = rows->contentsMargins();
        margins.setTop(4);
        rows->setContentsMargins(margins);
        // A bare holder: setUpLinkedLaserRibbon gives it a layout and the ribbon, so it must have
        // no layout of its own here.
        color_ribbon = new QWidget(groupBoxLinkedLaser);
        color_ribbon->setObjectName(QStringLiteral("color_ribbon"));
        rows->addWidget(color_ribbon);

        auto *grid = new QGridLayout();
        QWidget *w = groupBoxLinkedLaser;
        ccSetCurrentSpinBox = realBox(w, "ccSetCurrentSpinBox", ":dl:cc:current-set", -1, " mA");
        ccSetCurrentSpinBox->setFixedWidth(150);
        scanAmplitudeSpinBox = realBox(w, "scanAmplitudeSpinBox", ":scan:amplitude", -1, " V pp");
        scanAmplitudeSpinBox->setFixedWidth(150);
        scanOffsetSpinBox = realBox(w, "scanOffsetSpinBox", ":scan:offset", -1, " V");
        scanOffsetSpinBox->setFixedWidth(150);
        // The toggle's own name and its LED's name start out equal, and replaceLaserPrefix has to
        // change both when the head changes.
        scanEnableButton = enableToggle(w, "scanEnableButton", ":scan:enabled");

        grid->addWidget(label(w, "CC Set Current"), 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addItem(spacer(), 0, 1);
        grid->addWidget(ccSetCurrentSpinBox, 0, 2);
        grid->addWidget(label(w, "Scan Aplitude"), 1, 0);
        grid->addItem(spacer(), 1, 1);
        grid->addWidget(scanAmplitudeSpinBox, 1, 2);
        grid->addWidget(label(w, "Scan Offset"), 3, 0);
        grid->addItem(spacer(), 3, 1);
        grid->addWidget(scanOffsetSpinBox, 3, 2);
        grid->addWidget(label(w, "Scan"), 4, 0);
        grid->addItem(spacer(), 4, 1);
        grid->addWidget(scanEnableButton, 4, 2);
        rows->addLayout(grid);
    }
    groups->addWidget(groupBoxLinkedLaser);
}

} // namespace Ui
