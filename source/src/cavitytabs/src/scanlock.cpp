/*
 * Creates the widgets of the scan and lock form in two columns: lock settings and laser values on
 * the left, two PID boxes and the lock-in box on the right. setupUi repeats one pattern: create a
 * box, create label and input through shared helpers with a relative device parameter name, then
 * place the pair in a row. Rows that must appear and vanish as a whole get a container of their
 * own. The form decides nothing about the device; list entries, visibility and the lock button's
 * state come from the tab builder, which reaches the widgets through this object's pointers.
 */
#include "scanlock.h"

#include "cavityformwidgets.h"

#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace cavityform;

namespace Ui {

namespace {

// Shared by the inputs of all boxes, so that their edges line up from row to row. A change here
// affects the whole form.
constexpr int fieldWidth = 150;

// A row of "Lock Settings": the label on the left, the widget at the right end.
QHBoxLayout *lockRow(QLabel *label, QWidget *widget)
{
    auto *row = new QHBoxLayout();
    // Without a label the row starts with the spacer, which pushes the widget to the right end
    // just the same. The row with the Enable and Hold buttons relies on this.
    if (label)
        row->addWidget(label);
    // The spacer has no size of its own and takes up whatever width is left, so widgets of equal
    // width end up in one column however long their labels are.
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(widget);
    return row;
}

// A row of "Lock Settings" inside its own container, so that the whole row
// can be shown and hidden.
void containerRow(QVBoxLayout *layout, MelixTransparentWidget *container, QLabel *label, QWidget *widget)
{
    QHBoxLayout *row = lockRow(label, widget);
    // A layout set on a widget brings margins of its own. Without zero margins, rows in a
    // container would be indented and stand further apart than the plain rows around them.
    row->setContentsMargins(0, 0, 0, 0);
    // The container takes over the row and must not have a layout yet. Hiding the container then
    // removes label, widget and the space between them in one step, so the rows below close up.
    container->setLayout(row);
    layout->addWidget(container);
}

// The lists of the lock settings differ in name and parameter alone, so their width and minimum
// height are fixed here in one place. The entries are not added here; the box comes back empty.
MelixComboBox *lockList(QWidget *parent, const char *objectName, const char *parameter)
{
    MelixComboBox *box = comboBox(parent, objectName, parameter, fieldWidth);
    box->setMinimumHeight(22);
    return box;
}

// The gain grid of a PID box: Gain and P in the first row, I and D in the second.
QGridLayout *gainGrid(QGroupBox *box, const char *layoutName, QLabel *labels[4], MelixDoubleSpinBox *spins[4])
{
    auto *grid = new QGridLayout();
    grid->setObjectName(QString::fromLatin1(layoutName));
    // Row and column of each label, in the order Gain, P, I, D; the spin box goes one column
    // further right. For i = 3 the cell is {1, 3}, so the D label lands in row 1, column 3 and its
    // spin box in column 4. Column 2 stays free as the gap between the two halves.
    const int cells[4][2] = {{0, 0}, {0, 3}, {1, 0}, {1, 3}};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(labels[i], cells[i][0], cells[i][1]);
        grid->addWidget(spins[i], cells[i][0], cells[i][1] + 1);
    }
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    // Column 2 alone stretches, so extra width goes into the gap and the label and spin box
    // columns keep their size. One spacer in the first row is enough for both rows, since a column
    // has one width.
    grid->setColumnStretch(2, 1);
    Q_UNUSED(box)
    return grid;
}

} // namespace

void ScanLock::setupUi(QWidget *form)
{
    // A name given by the caller is kept, because style sheets or lookups may depend on it.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("ScanLock"));
    form->setEnabled(true);

    horizontalLayout = new QHBoxLayout(form);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // Created without a parent; the horizontal layout adopts both columns at the end. This is the
    // left column in spite of its name, and the tab builder inserts further boxes into it by
    // index.
    verticalLayoutFirstRow = new QVBoxLayout();
    verticalLayoutFirstRow->setObjectName(QStringLiteral("verticalLayoutFirstRow"));
    verticalLayout_3 = new QVBoxLayout();
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));

    // Lock Settings.
    groupBoxLock = new QGroupBox(form);
    groupBoxLock->setObjectName(QStringLiteral("groupBoxLock"));
    // Sets minimum and maximum together. The tab builder reads these limits to give the boxes it
    // adds the same width, so this number shapes more than the lock settings.
    groupBoxLock->setFixedWidth(330);
    auto *lockLayout = new QVBoxLayout(groupBoxLock);

    transparent_widget = container(groupBoxLock, "transparent_widget");
    // With equal minimum and maximum the two buttons together are exactly as wide as one list
    // below them, and they share that width between them.
    transparent_widget->setMinimumWidth(fieldWidth);
    transparent_widget->setMaximumWidth(fieldWidth);
    auto *buttons = new QHBoxLayout(transparent_widget);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Gets no parameter name, unlike Hold next to it. Enabling the lock is not a plain switch of
    // one value: the tab builder connects the clicks and sets the checked state from what the
    // device reports.
    melixLedToggleButtonLockOnOff = enableButton(transparent_widget, "melixLedToggleButtonLockOnOff", nullptr, false);
    melixLedToggleButtonHold = enableButton(transparent_widget, "melixLedToggleButtonHold", ":dl:lock:hold", false);
    buttons->addWidget(melixLedToggleButtonLockOnOff);
    buttons->addWidget(melixLedToggleButtonHold);
    lockLayout->addLayout(lockRow(nullptr, transparent_widget));

    // The calls to lockRow and containerRow fix the order of the rows from top to bottom. Lock
    // input and lock type stay visible whatever is selected, so they need no container.
    lockInputLabel = label(groupBoxLock);
    melixComboBoxLockInput = lockList(groupBoxLock, "melixComboBoxLockInput", ":dl:lock:spectrum-input-channel");
    lockLayout->addLayout(lockRow(lockInputLabel, melixComboBoxLockInput));

    lockTypeLabel = label(groupBoxLock);
    melixComboBoxLockType = lockList(groupBoxLock, "melixComboBoxLockType", ":dl:lock:type");
    lockLayout->addLayout(lockRow(lockTypeLabel, melixComboBoxLockType));

    // First of the rows that are shown and hidden with the selection. Label and list are created
    // as children of the container and not of the group box, in keeping with the layout that
    // containerRow sets on it.
    melixTransparentWidget_LockPDHSelection = container(groupBoxLock, "melixTransparentWidget_LockPDHSelection");
    pdhSelectionLabel = label(melixTransparentWidget_LockPDHSelection);
    melixComboBoxLockPDHSelection = lockList(melixTransparentWidget_LockPDHSelection,
                                             "melixComboBoxLockPDHSelection", ":dl:lock:pdh-selection");
    containerRow(lockLayout, melixTransparentWidget_LockPDHSelection, pdhSelectionLabel, melixComboBoxLockPDHSelection);

    melixTransparentWidget_LockErrorChannel = container(groupBoxLock, "melixTransparentWidget_LockErrorChannel");
    errorChannelLabel = label(melixTransparentWidget_LockErrorChannel);
    melixComboBoxLockErrorChannel = lockList(melixTransparentWidget_LockErrorChannel,
                                             "melixComboBoxLockErrorChannel", ":dl:lock:error-channel");
    containerRow(lockLayout, melixTransparentWidget_LockErrorChannel, errorChannelLabel, melixComboBoxLockErrorChannel);

    // Has a container apart from the error signal row, although the two are often hidden together:
    // with a PDH error signal this row can be hidden while the list above it stays.
    melixTransparentWidget_ErrorChannelInverted =
        container(groupBoxLock, "melixTransparentWidget_ErrorChannelInverted");
    errorChannelInvertedLabel = label(melixTransparentWidget_ErrorChannelInverted);
    melixCheckboxErrorChannelInverted = checkBox(melixTransparentWidget_ErrorChannelInverted,
                                                 "melixCheckboxErrorChannelInverted", ":dl:lock:error-channel-inverted");
    containerRow(lockLayout, melixTransparentWidget_ErrorChannelInverted, errorChannelInvertedLabel,
                 melixCheckboxErrorChannelInverted);

    pidSelectionLabel = label(groupBoxLock);
    melixComboBoxPidSelection = lockList(groupBoxLock, "melixComboBoxPidSelection", ":dl:lock:pid-selection");
    lockLayout->addLayout(lockRow(pidSelectionLabel, melixComboBoxPidSelection));

    // The tab builder hides this container when the controller has no ZORF, and later shows it by
    // lock type. The inverted row above depends on whether this one is hidden.
    melixTransparentWidget_LockZORFSelection = container(groupBoxLock, "melixTransparentWidget_LockZORFSelection");
    zorfSelectionLabel = label(melixTransparentWidget_LockZORFSelection);
    melixComboBoxLockZORFSelection = lockList(melixTransparentWidget_LockZORFSelection,
                                              "melixComboBoxLockZORFSelection", ":dl:lock:zorf-selection");
    containerRow(lockLayout, melixTransparentWidget_LockZORFSelection, zorfSelectionLabel,
                 melixComboBoxLockZORFSelection);

    lockWithoutLockpointLabel = label(groupBoxLock);
    melix_checkbox = checkBox(groupBoxLock, "melix_checkbox", ":dl:lock:lock-without-lockpoint");
    lockLayout->addLayout(lockRow(lockWithoutLockpointLabel, melix_checkbox));

    melixTransparentWidget_LockSetLevel = container(groupBoxLock, "melixTransparentWidget_LockSetLevel");
    // Gets an object name, unlike the other labels of this box. The tab builder changes its text
    // when the ZORF selection changes.
    _LockSetpointLabel = label(melixTransparentWidget_LockSetLevel, "_LockSetpointLabel");
    setpointSpinBox = spinBox(melixTransparentWidget_LockSetLevel, "setpointSpinBox", ":dl:lock:setpoint", " V",
                              keep, true, fieldWidth);
    containerRow(lockLayout, melixTransparentWidget_LockSetLevel, _LockSetpointLabel, setpointSpinBox);

    // Laser.
    _LaserGroupBox = new QGroupBox(form);
    _LaserGroupBox->setObjectName(QStringLiteral("_LaserGroupBox"));
    // Only a minimum, so this box may grow wider than the lock settings above it. The two start
    // out equally wide.
    _LaserGroupBox->setMinimumWidth(330);
    // Kept as a member because the tab builder removes rows that the laser head does not have from
    // this layout, finding them by their label.
    formLayout = new QFormLayout(_LaserGroupBox);
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    ccSetCurrentLabel = label(_LaserGroupBox);
    melix_double_spinbox_16 = spinBox(_LaserGroupBox, "melix_double_spinbox_16", ":dl:cc:current-set", " mA", keep,
                                      true, fieldWidth);
    // The spin box is wrapped in a small layout of its own, so the row takes a layout and not a
    // widget in the field column. The same holds for the three rows that follow.
    horizontalLayout_12 = field(melix_double_spinbox_16, "horizontalLayout_12");
    formLayout->setWidget(0, QFormLayout::LabelRole, ccSetCurrentLabel);
    formLayout->setLayout(0, QFormLayout::FieldRole, horizontalLayout_12);

    _PcSetVoltageLabel = label(_LaserGroupBox, "_PcSetVoltageLabel");
    _PcSetVoltageSpinBox = spinBox(_LaserGroupBox, "_PcSetVoltageSpinBox", ":dl:pc:voltage-set", " V", 6, true,
                                   fieldWidth);
    _PcSetVoltageLayout = field(_PcSetVoltageSpinBox, "_PcSetVoltageLayout");
    formLayout->setWidget(1, QFormLayout::LabelRole, _PcSetVoltageLabel);
    formLayout->setLayout(1, QFormLayout::FieldRole, _PcSetVoltageLayout);

    _TcSetTemperaturLabel = label(_LaserGroupBox, "_TcSetTemperaturLabel");
    _TcSetTemperaturSpinBox = spinBox(_LaserGroupBox, "_TcSetTemperaturSpinBox", ":dl:tc:temp-set", " °C", 3, true,
                                      fieldWidth);
    _TcSetTemperaturLayout = field(_TcSetTemperaturSpinBox, "_TcSetTemperaturLayout");
    formLayout->setWidget(2, QFormLayout::LabelRole, _TcSetTemperaturLabel);
    formLayout->setLayout(2, QFormLayout::FieldRole, _TcSetTemperaturLayout);

    _EomSetVoltageLabel = label(_LaserGroupBox, "_EomSetVoltageLabel");
    _EomSetVoltageSpinBox = spinBox(_LaserGroupBox, "_EomSetVoltageSpinBox", ":dl:eom:voltage-set", " V", 6, true,
                                    fieldWidth);
    _EomSetVoltageLayout = field(_EomSetVoltageSpinBox, "_EomSetVoltageLayout");
    formLayout->setWidget(3, QFormLayout::LabelRole, _EomSetVoltageLabel);
    formLayout->setLayout(3, QFormLayout::FieldRole, _EomSetVoltageLayout);

    // This order is the base for the indexes in the tab builder: lock settings 0, laser 1, spacer
    // 2. The spacer must come last, or the boxes would no longer be pushed to the top.
    verticalLayoutFirstRow->addWidget(groupBoxLock);
    verticalLayoutFirstRow->addWidget(_LaserGroupBox);
    verticalLayoutFirstRow->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // PID 1.
    groupBoxPid1 = new QGroupBox(form);
    groupBoxPid1->setObjectName(QStringLiteral("groupBoxPid1"));
    auto *pid1Layout = new QGridLayout(groupBoxPid1);
    pid1GainLabel = label(groupBoxPid1);
    pid1GainPLabel = label(groupBoxPid1);
    pid1GainILabel = label(groupBoxPid1);
    pid1GainDLabel = label(groupBoxPid1);
    melixDoubleSpinboxPid1Gain = spinBox(groupBoxPid1, "melixDoubleSpinboxPid1Gain", ":dl:lock:pid1:gain:all", nullptr, 2,
                                         true, fieldWidth);
    melixDoubleSpinboxPid1GainP = spinBox(groupBoxPid1, "melixDoubleSpinboxPid1GainP", ":dl:lock:pid1:gain:p", nullptr,
                                          4, true, fieldWidth);
    melixDoubleSpinboxPid1GainI = spinBox(groupBoxPid1, "melixDoubleSpinboxPid1GainI", ":dl:lock:pid1:gain:i", nullptr,
                                          4, true, fieldWidth);
    melixDoubleSpinboxPid1GainD = spinBox(groupBoxPid1, "melixDoubleSpinboxPid1GainD", ":dl:lock:pid1:gain:d", nullptr,
                                          4, true, fieldWidth);
    {
        // Both arrays must follow the order Gain, P, I, D that gainGrid expects. An entry and its
        // partner share an index, so a swap in one array alone would put a label next to the wrong
        // value.
        QLabel *labels[4] = {pid1GainLabel, pid1GainPLabel, pid1GainILabel, pid1GainDLabel};
        MelixDoubleSpinBox *spins[4] = {melixDoubleSpinboxPid1Gain, melixDoubleSpinboxPid1GainP,
                                        melixDoubleSpinboxPid1GainI, melixDoubleSpinboxPid1GainD};
        gridLayout = gainGrid(groupBoxPid1, "gridLayout", labels, spins);
    }
    // Row 0 holds the gains, row 1 the label to click on and row 2 the part that folds out. When
    // that part is hidden, the box shrinks to the first two rows.
    pid1Layout->addLayout(gridLayout, 0, 0);
    pushLabelPid1Extender = pushLabel(groupBoxPid1, "pushLabelPid1Extender");
    pid1Layout->addWidget(pushLabelPid1Extender, 1, 0);
    // A plain widget serves as the fold-out part, so that one call shows or hides the settings
    // inside it together.
    widgetPid1Extender = new QWidget(groupBoxPid1);
    widgetPid1Extender->setObjectName(QStringLiteral("widgetPid1Extender"));
    pid1Layout->addWidget(widgetPid1Extender, 2, 0);
    {
        auto *grid = new QGridLayout(widgetPid1Extender);
        grid->setHorizontalSpacing(0);
        QWidget *w = widgetPid1Extender;
        pid1OutputChannelLabel = label(w);
        melixComboBoxPid1OutputChannel = comboBox(w, "melixComboBoxPid1OutputChannel", ":dl:lock:pid1:output-channel",
                                                  fieldWidth);
        grid->addWidget(pid1OutputChannelLabel, 0, 1);
        grid->addWidget(melixComboBoxPid1OutputChannel, 0, 2);
        melix_checkbox_6 = checkBox(w, "melix_checkbox_6", ":dl:lock:pid1:sign");
        // Inputs use columns 1 and 2; column 0 is empty. A check box stands in the label column
        // because its own text is the label, either alone in the row or beside the value it
        // switches.
        grid->addWidget(melix_checkbox_6, 1, 1);
        melix_checkbox_4 = checkBox(w, "melix_checkbox_4", ":dl:lock:pid1:gain:i-cutoff-enabled");
        melix_double_spinbox_14 = spinBox(w, "melix_double_spinbox_14", ":dl:lock:pid1:gain:i-cutoff", " Hz", 2, true,
                                          fieldWidth);
        grid->addWidget(melix_checkbox_4, 2, 1);
        grid->addWidget(melix_double_spinbox_14, 2, 2);
        melix_checkbox_5 = checkBox(w, "melix_checkbox_5", ":dl:lock:pid1:outputlimit:enabled");
        // Created without a unit for the same reason as the gains: the limit applies to the output
        // channel, so its unit changes with that channel.
        melixDoubleSpinboxPid1Max = spinBox(w, "melixDoubleSpinboxPid1Max", ":dl:lock:pid1:outputlimit:max", nullptr, 2,
                                            true, fieldWidth);
        // Jumps from row 2 to row 8. Grid rows without content take no height, so the limit
        // follows directly below the cut-off.
        grid->addWidget(melix_checkbox_5, 8, 1);
        grid->addWidget(melixDoubleSpinboxPid1Max, 8, 2);
        melix_checkbox_13 = checkBox(w, "melix_checkbox_13", ":dl:lock:pid1:enabled");
        grid->addWidget(melix_checkbox_13, 9, 1);
    }

    // PID 2.
    groupBoxPid2 = new QGroupBox(form);
    groupBoxPid2->setObjectName(QStringLiteral("groupBoxPid2"));
    auto *pid2Layout = new QGridLayout(groupBoxPid2);
    // Built like PID 1, with parameters under pid2. The two blocks are kept in step by hand, so a
    // change to one normally has to be made in the other as well.
    pid2GainLabel = label(groupBoxPid2);
    pid2GainPLabel = label(groupBoxPid2);
    pid2GainILabel = label(groupBoxPid2);
    pid2GainDLabel = label(groupBoxPid2);
    melixDoubleSpinboxPid2Gain = spinBox(groupBoxPid2, "melixDoubleSpinboxPid2Gain", ":dl:lock:pid2:gain:all", nullptr, 2,
                                         true, fieldWidth);
    melixDoubleSpinboxPid2GainP = spinBox(groupBoxPid2, "melixDoubleSpinboxPid2GainP", ":dl:lock:pid2:gain:p", nullptr,
                                          4, true, fieldWidth);
    melixDoubleSpinboxPid2GainI = spinBox(groupBoxPid2, "melixDoubleSpinboxPid2GainI", ":dl:lock:pid2:gain:i", nullptr,
                                          4, true, fieldWidth);
    melixDoubleSpinboxPid2GainD = spinBox(groupBoxPid2, "melixDoubleSpinboxPid2GainD", ":dl:lock:pid2:gain:d", nullptr,
                                          4, true, fieldWidth);
    {
        QLabel *labels[4] = {pid2GainLabel, pid2GainPLabel, pid2GainILabel, pid2GainDLabel};
        MelixDoubleSpinBox *spins[4] = {melixDoubleSpinboxPid2Gain, melixDoubleSpinboxPid2GainP,
                                        melixDoubleSpinboxPid2GainI, melixDoubleSpinboxPid2GainD};
        gridLayout_5 = gainGrid(groupBoxPid2, "gridLayout_5", labels, spins);
    }
    pid2Layout->addLayout(gridLayout_5, 0, 0);
    pushLabelPid2Extender = pushLabel(groupBoxPid2, "pushLabelPid2Extender");
    pid2Layout->addWidget(pushLabelPid2Extender, 1, 0);
    widgetPid2Extender = new QWidget(groupBoxPid2);
    widgetPid2Extender->setObjectName(QStringLiteral("widgetPid2Extender"));
    pid2Layout->addWidget(widgetPid2Extender, 2, 0);
    {
        auto *grid = new QGridLayout(widgetPid2Extender);
        grid->setHorizontalSpacing(0);
        QWidget *w = widgetPid2Extender;
        pid2OutputChannelLabel = label(w);
        melixComboBoxPid2OutputChannel = comboBox(w, "melixComboBoxPid2OutputChannel", ":dl:lock:pid2:output-channel",
                                                  fieldWidth);
        // The rows start at 2 and not at 0, which makes no difference on screen. There is no
        // cut-off row here; otherwise the order is the same as for PID 1.
        grid->addWidget(pid2OutputChannelLabel, 2, 1);
        grid->addWidget(melixComboBoxPid2OutputChannel, 2, 2);
        melix_checkbox_8 = checkBox(w, "melix_checkbox_8", ":dl:lock:pid2:sign");
        grid->addWidget(melix_checkbox_8, 3, 1);
        melix_checkbox_9 = checkBox(w, "melix_checkbox_9", ":dl:lock:pid2:outputlimit:enabled");
        melixDoubleSpinboxPid2Max = spinBox(w, "melixDoubleSpinboxPid2Max", ":dl:lock:pid2:outputlimit:max", nullptr, 2,
                                            true, fieldWidth);
        grid->addWidget(melix_checkbox_9, 4, 1);
        grid->addWidget(melixDoubleSpinboxPid2Max, 4, 2);
        melix_checkbox_11 = checkBox(w, "melix_checkbox_11", ":dl:lock:pid2:enabled");
        grid->addWidget(melix_checkbox_11, 5, 1);
    }

    // Lock-In.
    groupBoxLockIn = new QGroupBox(form);
    groupBoxLockIn->setObjectName(QStringLiteral("groupBoxLockIn"));
    auto *lockInLayout = new QFormLayout(groupBoxLockIn);
    lockInLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    melixLedToggleButtonLockIn = enableButton(groupBoxLockIn, "melixLedToggleButtonLockIn",
                                              ":dl:lock:lockin:modulation-enabled", true);
    {
        // The button gets no label, and a spacer in front of it pushes it to the right edge of the
        // field column. Row 1 of the form stays free.
        auto *row = new QHBoxLayout();
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        row->addWidget(melixLedToggleButtonLockIn);
        lockInLayout->setLayout(0, QFormLayout::FieldRole, row);
    }
    lockInFrequencyLabel = label(groupBoxLockIn);
    melix_double_spinbox_4 = spinBox(groupBoxLockIn, "melix_double_spinbox_4", ":dl:lock:lockin:frequency", " Hz", 1,
                                     true, fieldWidth);
    lockInLayout->setWidget(2, QFormLayout::LabelRole, lockInFrequencyLabel);
    lockInLayout->setLayout(2, QFormLayout::FieldRole, field(melix_double_spinbox_4));
    lockInAmplitudeLabel = label(groupBoxLockIn);
    // Starts with the unit V, which the tab builder ties to the output channel list in the
    // fold-out part below.
    melixDoubleSpinBoxLockInAmplitude = spinBox(groupBoxLockIn, "melixDoubleSpinBoxLockInAmplitude",
                                                ":dl:lock:lockin:amplitude", " V", keep, true, fieldWidth);
    lockInLayout->setWidget(3, QFormLayout::LabelRole, lockInAmplitudeLabel);
    lockInLayout->setLayout(3, QFormLayout::FieldRole, field(melixDoubleSpinBoxLockInAmplitude));
    pushLabelLockInExtender = pushLabel(groupBoxLockIn, "pushLabelLockInExtender");
    // Spans both columns, as does the fold-out part beneath it. In the field column alone they
    // would begin to the right of the labels.
    lockInLayout->setWidget(4, QFormLayout::SpanningRole, pushLabelLockInExtender);
    widgetLockInExtender = new QWidget(groupBoxLockIn);
    widgetLockInExtender->setObjectName(QStringLiteral("widgetLockInExtender"));
    lockInLayout->setWidget(5, QFormLayout::SpanningRole, widgetLockInExtender);
    {
        QWidget *w = widgetLockInExtender;
        // A form of its own inside the fold-out part, so its label column is sized apart from the
        // outer one. The zero margins keep its right edge in line with the rows above.
        auto *rows = new QFormLayout(w);
        rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        rows->setHorizontalSpacing(1);
        rows->setContentsMargins(0, 0, 0, 0);
        lockInOutputLabel = label(w);
        melixComboBoxLockInOutput = comboBox(w, "melixComboBoxLockInOutput",
                                             ":dl:lock:lockin:modulation-output-channel", fieldWidth);
        setEnUs(melixComboBoxLockInOutput);
        rows->setWidget(0, QFormLayout::LabelRole, lockInOutputLabel);
        rows->setLayout(0, QFormLayout::FieldRole, field(melixComboBoxLockInOutput));
        lockLevelLabel = label(w);
        melixDoubleSpinBoxLockInOutputOffset = spinBox(w, "melixDoubleSpinBoxLockInOutputOffset",
                                                       ":dl:lock:lockin:lock-level", " V", 4, false, fieldWidth);
        rows->setWidget(1, QFormLayout::LabelRole, lockLevelLabel);
        rows->setLayout(1, QFormLayout::FieldRole, field(melixDoubleSpinBoxLockInOutputOffset));
        phaseLabel = label(w);
        melix_double_spinbox_8 = spinBox(w, "melix_double_spinbox_8", ":dl:lock:lockin:phase-shift", " °", 1, true,
                                         fieldWidth);
        rows->setWidget(2, QFormLayout::LabelRole, phaseLabel);
        rows->setLayout(2, QFormLayout::FieldRole, field(melix_double_spinbox_8));
        tavrelLabel = label(w);
        // A plain Qt button without a parameter name, so it does nothing by itself. The tab
        // builder hands it to a decorator together with the laser's index.
        auto_tavrel_button = new QPushButton(w);
        auto_tavrel_button->setObjectName(QStringLiteral("auto_tavrel_button"));
        // A button is otherwise as wide as its text needs; this brings it to the width of the
        // inputs above and below it.
        auto_tavrel_button->setMinimumWidth(fieldWidth);
        rows->setWidget(3, QFormLayout::LabelRole, tavrelLabel);
        rows->setLayout(3, QFormLayout::FieldRole, field(auto_tavrel_button));
        pnToleranceLabel = label(w);
        melix_double_spinbox_pntolerance = spinBox(w, "melix_double_spinbox_pntolerance",
                                                   ":dl:lock:candidate-filter:peak-noise-tolerance", " V", 5, true,
                                                   fieldWidth);
        rows->setWidget(4, QFormLayout::LabelRole, pnToleranceLabel);
        rows->setLayout(4, QFormLayout::FieldRole, field(melix_double_spinbox_pntolerance));
    }

    // The right column mirrors the left: boxes from top to bottom and a spacer that takes the
    // rest. When the PID selection or lock type hides a box, those below move up.
    verticalLayout_3->addWidget(groupBoxPid1);
    verticalLayout_3->addWidget(groupBoxPid2);
    verticalLayout_3->addWidget(groupBoxLockIn);
    verticalLayout_3->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    horizontalLayout->addLayout(verticalLayoutFirstRow);
    horizontalLayout->addLayout(verticalLayout_3);
    // The last spacer takes the spare width, so both columns stay at the left on a wide window.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Comes after all widgets have been created, since it dereferences nearly all the labels,
    // boxes and buttons made above.
    retranslateUi(form);
}

void ScanLock::retranslateUi(QWidget *form)
{
    // The context "ScanLock" is part of the lookup, so renaming it would detach the existing
    // translations. Without a translation the English text is shown.
    auto tr = [](const char *text) { return QCoreApplication::translate("ScanLock", text); };
    form->setWindowTitle(tr("Form"));
    groupBoxLock->setTitle(tr("Lock Settings"));
    melixLedToggleButtonLockOnOff->setText(tr("Enable"));
    melixLedToggleButtonHold->setText(tr("Hold"));
    lockInputLabel->setText(tr("Lock Input Signal"));
    lockTypeLabel->setText(tr("Lock Type"));
    pdhSelectionLabel->setText(tr("PDH Selection"));
    errorChannelLabel->setText(tr("Error Signal"));
    errorChannelInvertedLabel->setText(tr("Error Signal Inverted"));
    pidSelectionLabel->setText(tr("PID Selection"));
    zorfSelectionLabel->setText(tr("ZORF Selection"));
    lockWithoutLockpointLabel->setText(tr("Lock Without Lockpoint"));
    // The text to start with. The tab builder's slot replaces it when the ZORF selection changes,
    // so running this function again puts "Set Level" back until the next change.
    _LockSetpointLabel->setText(tr("Set Level"));
    _LaserGroupBox->setTitle(tr("Laser"));
    ccSetCurrentLabel->setText(tr("CC Set Current"));
    _PcSetVoltageLabel->setText(tr("PC Set Voltage"));
    _TcSetTemperaturLabel->setText(tr("TC Set Temperature"));
    _EomSetVoltageLabel->setText(tr("EOM Set Voltage"));
    groupBoxPid1->setTitle(tr("PID 1"));
    groupBoxPid2->setTitle(tr("PID 2"));
    // Both PID boxes use the same texts, so each loop handles a pair. A text that is to differ
    // between the boxes has to leave its loop.
    for (QLabel *gain : {pid1GainLabel, pid2GainLabel})
        gain->setText(tr("Gain"));
    for (QLabel *p : {pid1GainPLabel, pid2GainPLabel})
        p->setText(tr("P"));
    for (QLabel *i : {pid1GainILabel, pid2GainILabel})
        i->setText(tr("I"));
    for (QLabel *d : {pid1GainDLabel, pid2GainDLabel})
        d->setText(tr("D"));
    pid1OutputChannelLabel->setText(tr("Output Channel"));
    pid2OutputChannelLabel->setText(tr("Output Channel"));
    // The text of a check box is its label in the grid, as no separate label stands beside it. The
    // numbers in these names are not in step between the PID boxes: 6, 4, 5 and 13 belong to PID
    // 1, 8, 9 and 11 to PID 2.
    melix_checkbox_6->setText(tr("Sign Positive"));
    melix_checkbox_8->setText(tr("Sign Positive"));
    melix_checkbox_4->setText(tr("Use I cut-off"));
    melix_checkbox_5->setText(tr("Use Limit"));
    melix_checkbox_9->setText(tr("Use Limit"));
    melix_checkbox_13->setText(tr("Enable PID"));
    melix_checkbox_11->setText(tr("Enable PID"));
    groupBoxLockIn->setTitle(tr("Lock-In"));
    melixLedToggleButtonLockIn->setText(tr("Enable"));
    lockInFrequencyLabel->setText(tr("Frequency"));
    lockInAmplitudeLabel->setText(tr("Amplitude"));
    lockInOutputLabel->setText(tr("Output Channel"));
    lockLevelLabel->setText(tr("Lock Level"));
    phaseLabel->setText(tr("Phase"));
    tavrelLabel->setText(QString());
    auto_tavrel_button->setText(tr("Tavrel"));
    pnToleranceLabel->setText(tr("P/N Tolerance"));
}

} // namespace Ui
