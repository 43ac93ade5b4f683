/*
 * Builds the form for power optimisation and stabilisation in code: six group boxes, created one
 * after the other and then stacked in a single column. File-local functions make the single
 * widgets with their device names and fixed widths, while lambdas in setupUi add labels, rows and
 * the gain grids. Widgets that other code needs are kept in members, and the rest stay reachable
 * by object name. Every text passed to remember goes with its widget into m_texts, which
 * retranslateUi uses at the end of setupUi and can use again later.
 */
#include "optimizationstabilization.h"

#include "cavityformwidgets.h"

#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixgroupbox.h>
#include <MelixWidgets/melixlabel.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixspinbox.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>
#include <MelixWidgets/widgetbasicactions.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace cavityform;

namespace Ui {

namespace {

// These widths are in pixels. Using the same fixed values in all groups lines up buttons and value
// fields from one box to the next.
constexpr int buttonWidth = 150;
constexpr int valueWidth = 160;
constexpr int detectionWidth = 151;
constexpr int statusWidth = 290;

// With minimum and maximum equal, a layout can neither stretch nor shrink the widget, so columns
// keep their width whatever text or number is shown.
void fixWidth(QWidget *widget, int width)
{
    widget->setMinimumWidth(width);
    widget->setMaximumWidth(width);
}

// name is the device command the button runs. An empty name makes a button without a command, for
// callers that assign it later. The visible text is not set here: the caller hands it to remember.
MelixCommandButton *command(QWidget *parent, const char *objectName, const char *name)
{
    auto *button = new MelixCommandButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setProperty("CommandName", QString::fromLatin1(name));
    fixWidth(button, buttonWidth);
    return button;
}

// A read-only value with its unit. A negative precision leaves FloatPrecision untouched and a null
// after leaves the unit unset, which suits whole numbers such as servo positions: they pass -1 and
// nullptr. Precision 0 is a real setting and is applied.
MelixBoxLabel *valueBox(QWidget *parent, const char *objectName, const char *name, int precision,
                        const char *after)
{
    auto *box = new MelixBoxLabel(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setProperty("ParameterName", QString::fromLatin1(name));
    if (precision >= 0)
        box->setProperty("FloatPrecision", precision);
    if (after)
        box->setProperty("textAfterValue", QString::fromUtf8(after));
    // Right alignment keeps the digits of stacked values under each other when they share
    // precision and unit text.
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fixWidth(box, valueWidth);
    return box;
}

// noAction switches the box's read/write actions property to NO_ACTION. The stabilisation's input
// and output signal boxes ask for this, while the external power channel keeps the default.
MelixComboBox *signalBox(QWidget *parent, const char *objectName, const char *name, bool noAction)
{
    MelixComboBox *box = comboBox(parent, objectName, name, valueWidth);
    if (noAction)
        box->setReadWriteActionsProperty(WidgetBasicActions::Actions(WidgetBasicActions::NO_ACTION));
    return box;
}

// A horizontal row layout holding an expanding spacer and the value box.
QHBoxLayout *valueRow(const char *objectName, QWidget *box)
{
    QHBoxLayout *row = field(box, objectName);
    return row;
}

} // namespace

// Meant to run once on a form that has no layout yet: it installs its own top layout, appends to
// m_texts and overwrites the widget members.
void OptimizationStabilization::setupUi(QWidget *form)
{
    // Keeps a name that the caller has given the form.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OptimizationStabilization"));
    // Stores the bare pointer, so the text has to live as long as the form. Passing string
    // literals meets this.
    auto remember = [this](QWidget *widget, const char *text) { m_texts.append({widget, text}); };
    auto textLabel = [&](QWidget *parent, const char *text) {
        QLabel *result = label(parent);
        remember(result, text);
        return result;
    };
    // The label needs its parent named explicitly, because several of the row layouts are filled
    // before they are attached to a widget and could not supply one.
    auto formRow = [&](QFormLayout *rows, QWidget *parent, const char *text, QWidget *widget) {
        rows->addRow(textLabel(parent, text), field(widget));
    };
    // The gains of a stabilisation: Gain and P in row 0, I and D in row 1.
    auto gains = [&](QWidget *parent, const char *objectName, const char *base, const char *suffix) {
        auto *widget = new QWidget(parent);
        widget->setObjectName(QString::fromLatin1(objectName));
        auto *grid = new QGridLayout(widget);
        // The grid sits inside another layout, and margins of its own would indent it against the
        // rows around it.
        grid->setContentsMargins(0, 0, 0, 0);
        const QByteArray prefix(base);
        QList<MelixDoubleSpinBox *> boxes;
        // suffix here is the unit shown after the number, not the object name suffix passed to the
        // lambda.
        struct Gain
        {
            const char *text;
            const char *name;
            const char *suffix;
            int decimals;
            int row;
            int column;
        };
        // The column is where the label goes, and the spin box takes the next one. Gain thus fills
        // columns 0 and 1, P columns 3 and 4, and column 2 stays free for the gap.
        const Gain all[] = {{"Gain", ":gain:all", " mA/mW", 2, 0, 0},
                            {"P", ":gain:p", " mA/mW", 4, 0, 3},
                            {"I", ":gain:i", " mA/mW/ms", 4, 1, 0},
                            {"D", ":gain:d", " mA/mW*µs", 4, 1, 3}};
        // Runs parallel to the table above: entry i names the spin box of gain i, so both lists
        // have to change together.
        const char *names[] = {"melixDoubleSpinboxPid1Gain", "melixDoubleSpinboxPid1GainP",
                               "melixDoubleSpinboxPid1GainI", "melixDoubleSpinboxPid1GainD"};
        for (int i = 0; i < 4; ++i) {
            const Gain &gain = all[i];
            // With suffix "_2", the P box becomes "melixDoubleSpinboxPid1GainP_2". The variable
            // keeps the bytes alive while spinBox reads them through constData.
            const QByteArray object = QByteArray(names[i]) + suffix;
            // For base ":power-stabilization" the P entry gives ":power-stabilization:gain:p". The
            // colon belongs to the entry, so base must not end in one.
            const QByteArray name = prefix + gain.name;
            MelixDoubleSpinBox *box = spinBox(widget, object.constData(), name.constData(), gain.suffix,
                                              gain.decimals, true, valueWidth);
            // The table is local, but its text pointers lead to string literals and stay valid in
            // m_texts after the lambda returns.
            grid->addWidget(textLabel(widget, gain.text), gain.row, gain.column);
            grid->addWidget(box, gain.row, gain.column + 1);
            boxes << box;
        }
        // Fixed gap of 20 pixels in the free column between the two pairs of label and box. One
        // spacer in row 0 is enough, as the width of a grid column applies to all its rows.
        grid->addItem(new QSpacerItem(20, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2);
        return qMakePair(widget, boxes);
    };

    // The outer row holds the column of groups and, at the end, a spacer to its right.
    auto *columns = new QHBoxLayout(form);
    _MainVerticalLayout = new QVBoxLayout();
    _MainVerticalLayout->setObjectName(QStringLiteral("_MainVerticalLayout"));

    // 1. Amplifier-module power optimisation: the tab sets every name.
    _QOR_PowerOptimizationGroupBox = new QGroupBox(form);
    _QOR_PowerOptimizationGroupBox->setObjectName(QStringLiteral("_QOR_PowerOptimizationGroupBox"));
    remember(_QOR_PowerOptimizationGroupBox, "Power Optimization");
    {
        QGroupBox *g = _QOR_PowerOptimizationGroupBox;
        gridLayout_21 = new QGridLayout(g);
        gridLayout_21->setObjectName(QStringLiteral("gridLayout_21"));
        // The empty command name is deliberate, as it is for the other buttons and values of this
        // group.
        _QOR_ProbePowerOptimizationCommandButton = command(g, "_QOR_ProbePowerOptimizationCommandButton", "");
        remember(_QOR_ProbePowerOptimizationCommandButton, "Probe Power");
        _QOR_ProbePowerOptimizationBoxLabel = valueBox(g, "_QOR_ProbePowerOptimizationBoxLabel", "", 2, " mW");
        _QOR_ProbePowerOptimizationHorizontalLayout =
            valueRow("_QOR_ProbePowerOptimizationHorizontalLayout", _QOR_ProbePowerOptimizationBoxLabel);
        // The grid has one scheme for each stage: button in column 0, an optional "Advanced" box
        // in column 1 and the measured power in column 2. Column 1 is therefore skipped here.
        gridLayout_21->addWidget(_QOR_ProbePowerOptimizationCommandButton, 0, 0);
        gridLayout_21->addLayout(_QOR_ProbePowerOptimizationHorizontalLayout, 0, 2);

        _QOR_AmpPowerOptimizationCommandButton = command(g, "_QOR_AmpPowerOptimizationCommandButton", "");
        remember(_QOR_AmpPowerOptimizationCommandButton, "Amp. Power");
        _QOR_AmpPowerOptimizationBoxLabel = valueBox(g, "_QOR_AmpPowerOptimizationBoxLabel", "", 2, " mW");
        _QOR_AmpPowerOptimizationHorizontalLayout =
            valueRow("_QOR_AmpPowerOptimizationHorizontalLayout", _QOR_AmpPowerOptimizationBoxLabel);
        gridLayout_21->addWidget(_QOR_AmpPowerOptimizationCommandButton, 1, 0);
        gridLayout_21->addLayout(_QOR_AmpPowerOptimizationHorizontalLayout, 1, 2);

        _QOR_FiberPowerOptimizationCommandButton = command(g, "_QOR_FiberPowerOptimizationCommandButton", "");
        remember(_QOR_FiberPowerOptimizationCommandButton, "Fiber Power");
        _QOR_AdvancedOptimizationCheckBox = checkBox(g, "_QOR_AdvancedOptimizationCheckBox", "");
        // The check box takes its caption from the labelText property. The same text is also
        // remembered, so that retranslateUi covers it.
        _QOR_AdvancedOptimizationCheckBox->setProperty("labelText", QStringLiteral("Advanced"));
        remember(_QOR_AdvancedOptimizationCheckBox, "Advanced");
        _QOR_FiberPowerOptimizationBoxLabel = valueBox(g, "_QOR_FiberPowerOptimizationBoxLabel", "", 2, " mW");
        _QOR_FiberPowerOptimizationHorizontalLayout =
            valueRow("_QOR_FiberPowerOptimizationHorizontalLayout", _QOR_FiberPowerOptimizationBoxLabel);
        gridLayout_21->addWidget(_QOR_FiberPowerOptimizationCommandButton, 2, 0);
        gridLayout_21->addWidget(_QOR_AdvancedOptimizationCheckBox, 2, 1);
        gridLayout_21->addLayout(_QOR_FiberPowerOptimizationHorizontalLayout, 2, 2);

        _QOR_OptimizeAllCommandButton = command(g, "_QOR_OptimizeAllCommandButton", "");
        remember(_QOR_OptimizeAllCommandButton, "All Stages");
        gridLayout_21->addWidget(_QOR_OptimizeAllCommandButton, 3, 0);

        _QOR_StatusHorizontalLayout = new QHBoxLayout();
        _QOR_StatusHorizontalLayout->setObjectName(QStringLiteral("_QOR_StatusHorizontalLayout"));
        // This group has a separate label for the word "Status:", since its status label holds
        // just the message.
        _QOR_StatusHorizontalLayout->addWidget(textLabel(g, "Status:"));
        _QOR_StatusLabel = new MelixLabel(g);
        _QOR_StatusLabel->setObjectName(QStringLiteral("_QOR_StatusLabel"));
        // A long message breaks into several lines instead of widening the whole tab. The minimum
        // width keeps the lines from becoming too short.
        _QOR_StatusLabel->setWordWrap(true);
        _QOR_StatusLabel->setMinimumWidth(statusWidth);
        _QOR_StatusHorizontalLayout->addWidget(_QOR_StatusLabel);
        // Spans all three columns, so a long status does not stretch the button column.
        gridLayout_21->addLayout(_QOR_StatusHorizontalLayout, 4, 0, 1, 3);

        _QOR_PowerOptimizationProgressBar = new QProgressBar(g);
        _QOR_PowerOptimizationProgressBar->setObjectName(QStringLiteral("_QOR_PowerOptimizationProgressBar"));
        // Qt starts a progress bar in its reset state, one below the minimum. Setting 0 makes it
        // begin at 0 % instead.
        _QOR_PowerOptimizationProgressBar->setValue(0);
        gridLayout_21->addWidget(_QOR_PowerOptimizationProgressBar, 5, 0, 1, 3);

        // A plain push button without a device command: a click has no effect until code using the
        // form connects it.
        _QOR_AbortOptimizationPushButton = new QPushButton(g);
        _QOR_AbortOptimizationPushButton->setObjectName(QStringLiteral("_QOR_AbortOptimizationPushButton"));
        fixWidth(_QOR_AbortOptimizationPushButton, buttonWidth);
        remember(_QOR_AbortOptimizationPushButton, "Abort");
        gridLayout_21->addWidget(_QOR_AbortOptimizationPushButton, 6, 0);
    }

    // 2. Optimisation of the nonlinear stages.
    _PowerOptimizationGroupBox = new QGroupBox(form);
    _PowerOptimizationGroupBox->setObjectName(QStringLiteral("_PowerOptimizationGroupBox"));
    remember(_PowerOptimizationGroupBox, "Power Optimization");
    {
        QGroupBox *g = _PowerOptimizationGroupBox;
        gridLayout_20 = new QGridLayout(g);
        gridLayout_20->setObjectName(QStringLiteral("gridLayout_20"));
        // The names in this group start with a colon and do not say which laser head they belong
        // to, unlike the absolute "laser1:..." names of the OPO form.
        _TaPowerOptimizationCommandButton = command(g, "_TaPowerOptimizationCommandButton",
                                                    ":nlo:power-optimization:start-optimization-amp");
        remember(_TaPowerOptimizationCommandButton, "Amp. Power");
        // The number in the stage name picks the measured value: amplifier 1, SHG 2, fiber 4, FHG
        // 5. A wrong number would still show a power, but that of another stage.
        _TaPowerOptimizationBoxLabel = valueBox(g, "_TaPowerOptimizationBoxLabel",
                                                ":nlo:power-optimization:stage1:input:value-calibrated", 2, " mW");
        _TaPowerOptimizationHorizontalLayout =
            valueRow("_TaPowerOptimizationHorizontalLayout", _TaPowerOptimizationBoxLabel);
        gridLayout_20->addWidget(_TaPowerOptimizationCommandButton, 0, 0);
        gridLayout_20->addLayout(_TaPowerOptimizationHorizontalLayout, 0, 2);

        _ShgPowerOptimizationCommandButton = command(g, "_ShgPowerOptimizationCommandButton",
                                                     ":nlo:power-optimization:start-optimization-shg");
        remember(_ShgPowerOptimizationCommandButton, "SHG Power");
        _ShgAdvancedOptimizationCheckBox =
            checkBox(g, "_ShgAdvancedOptimizationCheckBox", ":nlo:power-optimization:shg-advanced");
        _ShgAdvancedOptimizationCheckBox->setProperty("labelText", QStringLiteral("Advanced"));
        remember(_ShgAdvancedOptimizationCheckBox, "Advanced");
        melix_box_label_2 =
            valueBox(g, "melix_box_label_2", ":nlo:power-optimization:stage2:input:value-calibrated", 2, " mW");
        gridLayout_20->addWidget(_ShgPowerOptimizationCommandButton, 1, 0);
        gridLayout_20->addWidget(_ShgAdvancedOptimizationCheckBox, 1, 1);
        // No member keeps this row's layout, so null is passed in place of an object name.
        gridLayout_20->addLayout(valueRow(nullptr, melix_box_label_2), 1, 2);

        _FhgPowerOptimizationCommandButton = command(g, "_FhgPowerOptimizationCommandButton",
                                                     ":nlo:power-optimization:start-optimization-fhg");
        remember(_FhgPowerOptimizationCommandButton, "FHG Power");
        // Stage 5 is shown above stage 4: the rows do not follow the device's stage numbers.
        _FhgPowerOptimizationBoxLabel = valueBox(g, "_FhgPowerOptimizationBoxLabel",
                                                 ":nlo:power-optimization:stage5:input:value-calibrated", 2, " mW");
        _FhgPowerOptimizationHorizontalLayout =
            valueRow("_FhgPowerOptimizationHorizontalLayout", _FhgPowerOptimizationBoxLabel);
        gridLayout_20->addWidget(_FhgPowerOptimizationCommandButton, 2, 0);
        gridLayout_20->addLayout(_FhgPowerOptimizationHorizontalLayout, 2, 2);

        _FiberPowerOptimizationCommandButton = command(g, "_FiberPowerOptimizationCommandButton",
                                                       ":nlo:power-optimization:start-optimization-fiber");
        remember(_FiberPowerOptimizationCommandButton, "Fiber Power");
        _FiberPowerOptimizationBoxLabel = valueBox(g, "_FiberPowerOptimizationBoxLabel",
                                                   ":nlo:power-optimization:stage4:input:value-calibrated", 2, " mW");
        _FiberPowerOptimizationHBoxLayout = valueRow("_FiberPowerOptimizationHBoxLayout", _FiberPowerOptimizationBoxLabel);
        gridLayout_20->addWidget(_FiberPowerOptimizationCommandButton, 3, 0);
        gridLayout_20->addLayout(_FiberPowerOptimizationHBoxLayout, 3, 2);

        _OptimizeAllCommandButton =
            command(g, "_OptimizeAllCommandButton", ":nlo:power-optimization:start-optimization-all");
        remember(_OptimizeAllCommandButton, "All Stages");
        gridLayout_20->addWidget(_OptimizeAllCommandButton, 4, 0);

        _StatusHorizontalLayout = new QHBoxLayout();
        _StatusHorizontalLayout->setObjectName(QStringLiteral("_StatusHorizontalLayout"));
        melixLabel_tabcoup_StatusString_2 = new MelixLabel(g);
        melixLabel_tabcoup_StatusString_2->setObjectName(QStringLiteral("melixLabel_tabcoup_StatusString_2"));
        melixLabel_tabcoup_StatusString_2->setProperty("ParameterName",
                                                       QStringLiteral(":nlo:power-optimization:status-string"));
        // The label itself puts this text before the value it receives, so no separate label is
        // needed as in the first group.
        melixLabel_tabcoup_StatusString_2->setProperty("textBeforeValue", QStringLiteral("Status: "));
        melixLabel_tabcoup_StatusString_2->setMinimumWidth(statusWidth);
        _StatusHorizontalLayout->addWidget(melixLabel_tabcoup_StatusString_2);
        gridLayout_20->addLayout(_StatusHorizontalLayout, 5, 0, 1, 3);

        _PowerOptimizationProgressBar = new QProgressBar(g);
        _PowerOptimizationProgressBar->setObjectName(QStringLiteral("_PowerOptimizationProgressBar"));
        gridLayout_20->addWidget(_PowerOptimizationProgressBar, 6, 0, 1, 3);

        // Like the abort button of the first group, this one has no device command and relies on a
        // connection made elsewhere.
        _AbortOptimizationPushButton = new QPushButton(g);
        _AbortOptimizationPushButton->setObjectName(QStringLiteral("_AbortOptimizationPushButton"));
        fixWidth(_AbortOptimizationPushButton, buttonWidth);
        remember(_AbortOptimizationPushButton, "Abort");
        gridLayout_20->addWidget(_AbortOptimizationPushButton, 7, 0);
    }

    // 3. Power stabilisation.
    _PowerStabilizationGroupBox = new MelixGroupBox(form);
    _PowerStabilizationGroupBox->setObjectName(QStringLiteral("_PowerStabilizationGroupBox"));
    _PowerStabilizationGroupBox->setProperty("ParameterName", QStringLiteral("None"));
    remember(_PowerStabilizationGroupBox, "Power Stabilization");
    {
        MelixGroupBox *g = _PowerStabilizationGroupBox;
        auto *items = new QVBoxLayout(g);
        items->setObjectName(QStringLiteral("verticalLayout_2"));
        _PowerStabilizationEnableButton =
            enableButton(g, "_PowerStabilizationEnableButton", ":power-stabilization:enabled", false);
        _PowerStabilizationEnableButton->setProperty("labelText", QStringLiteral("Enable"));
        // The u suffix makes the property value an unsigned int rather than an int.
        _PowerStabilizationEnableButton->setProperty("LedDistanceToPadding", 0u);
        remember(_PowerStabilizationEnableButton, "Enable");
        items->addLayout(field(_PowerStabilizationEnableButton));

        // Filled first and attached to the group further down, once all its rows exist. Its place
        // between the enable button and the gain section comes from that later call.
        auto *rows = new QFormLayout();
        _PowerStabilizationInputSignalComboBox = signalBox(g, "_PowerStabilizationInputSignalComboBox",
                                                           ":power-stabilization:input-channel", true);
        formRow(rows, g, "Input Signal", _PowerStabilizationInputSignalComboBox);

        // The rows for external power share one container, so they can be shown or hidden together
        // by that one widget.
        _PowerStabilizationExtPwrControlsWidget = container(g, "_PowerStabilizationExtPwrControlsWidget");
        auto *external = new QFormLayout(_PowerStabilizationExtPwrControlsWidget);
        // Without margins the nested rows start at the same left edge as the rows outside the
        // container.
        external->setContentsMargins(0, 0, 0, 0);
        QWidget *e = _PowerStabilizationExtPwrControlsWidget;
        _PowerStabilizationExtPwrChannelComboBox =
            signalBox(e, "_PowerStabilizationExtPwrChannelComboBox", ":pd-ext:input-channel", false);
        formRow(external, e, "External Power Physical Channel", _PowerStabilizationExtPwrChannelComboBox);
        formRow(external, e, "Photo Diode Value", valueBox(e, "melix_box_label_6", ":pd-ext:photodiode", 9, " V     "));
        formRow(external, e, "External Power Calibration Factor",
                spinBox(e, "melixDSpinbox_mopa_tastab_setpoint_3", ":pd-ext:cal-factor", " mW/V", 4, false, valueWidth));
        formRow(external, e, "External Power Calibration Offset",
                spinBox(e, "melixDSpinbox_mopa_tastab_setpoint_4", ":pd-ext:cal-offset", " V", 4, false, valueWidth));
        // Added without a label, so the container spans both columns of the outer form.
        rows->addRow(_PowerStabilizationExtPwrControlsWidget);

        formRow(rows, g, "Set Level",
                spinBox(g, "melixDSpinbox_mopa_tastab_setpoint", ":power-stabilization:setpoint", " mW", 2, false,
                        valueWidth));
        formRow(rows, g, "Actual Level",
                valueBox(g, "melix_box_label_4", ":power-stabilization:input-channel-value-act", 2, " mW     "));
        _PowerStabilizationOutputSignalComboBox = signalBox(g, "_PowerStabilizationOutputSignalComboBox",
                                                            ":power-stabilization:output-channel", true);
        formRow(rows, g, "Output signal", _PowerStabilizationOutputSignalComboBox);
        items->addLayout(rows);

        // Label and widget are only placed one below the other here. Whatever makes the label open
        // and close the widget has to be connected by the code using the form.
        _PowerStabilizationPidExtenderPushLabel = pushLabel(g, "_PowerStabilizationPidExtenderPushLabel");
        items->addWidget(_PowerStabilizationPidExtenderPushLabel);
        _PowerStabilizationPidExtenderWidget = container(g, "_PowerStabilizationPidExtenderWidget");
        items->addWidget(_PowerStabilizationPidExtenderWidget);

        QWidget *x = _PowerStabilizationPidExtenderWidget;
        auto *extender = new QVBoxLayout(x);
        extender->setSpacing(5);
        extender->setContentsMargins(0, 0, 0, 0);
        // The empty suffix gives this first set of gain boxes the plain object names.
        const auto gainBoxes = gains(x, "_PowerStabilizationGainsWidget", ":power-stabilization", "");
        _PowerStabilizationGainsWidget = gainBoxes.first;
        melixDoubleSpinboxPid1Gain = gainBoxes.second[0];
        melixDoubleSpinboxPid1GainP = gainBoxes.second[1];
        melixDoubleSpinboxPid1GainI = gainBoxes.second[2];
        melixDoubleSpinboxPid1GainD = gainBoxes.second[3];
        extender->addWidget(_PowerStabilizationGainsWidget);

        // Again a container of its own, so that the feed-forward rows can be shown or hidden as a
        // unit, apart from the gains above.
        _WynFeedForwardControlsWidget = new QWidget(x);
        _WynFeedForwardControlsWidget->setObjectName(QStringLiteral("_WynFeedForwardControlsWidget"));
        auto *feedForward = new QFormLayout(_WynFeedForwardControlsWidget);
        feedForward->setContentsMargins(0, 0, 0, 0);
        QWidget *f = _WynFeedForwardControlsWidget;
        MelixLedToggleButton *feedForwardEnable =
            enableButton(f, "melix_led_toggle_button_6", ":power-stabilization:feedforward-enabled", true);
        feedForwardEnable->setProperty("labelText", QStringLiteral("Enable"));
        feedForwardEnable->setProperty("LedDistanceToPadding", 0u);
        remember(feedForwardEnable, "Enable");
        formRow(feedForward, f, "Feed Forward", feedForwardEnable);
        // keep is passed where other spin boxes give a number of decimals.
        formRow(feedForward, f, "Feed Forward Factor",
                spinBox(f, "melix_double_spinbox_2", ":power-stabilization:feedforward-factor", " V/mA", keep, false,
                        valueWidth));
        extender->addWidget(_WynFeedForwardControlsWidget);

        // Held in a local pointer only. Code outside has to look this widget up by its object
        // name, as it does for the others without a member.
        MelixCheckBox *hold =
            checkBox(x, "melixCheckbox_mopa_tastab_HoldWhenOff", ":power-stabilization:hold-output-on-unlock");
        hold->setProperty("labelText", QStringLiteral("Hold Output Signal on Unlock"));
        remember(hold, "Hold Output Signal on Unlock");
        extender->addWidget(hold);

        // Sits inside the extender widget, so it appears and disappears together with the gains.
        _LockDetectionGroupBox = new QGroupBox(x);
        _LockDetectionGroupBox->setObjectName(QStringLiteral("_LockDetectionGroupBox"));
        remember(_LockDetectionGroupBox, "Stabilization Detection");
        auto *detection = new QVBoxLayout(_LockDetectionGroupBox);
        QWidget *d = _LockDetectionGroupBox;
        MelixLedToggleButton *detectionEnable =
            enableButton(d, "melixLedToggleButtonLockIn", ":power-stabilization:window:enabled", true);
        remember(detectionEnable, "Enable");
        detection->addLayout(field(detectionEnable));
        auto *detectionRows = new QFormLayout();
        // The detection boxes use the narrower width of 151 instead of 160, being nested one frame
        // deeper than the other values.
        formRow(detectionRows, d, "Level",
                spinBox(d, "melix_double_spinbox", ":power-stabilization:window:level-low", " mW", keep, false,
                        detectionWidth));
        formRow(detectionRows, d, "Hysteresis",
                spinBox(d, "melix_double_spinbox_3", ":power-stabilization:window:level-hysteresis", " mW", keep, false,
                        detectionWidth));
        detection->addLayout(detectionRows);
        extender->addWidget(_LockDetectionGroupBox);
    }

    // 4. UV power stabilisation.
    _Uv266PowerStabilizationGroupBox = new MelixGroupBox(form);
    _Uv266PowerStabilizationGroupBox->setObjectName(QStringLiteral("_Uv266PowerStabilizationGroupBox"));
    _Uv266PowerStabilizationGroupBox->setProperty("ParameterName", QStringLiteral("None"));
    remember(_Uv266PowerStabilizationGroupBox, "Power Stabilization");
    {
        MelixGroupBox *g = _Uv266PowerStabilizationGroupBox;
        auto *items = new QVBoxLayout(g);
        items->setObjectName(QStringLiteral("verticalLayout_5"));
        _Uv266PowerStabilizationEnableButton =
            enableButton(g, "_Uv266PowerStabilizationEnableButton", ":uv:power-stabilization:enabled", false);
        _Uv266PowerStabilizationEnableButton->setProperty("labelText", QStringLiteral("Enable"));
        _Uv266PowerStabilizationEnableButton->setProperty("LedDistanceToPadding", 0u);
        remember(_Uv266PowerStabilizationEnableButton, "Enable");
        items->addLayout(field(_Uv266PowerStabilizationEnableButton));
        auto *rows = new QFormLayout();
        formRow(rows, g, "Set Level",
                spinBox(g, "melixDSpinbox_mopa_tastab_setpoint_2", ":uv:power-stabilization:power-set", " mW", 2, false,
                        valueWidth));
        formRow(rows, g, "Actual Level",
                valueBox(g, "melix_box_label_5", ":uv:power-stabilization:power-act", 2, " mW     "));
        items->addLayout(rows);
        _Uv266PowerStabilizationPidExtenderPushLabel = pushLabel(g, "_Uv266PowerStabilizationPidExtenderPushLabel");
        items->addWidget(_Uv266PowerStabilizationPidExtenderPushLabel);
        _Uv266PowerStabilizationPidExtenderWidget = container(g, "_Uv266PowerStabilizationPidExtenderWidget");
        auto *extender = new QVBoxLayout(_Uv266PowerStabilizationPidExtenderWidget);
        extender->setContentsMargins(0, 0, 0, 0);
        _PowerStabilizationGainsWidget_2 = gains(_Uv266PowerStabilizationPidExtenderWidget,
                                                 "_PowerStabilizationGainsWidget_2", ":uv:power-stabilization", "_2")
                                               .first;
        extender->addWidget(_PowerStabilizationGainsWidget_2);
        // The extender goes below its push label, which was added first. The order of these calls
        // is the order on screen.
        items->addWidget(_Uv266PowerStabilizationPidExtenderWidget);
    }

    // 5. Wyn optimisation.
    _WynOptimizationGroupBox = new QGroupBox(form);
    _WynOptimizationGroupBox->setObjectName(QStringLiteral("_WynOptimizationGroupBox"));
    remember(_WynOptimizationGroupBox, "WYN Optimization");
    {
        QGroupBox *g = _WynOptimizationGroupBox;
        auto *grid = new QGridLayout(g);
        grid->setObjectName(QStringLiteral("gridLayout"));
        // Both texts are set once as properties and are not added to m_texts, so retranslateUi
        // leaves them alone.
        const QString warning =
            QStringLiteral("Warning! Please do not change any laser parameters while optimization is in progress");
        const QString error = QStringLiteral("Execution error!");
        MelixCommandButton *ravlen = command(g, "melix_command_button", ":wyn:optimization:ravlen");
        remember(ravlen, "RAVLEN");
        MelixCommandButton *flow = command(g, "melix_command_button_2", ":wyn:optimization:flow");
        remember(flow, "FLOW");
        MelixCommandButton *abort = command(g, "melix_command_button_3", ":wyn:optimization:abort");
        remember(abort, "Abort");
        // Only the two commands that start a run get the question. Abort has none, so stopping is
        // not held up by a prompt.
        for (MelixCommandButton *button : {ravlen, flow})
            button->setProperty("AskThisBeforeExec", warning);
        // The error text, in contrast, goes to all three buttons, as each of them can fail.
        for (MelixCommandButton *button : {ravlen, flow, abort})
            button->setProperty("ResultMessageError", error);
        grid->addWidget(ravlen, 0, 0);
        grid->addWidget(flow, 1, 0);
        grid->addWidget(abort, 2, 0);
        auto *progress = new QHBoxLayout();
        // A fixed gap of 20 pixels on either side keeps the bar clear of the buttons and of the
        // group's frame.
        progress->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        _WynOptimizationProgressBar = new QProgressBar(g);
        _WynOptimizationProgressBar->setObjectName(QStringLiteral("_WynOptimizationProgressBar"));
        _WynOptimizationProgressBar->setValue(0);
        progress->addWidget(_WynOptimizationProgressBar);
        progress->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        // The bar spans rows 0 and 1 and so stands beside the two start buttons, leaving the row
        // of the abort button empty.
        grid->addLayout(progress, 0, 1, 2, 1);
    }

    // 6. Shifters.
    _ShiftersGroupBox = new QGroupBox(form);
    _ShiftersGroupBox->setObjectName(QStringLiteral("_ShiftersGroupBox"));
    remember(_ShiftersGroupBox, "Shifters");
    {
        QGroupBox *g = _ShiftersGroupBox;
        auto *rows = new QFormLayout(g);
        rows->setObjectName(QStringLiteral("formLayout_4"));
        MelixCommandButton *perform = command(g, "melix_command_button_4", ":uv:perform-optimization");
        remember(perform, "Perform Optimization");
        // Puts the button into the field column of row 0 without a label. The addRow calls in
        // formRow append after it, so "Go to Spot" becomes row 1.
        rows->setLayout(0, QFormLayout::FieldRole, field(perform));
        // Makes an editable whole-number box of the same width as the read-outs, so both kinds
        // line up in the form.
        auto spin = [&](const char *objectName, const char *name) {
            auto *box = new MelixSpinBox(g, false);
            box->setObjectName(QString::fromLatin1(objectName));
            box->setProperty("ParameterName", QString::fromLatin1(name));
            fixWidth(box, valueWidth);
            return box;
        };
        formRow(rows, g, "Go to Spot", spin("melix_spinbox", ":uv:crystal:optics-shifters:current-spot"));
        // The crystal and OC servo positions are read-outs, while the spot and the two
        // compensation servos can be edited. -1 and nullptr leave precision and unit unset.
        formRow(rows, g, "Go to Crystal Servo Position", valueBox(g, "melix_box_label", ":uv:servo:cryst:value", -1, nullptr));
        formRow(rows, g, "Go to OC Servo Position", valueBox(g, "melix_box_label_3", ":uv:servo:outcpl:value", -1, nullptr));
        formRow(rows, g, "Go to Comp. Hor. Servo Position", spin("melix_spinbox_3", ":uv:servo:comp-hor:value"));
        formRow(rows, g, "Go to Comp. Vert. Servo Position", spin("melix_spinbox_4", ":uv:servo:comp-vert:value"));
    }

    // The casts are needed because the members have different pointer types, and a braced list in
    // a range-based for must have a single element type. The list's order is the order of the
    // groups from top to bottom.
    for (QWidget *group : {static_cast<QWidget *>(_QOR_PowerOptimizationGroupBox),
                           static_cast<QWidget *>(_PowerOptimizationGroupBox),
                           static_cast<QWidget *>(_PowerStabilizationGroupBox),
                           static_cast<QWidget *>(_Uv266PowerStabilizationGroupBox),
                           static_cast<QWidget *>(_WynOptimizationGroupBox), static_cast<QWidget *>(_ShiftersGroupBox)})
        _MainVerticalLayout->addWidget(group);
    _MainVerticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // count() - 1 is the index of the spacer just added: six groups and the spacer make 7 items,
    // so item 6 gets stretch 1. The groups keep stretch 0 and stay packed at the top, even when
    // some are hidden.
    _MainVerticalLayout->setStretch(_MainVerticalLayout->count() - 1, 1);
    columns->addLayout(_MainVerticalLayout);
    // Takes up the spare width, so the groups stay at the left edge.
    columns->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Needs every widget and the complete m_texts, hence the last step. Texts given to remember
    // first appear on labels, titles and buttons through this call.
    retranslateUi(form);
}

// Can run again after a language change, since m_texts keeps the source texts. It must not run
// before setupUi, because the loop below uses both push label pointers without a check.
void OptimizationStabilization::retranslateUi(QWidget *form)
{
    translateTexts(form, "OptimizationStabilization", m_texts);
    // The push labels stand for no device value. Their ParameterName is set to an empty string on
    // every call, not just when they are created.
    for (PushLabel *push : {_PowerStabilizationPidExtenderPushLabel, _Uv266PowerStabilizationPidExtenderPushLabel})
        push->setProperty("ParameterName", QString());
}

} // namespace Ui
