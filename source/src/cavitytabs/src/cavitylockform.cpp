/*
 * Builds one form for either nonlinear stage from a Stage record: the path goes into the device
 * names, and two flags decide whether the optional boxes exist. setupStage has to run first; it
 * creates the widgets, notes their texts in m_texts and ends with retranslateUi, which puts those
 * texts on the widgets. setUpPidSelection, bindExtenders and pruneMasterRows then work on the
 * widgets and layouts kept in members. Members of a box the stage lacks stay null, and
 * pruneMasterRows nulls those of the rows it removes, so code using them has to test first.
 */
#include "cavitylockform.h"

#include "CavityTabs/cavitylockitems.h"

#include <DeviceControlBuilder/tabbuilderbase.h>
#include <DeviceControlBuilder/widgetvisibilitymanager.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/nexalparameter.h>
#include <MelixMain/layoututils.h>

#include "cavityformwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <deque>

using namespace cavityform;

namespace Ui {

namespace {

// An "Enable" button with its own LED; withLabel: "labelText" "Enable" and
// LED distance 0.
MelixLedToggleButton *enable(QWidget *parent, const char *parameter, bool withLabel)
{
    // No object name is passed, since these buttons are reached through their members. The lock
    // button in setupStage calls enableButton itself because it needs a name and no LED parameter
    // of its own.
    MelixLedToggleButton *button = enableButton(parent, nullptr, parameter, true);
    if (withLabel) {
        button->setProperty("labelText", QStringLiteral("Enable"));
        // The value is unsigned; a plain 0 would reach the property as an int.
        button->setProperty("LedDistanceToPadding", 0u);
    }
    return button;
}

// Adds limits to what spinBox builds. Boxes made with spinBox directly (the master's TC
// temperature, the set level, the oscillator phase) get no range in this form. A decimals value of
// keep is passed on unchanged.
MelixDoubleSpinBox *ranged(QWidget *parent, const char *objectName, const char *parameter, const char *suffix,
                           int decimals, bool enUs, double minimum, double maximum)
{
    MelixDoubleSpinBox *box = spinBox(parent, objectName, parameter, suffix, decimals, enUs);
    box->setRange(minimum, maximum);
    return box;
}

// A null name leaves the object name empty, as for the "General" box. The title is not set here;
// it comes from m_texts.
QGroupBox *groupBox(QWidget *parent, const char *objectName)
{
    auto *box = new QGroupBox(parent);
    if (objectName)
        box->setObjectName(QString::fromLatin1(objectName));
    return box;
}

} // namespace

// Creates a label and registers its text in one step. Only the pointer to the text is stored, so
// it has to be a literal or live as long as the form object. The four labels given an object name
// are the ones by which pruneMasterRows finds its rows.
QLabel *CavityLockForm::textLabel(QWidget *parent, const char *text, const char *objectName)
{
    QLabel *result = label(parent, objectName);
    m_texts.append({result, text});
    return result;
}

// Meant to run once per object, on a form that has no layout yet: the top layout is installed on
// the form, and m_texts grows with each call. Qt parents own the widgets and delete them with the
// form; the members are plain pointers that own nothing. The stage record is needed only during
// the call.
void CavityLockForm::setupStage(QWidget *form, const Stage &stage)
{
    // The translation context is the stage's form name even if the form already carries another
    // object name, which the next step leaves alone.
    m_context = QString::fromLatin1(stage.formName);
    if (form->objectName().isEmpty())
        form->setObjectName(m_context);
    // A default QSize is -1 by -1 and therefore invalid, so a stage without a size keeps the
    // form's current one. A size of 0 by 0 counts as valid.
    if (stage.size.isValid())
        form->resize(stage.size);
    // The stage's device names; the widgets copy them at once.
    std::deque<QByteArray> names;
    // Puts the stage's prefix before a name: with path "shg", "scan:offset" becomes
    // "laser1:nlo:shg:scan:offset". Adding to the end of a deque leaves its existing elements in
    // place, so pointers returned earlier stay valid while more names are added. They all end with
    // setupStage, so none may be kept beyond it.
    auto p = [&](const QByteArray &rest) {
        names.push_back(QByteArray("laser1:nlo:") + stage.path + ':' + rest);
        return names.back().constData();
    };
    // Here the path is part of the photo diode's own name and no colon follows it: "shg" and
    // "-pdh-rf:gain" give "laser1:nlo:pd:shg-pdh-rf:gain".
    auto pd = [&](const QByteArray &rest) {
        names.push_back(QByteArray("laser1:nlo:pd:") + stage.path + rest);
        return names.back().constData();
    };
    // Registers a text for a widget that textLabel did not create. As there, the text is kept as a
    // pointer and has to outlive the call.
    auto remember = [this](QWidget *widget, const char *text) { m_texts.append({widget, text}); };

    // Constructing the layout with the form installs it there. The two columns have no parent
    // until addLayout hands them over at the end of this method.
    auto *columns = new QHBoxLayout(form);
    auto *left = new QVBoxLayout();
    auto *right = new QVBoxLayout();

    // Cavity Scan Settings.
    _CavityScanGroupBox = groupBox(form, "_CavityScanGroupBox");
    remember(_CavityScanGroupBox, "Cavity Scan Settings");
    {
        auto *rows = new QFormLayout(_CavityScanGroupBox);
        QWidget *w = _CavityScanGroupBox;
        scanEnableButton = enable(w, p("scan:enabled"), true);
        remember(scanEnableButton, "Enable");
        // The button brings its own "Enable" label text, so row 0 fills only the field column.
        rows->setLayout(0, QFormLayout::FieldRole, field(scanEnableButton));
        scanAmplitudeSpinBox = ranged(w, nullptr, p("scan:amplitude"), " Vpp", 5, false, -99999, 99999);
        rows->setWidget(1, QFormLayout::LabelRole, textLabel(w, "Scan Amplitude"));
        rows->setLayout(1, QFormLayout::FieldRole, field(scanAmplitudeSpinBox));
        scanOffsetSpinBox = ranged(w, nullptr, p("scan:offset"), " V", 5, false, -99999, 99999);
        rows->setWidget(2, QFormLayout::LabelRole, textLabel(w, "Scan Offset"));
        rows->setLayout(2, QFormLayout::FieldRole, field(scanOffsetSpinBox));
        _CavityScanSettingsExtenderPushLabel = pushLabel(w, "_CavityScanSettingsExtenderPushLabel");
        // The push label and the container below it each span both columns. They are independent
        // widgets until bindExtenders ties the one's toggling to the other's visibility.
        rows->setWidget(3, QFormLayout::SpanningRole, _CavityScanSettingsExtenderPushLabel);
        _CavityScanSettingsExtenderWidget = container(w, "_CavityScanSettingsExtenderWidget");
        rows->setWidget(4, QFormLayout::SpanningRole, _CavityScanSettingsExtenderWidget);
        auto *extender = new QFormLayout(_CavityScanSettingsExtenderWidget);
        // Without this the nested layout would add the style's margins to those of the outer one,
        // and its row would sit indented against the rows above.
        extender->setContentsMargins(0, 0, 0, 0);
        scanFrequencySpinBox = ranged(_CavityScanSettingsExtenderWidget, nullptr, p("scan:frequency"), " Hz",
                                      1, false, 0, 99999999);
        extender->addRow(textLabel(_CavityScanSettingsExtenderWidget, "Scan Frequency"), field(scanFrequencySpinBox));
    }

    // The temperature controllers: the crystal's, and the cavity's where the
    // stage has one.
    auto temperatureBox = [&](const char *objectName, const char *title, const char *path,
                              MelixLedToggleButton *&enableButton, MelixDoubleSpinBox *&setSpinBox,
                              MelixBoxLabel *&actualLabel) {
        // The last three parameters are references to member pointers, so the same body fills
        // either the crystal's or the cavity's members. Inside this lambda enableButton is such a
        // reference and hides the function of that name, which is still reached through enable.
        QGroupBox *box = groupBox(form, objectName);
        remember(box, title);
        auto *rows = new QFormLayout(box);
        // The prefix keeps the two controllers apart: "cavity-tc" on the stage "fhg" yields
        // "laser1:nlo:fhg:cavity-tc:temp-set", while "tc" yields "laser1:nlo:fhg:tc:temp-set".
        const QByteArray prefix = QByteArray(path) + ':';
        enableButton = enable(box, p(prefix + "enabled"), true);
        remember(enableButton, "Enable");
        rows->setLayout(0, QFormLayout::FieldRole, field(enableButton));
        setSpinBox = ranged(box, nullptr, p(prefix + "temp-set"), " °C", 2, false, -999, 999);
        rows->setWidget(1, QFormLayout::LabelRole, textLabel(box, "Set Temperature"));
        rows->setLayout(1, QFormLayout::FieldRole, field(setSpinBox));
        actualLabel = new MelixBoxLabel(box);
        // This label has no helper in cavityform, so its binding is set by hand. Its precision of
        // 2 matches the decimals of the set temperature above, which keeps both values comparable.
        actualLabel->setProperty("ParameterName", QString::fromLatin1(p(prefix + "temp-act")));
        actualLabel->setProperty("FloatPrecision", 2);
        actualLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        remember(actualLabel, " °C     ");
        rows->setWidget(2, QFormLayout::LabelRole, textLabel(box, "Actual Temperature"));
        rows->setLayout(2, QFormLayout::FieldRole, field(actualLabel));
        return box;
    };
    _TcCrystalGroupBox = temperatureBox("_TcCrystalGroupBox", "TC - Crystal", "tc", tcEnableButton,
                                        tcSetTemperatureSpinBox, tcActualTemperatureLabel);
    // Without the flag all four cavity members stay null, and the column layout below tests the
    // group box for that.
    if (stage.cavityTemperature)
        _TcCavityGroupBox = temperatureBox("_TcCavityGroupBox", "TC - Cavity", "cavity-tc", cavityTcEnableButton,
                                           cavityTcSetTemperatureSpinBox, cavityTcActualTemperatureLabel);

    // Cavity ReLock.
    _ReLockGroupBox = groupBox(form, "_ReLockGroupBox");
    remember(_ReLockGroupBox, "Cavity ReLock");
    {
        auto *items = new QVBoxLayout(_ReLockGroupBox);
        QWidget *w = _ReLockGroupBox;
        reLockEnableButton = enable(w, p("lock:relock:enabled"), false);
        remember(reLockEnableButton, "Enable");
        items->addLayout(field(reLockEnableButton));
        // This one label controls both sub boxes that follow, so the settings and the lock
        // detection open and close together.
        _ReLockExtenderPushLabel = pushLabel(w, "_ReLockExtenderPushLabel");
        items->addWidget(_ReLockExtenderPushLabel);

        _ReLockSettingsSubGroupBox = groupBox(w, "_ReLockSettingsSubGroupBox");
        remember(_ReLockSettingsSubGroupBox, "Settings");
        auto *settings = new QFormLayout(_ReLockSettingsSubGroupBox);
        QWidget *s = _ReLockSettingsSubGroupBox;
        // The relock boxes draw on two device branches: the input channel, threshold and
        // hysteresis belong to "lock:window", while enabling, amplitude, frequency and delay
        // belong to "lock:relock". Take care to keep the branch when moving a row.
        _ReLockInputSignalComboBox = comboBox(s, "_ReLockInputSignalComboBox", p("lock:window:input-channel"));
        settings->addRow(textLabel(s, "Input Signal"), field(_ReLockInputSignalComboBox));
        reLockAmplitudeSpinBox = ranged(s, nullptr, p("lock:relock:amplitude"), " Vpp", keep, true, -99999,
                                        99999);
        settings->addRow(textLabel(s, "Amplitude"), field(reLockAmplitudeSpinBox));
        reLockFrequencySpinBox = ranged(s, nullptr, p("lock:relock:frequency"), " Hz", 1, true, 0, 999999);
        settings->addRow(textLabel(s, "Frequency"), field(reLockFrequencySpinBox));
        items->addWidget(_ReLockSettingsSubGroupBox);

        _ReLockLockDetectionSubGroupBox = groupBox(w, "_ReLockLockDetectionSubGroupBox");
        remember(_ReLockLockDetectionSubGroupBox, "Lock Detection");
        auto *detection = new QFormLayout(_ReLockLockDetectionSubGroupBox);
        QWidget *d = _ReLockLockDetectionSubGroupBox;
        _ReLockLevelLowSpinBox = ranged(d, "_ReLockLevelLowSpinBox", p("lock:window:threshold"), " V", keep,
                                        true, -99999, 99999);
        detection->addRow(textLabel(d, "Threshold"), field(_ReLockLevelLowSpinBox));
        _ReLockHysteresisSpinBox = ranged(d, "_ReLockHysteresisSpinBox", p("lock:window:level-hysteresis"),
                                          " V", keep, true, -99999, 99999);
        detection->addRow(textLabel(d, "Hysteresis"), field(_ReLockHysteresisSpinBox));
        reLockDelaySpinBox = ranged(d, nullptr, p("lock:relock:delay"), " s", 2, true, 0, 99999);
        detection->addRow(textLabel(d, "Delay"), field(reLockDelaySpinBox));
        items->addWidget(_ReLockLockDetectionSubGroupBox);
    }

    // Master.
    _MasterLaserGroupBox = groupBox(form, "_MasterLaserGroupBox");
    remember(_MasterLaserGroupBox, "Master");
    {
        // The layout is kept in a member because pruneMasterRows removes rows from it later. Rows
        // for both master types are built here, and that call decides which remain.
        masterLayout = new QFormLayout(_MasterLaserGroupBox);
        QWidget *w = _MasterLaserGroupBox;
        // The master's names are written out in full instead of going through p, as they lie under
        // "laser1:dl:" and do not depend on the stage.
        masterCurrentSpinBox = ranged(w, nullptr, "laser1:dl:cc:current-set", " mA", keep, true, 0, 9999);
        masterLayout->setWidget(0, QFormLayout::LabelRole, textLabel(w, "CC Set Current"));
        masterLayout->setLayout(0, QFormLayout::FieldRole, field(masterCurrentSpinBox));
        masterPcSpinBox = ranged(w, nullptr, "laser1:dl:pc:voltage-set", " V", 6, true, -9.3, 150);
        _MasterPcSetVoltageLabel = textLabel(w, "PC Set Voltage", "_MasterPcSetVoltageLabel");
        masterLayout->setWidget(1, QFormLayout::LabelRole, _MasterPcSetVoltageLabel);
        masterLayout->setLayout(1, QFormLayout::FieldRole, field(masterPcSpinBox));
        masterTcSpinBox = spinBox(w, nullptr, "laser1:dl:tc:temp-set", " °C", 6, true);
        _MasterTcSetTempLabel = textLabel(w, "TC Set Temperature", "_MasterTcSetTempLabel");
        masterLayout->setWidget(2, QFormLayout::LabelRole, _MasterTcSetTempLabel);
        masterLayout->setLayout(2, QFormLayout::FieldRole, field(masterTcSpinBox));
    }

    // Cavity Lock Settings.
    _LockSettingsGroupBox = groupBox(form, "_LockSettingsGroupBox");
    remember(_LockSettingsGroupBox, "Cavity Lock Settings");
    {
        auto *items = new QVBoxLayout(_LockSettingsGroupBox);
        QWidget *w = _LockSettingsGroupBox;
        // The false argument means that the LED gets no parameter of its own, unlike the buttons
        // made by enable.
        _LockEnableLedToggleButton = enableButton(w, "_LockEnableLedToggleButton", p("lock:lock-enabled"),
                                                  false);
        remember(_LockEnableLedToggleButton, "Enable");
        items->addLayout(field(_LockEnableLedToggleButton));

        generalGroupBox = groupBox(w, nullptr);
        remember(generalGroupBox, "General");
        auto *general = new QFormLayout(generalGroupBox);
        QWidget *g = generalGroupBox;
        // setUpPidSelection reads the device name back from this box's ParameterName property, so
        // the selection and the visibility of the PID boxes depend on the same parameter.
        _PidSelectionComboBox = comboBox(g, "_PidSelectionComboBox", p("lock:pid-selection"));
        general->setWidget(0, QFormLayout::LabelRole, textLabel(g, "PID Selection"));
        general->setLayout(0, QFormLayout::FieldRole, field(_PidSelectionComboBox));
        setpointSpinBox = spinBox(g, nullptr, p("lock:setpoint"), " V", keep, false);
        general->setWidget(1, QFormLayout::LabelRole, textLabel(g, "Set Level"));
        general->setLayout(1, QFormLayout::FieldRole, field(setpointSpinBox));
        _PidSelectionFeedForwardPushLabel = pushLabel(g, "_PidSelectionFeedForwardPushLabel");
        general->setWidget(2, QFormLayout::SpanningRole, _PidSelectionFeedForwardPushLabel);
        _PidSelectionFeedForwardWidget = container(g, "_PidSelectionFeedForwardWidget");
        general->setWidget(3, QFormLayout::SpanningRole, _PidSelectionFeedForwardWidget);
        feedForwardLayout = new QFormLayout(_PidSelectionFeedForwardWidget);
        feedForwardLayout->setContentsMargins(0, 0, 0, 0);
        QWidget *f = _PidSelectionFeedForwardWidget;
        // This row stays for every master type; pruneMasterRows takes out only the two feed
        // forward rows below it. The expandable container is thus never left empty.
        pdhGainSpinBox = ranged(f, nullptr, pd("-pdh-rf:gain"), " V/V", 2, false, 0, 9999);
        feedForwardLayout->setWidget(0, QFormLayout::LabelRole, textLabel(f, "PDH Photo Diode Gain"));
        feedForwardLayout->setLayout(0, QFormLayout::FieldRole, field(pdhGainSpinBox));
        feedForwardEnableButton = enable(f, p("pc:feedforward-enabled"), true);
        remember(feedForwardEnableButton, "Enable");
        _CavityLockFeedForwardLabel = textLabel(f, "Cavity Feed Forward", "_CavityLockFeedForwardLabel");
        feedForwardLayout->setWidget(1, QFormLayout::LabelRole, _CavityLockFeedForwardLabel);
        feedForwardLayout->setLayout(1, QFormLayout::FieldRole, field(feedForwardEnableButton));
        feedForwardFactorSpinBox = ranged(f, nullptr, p("pc:feedforward-factor"), " V/V", 4, false, -9999,
                                          9999);
        _CavityLockFeedForwardFactorLabel = textLabel(f, "Cavity Feed Forward Factor",
                                                      "_CavityLockFeedForwardFactorLabel");
        feedForwardLayout->setWidget(2, QFormLayout::LabelRole, _CavityLockFeedForwardFactorLabel);
        feedForwardLayout->setLayout(2, QFormLayout::FieldRole, field(feedForwardFactorSpinBox));
        items->addWidget(generalGroupBox);

        _LocalOscillatorGroupBox = groupBox(w, "_LocalOscillatorGroupBox");
        remember(_LocalOscillatorGroupBox, "Local Oscillator");
        auto *oscillator = new QFormLayout(_LocalOscillatorGroupBox);
        QWidget *o = _LocalOscillatorGroupBox;
        localOscillatorEnableButton = enable(o, p("lock:local-oscillator:enabled"), true);
        remember(localOscillatorEnableButton, "Enable");
        oscillator->setLayout(0, QFormLayout::FieldRole, field(localOscillatorEnableButton));
        // The list starts without entries here; setUpPidSelection fills it, as it does the PID
        // selection.
        _LocalOscillatorAplitudeComboBox = comboBox(o, "_LocalOscillatorAplitudeComboBox",
                                                    p("lock:local-oscillator:attenuation-raw"));
        oscillator->setWidget(1, QFormLayout::LabelRole, textLabel(o, "Amplitude"));
        oscillator->setLayout(1, QFormLayout::FieldRole, field(_LocalOscillatorAplitudeComboBox));
        localOscillatorPhaseSpinBox = spinBox(o, nullptr, p("lock:local-oscillator:phase-shift"), " °", 1,
                                              false);
        oscillator->setWidget(2, QFormLayout::LabelRole, textLabel(o, "Phase"));
        oscillator->setLayout(2, QFormLayout::FieldRole, field(localOscillatorPhaseSpinBox));
        melix_command_button = new MelixCommandButton(o);
        melix_command_button->setObjectName(QStringLiteral("melix_command_button"));
        // The button is bound through CommandName rather than ParameterName, since it starts a
        // device command instead of showing a value.
        melix_command_button->setProperty("CommandName",
                                          QString::fromLatin1(p("lock:local-oscillator:auto-pdh")));
        remember(melix_command_button, "DozuZOD");
        oscillator->setLayout(3, QFormLayout::FieldRole, field(melix_command_button));
        items->addWidget(_LocalOscillatorGroupBox);
    }

    // PID Slow (the device's second PID) and PID Fast (its first).
    auto gain = [&](QGroupBox *box, QGridLayout *grid, int row, int column, const char *text, const char *parameter,
                    const char *suffix, int decimals, double limit) {
        // Puts the label in the given column and its spin box in the next one, with 0 as the lower
        // limit. Column 0 therefore uses columns 0 and 1, and column 3 uses 3 and 4; column 2 is
        // left for the fixed spacer of 20 pixels. The spin boxes are not kept in members, so later
        // code cannot reach them through this class.
        grid->addWidget(textLabel(box, text), row, column);
        grid->addWidget(ranged(box, nullptr, parameter, suffix, decimals, true, 0, limit), row,
                        column + 1);
    };
    _PidSlowGroupBox = groupBox(form, "_PidSlowGroupBox");
    remember(_PidSlowGroupBox, "PID Slow");
    {
        auto *grid = new QGridLayout(_PidSlowGroupBox);
        // A null suffix stands for a gain without a unit. The limits carry as many digits as the
        // box shows: 9999.99 with 2 decimals, 9999.9999 with 4.
        gain(_PidSlowGroupBox, grid, 0, 0, "Gain", p("lock:pid2:gain:all"), nullptr, 2, 9999.99);
        gain(_PidSlowGroupBox, grid, 0, 3, "P", p("lock:pid2:gain:p"), " V/V", 4, 9999.9999);
        gain(_PidSlowGroupBox, grid, 1, 0, "I", p("lock:pid2:gain:i"), " V/V/ms", 4, 9999.9999);
        grid->addItem(new QSpacerItem(20, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2);
    }
    _PidFastGroupBox = groupBox(form, "_PidFastGroupBox");
    remember(_PidFastGroupBox, "PID Fast");
    {
        auto *grid = new QGridLayout(_PidFastGroupBox);
        gain(_PidFastGroupBox, grid, 0, 0, "Gain", p("lock:pid1:gain:all"), nullptr, 2, 9999.99);
        gain(_PidFastGroupBox, grid, 0, 3, "P", p("lock:pid1:gain:p"), " V/V", 4, 9999.9999);
        gain(_PidFastGroupBox, grid, 1, 0, "I", p("lock:pid1:gain:i"), " V/V/ms", 4, 9999.9999);
        gain(_PidFastGroupBox, grid, 1, 3, "D", p("lock:pid1:gain:d"), " V/V*µs", 4, 9999.9999);
        grid->addItem(new QSpacerItem(20, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2);
        // The check box goes to column 1 and the cut-off value to column 4, the columns in which
        // gain puts its spin boxes, so row 2 lines up with the rows above.
        iCutoffCheckBox = checkBox(_PidFastGroupBox, nullptr, p("lock:pid1:gain:i-cutoff-enabled"));
        remember(iCutoffCheckBox, "Use I cut-off");
        grid->addWidget(iCutoffCheckBox, 2, 1);
        grid->addWidget(ranged(_PidFastGroupBox, nullptr, p("lock:pid1:gain:i-cutoff"), " Hz", 2, true,
                               -9999999, 9999999),
                        2, 4);
    }

    // As with the cavity temperature, both members of this box stay null when the stage does not
    // have it.
    if (stage.analogGain) {
        _AnalogGainGroupBox = groupBox(form, "_AnalogGainGroupBox");
        remember(_AnalogGainGroupBox, "P Analog");
        auto *row = new QHBoxLayout(_AnalogGainGroupBox);
        row->addWidget(textLabel(_AnalogGainGroupBox, "P"));
        analogGainSpinBox = ranged(_AnalogGainGroupBox, nullptr, p("lock:analog-dl-gain:p-gain"), " V/V", 4, false, 0,
                                   9999.9999);
        row->addWidget(analogGainSpinBox);
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    }

    // Kept so that other code can add to this column. The expanding spacer at its end pushes the
    // boxes to the top, so a widget that is to sit directly under them has to be inserted before
    // the spacer, not appended.
    leftColumn = left;
    left->addWidget(_CavityScanGroupBox);
    left->addWidget(_TcCrystalGroupBox);
    if (_TcCavityGroupBox)
        left->addWidget(_TcCavityGroupBox);
    left->addWidget(_ReLockGroupBox);
    left->addWidget(_MasterLaserGroupBox);
    left->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    right->addWidget(_LockSettingsGroupBox);
    right->addWidget(_PidSlowGroupBox);
    right->addWidget(_PidFastGroupBox);
    if (_AnalogGainGroupBox)
        right->addWidget(_AnalogGainGroupBox);
    right->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    columns->addLayout(left);
    columns->addLayout(right);
    // This spacer takes up spare width, so the two columns stay at the left when the form grows.
    columns->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Has to come last, because it handles only the widgets registered by now; one registered
    // afterwards would have no text until the next call.
    retranslateUi(form);
}

void CavityLockForm::setUpPidSelection(QObject *tab, const QList<QPair<QString, int>> &items,
                                       const QList<QPair<int, QSet<QWidget *>>> &sets)
{
    // Entries are appended, so a second call would list them twice and also create a second
    // visibility manager. The number stored with an entry is what the device sees, not the entry's
    // position.
    for (const auto &item : items)
        _PidSelectionComboBox->addItem(item.first, item.second);
    for (const auto &amplitude : localOscillatorAmplitudes())
        _LocalOscillatorAplitudeComboBox->addItem(amplitude.first, amplitude.second);

    // The selection is looked up in the pool's first system and only as a NexalParameter. If there
    // is no pool or no system, the manager is constructed with a null parameter.
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    melix::AbstractSystem *system = pool ? pool->system(0) : nullptr;
    QObject *pidSelection = system ? system->findNexalObject(_PidSelectionComboBox->property("ParameterName").toString(),
                                                             &melix::NexalParameter::staticMetaObject)
                                   : nullptr;
    // Nothing keeps the manager here: the tab is passed as its owner, so the tab should live as
    // long as the PID boxes have to follow the selection.
    auto *pidVisibility = new WidgetVisibilityManager(pidSelection, tab);
    // The sets are keyed by the same device numbers as the items, so an item's value needs a set
    // here if choosing it is to show a box.
    for (const auto &set : sets)
        pidVisibility->registerWidgets(set.first, set.second);
}

void CavityLockForm::bindExtenders()
{
    bindToggledToVisible(_CavityScanSettingsExtenderPushLabel, _CavityScanSettingsExtenderWidget);
    bindToggledToVisible(_ReLockExtenderPushLabel, _ReLockSettingsSubGroupBox);
    // The second binding on the same label; dropping it would leave the lock detection box out of
    // the expanding and collapsing.
    bindToggledToVisible(_ReLockExtenderPushLabel, _ReLockLockDetectionSubGroupBox);
    bindToggledToVisible(_PidSelectionFeedForwardPushLabel, _PidSelectionFeedForwardWidget);
}

// Call it once, after setupStage. Rows are found by their label rather than by index, so removing
// one does not upset the search for the next.
void CavityLockForm::pruneMasterRows(bool dfbMaster)
{
    if (dfbMaster) {
        melix::removeFormLayoutRow(_MasterPcSetVoltageLabel, masterLayout);
        melix::removeFormLayoutRow(_CavityLockFeedForwardLabel, feedForwardLayout);
        melix::removeFormLayoutRow(_CavityLockFeedForwardFactorLabel, feedForwardLayout);
        // The members of the removed rows are cleared so that no later code follows a pointer to a
        // widget that has left the form. The rows of the other type are untouched: with a DFB
        // master, masterTcSpinBox stays set while masterPcSpinBox is null.
        _MasterPcSetVoltageLabel = nullptr;
        _CavityLockFeedForwardLabel = nullptr;
        _CavityLockFeedForwardFactorLabel = nullptr;
        masterPcSpinBox = nullptr;
        feedForwardEnableButton = nullptr;
        feedForwardFactorSpinBox = nullptr;
    } else {
        melix::removeFormLayoutRow(_MasterTcSetTempLabel, masterLayout);
        _MasterTcSetTempLabel = nullptr;
        masterTcSpinBox = nullptr;
    }
}

void CavityLockForm::retranslateUi(QWidget *form)
{
    // The temporary byte array lives until the end of this full statement, so the context pointer
    // is valid throughout the call.
    translateTexts(form, m_context.toLatin1().constData(), m_texts);
    // These three labels exist for every stage and are not pruned, so after setupStage they need
    // no null test.
    for (PushLabel *push : {_CavityScanSettingsExtenderPushLabel, _ReLockExtenderPushLabel,
                            _PidSelectionFeedForwardPushLabel})
        push->setProperty("ParameterName", QString());
}

} // namespace Ui
