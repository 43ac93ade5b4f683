/*
 * Builds the group boxes of an SMC control column out of labelled rows of fields. A field is tied
 * to its value by name alone: its path is stored in a "ParameterName" property, or in
 * "CommandName" for a command button, and no signal is connected here. Each group function starts
 * with createGroupFrame(), adds its rows and ends with holdingContent(). That last call has to
 * follow the rows, because it sizes the group by its content. The paths begin with a colon and
 * carry no laser number.
 */
#include "Smc/smccontrolgroups.h"

#include <MelixMain/layoututils.h>
#include <MelixMain/stylesheet.h>
#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixspinbox.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A label of at least 140 beside a field of up to 140 already takes up the 280 of the group,
// before any margins. holdingContent() raises the limit where that is too tight.
const int groupMaximumWidth = 280;
const int labelMinimumWidth = 140;
const int fieldMaximumWidth = 140;
const int pidFieldWidth = 140;

// Qt accepts any text as a property name, so a misspelt one would compile and be stored without
// effect. Sharing these constants keeps the names the same for all widgets.
const char parameterNameProperty[] = "ParameterName";
const char commandNameProperty[] = "CommandName";

// Pushes the widget that follows to the right edge.
QSpacerItem *rightAligningSpacer()
{
    return new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Hands back two things: the group as the result and its layout through the pointer argument. The
// layout is already installed on the group, which owns it. The maximum width set here holds until
// holdingContent() replaces it.
QGroupBox *createGroupFrame(QWidget *parent, const QString &title, QVBoxLayout **layout)
{
    auto *group = new QGroupBox(title, parent);
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    group->setMaximumWidth(groupMaximumWidth);
    *layout = new QVBoxLayout(group);
    return group;
}

// The group's maximum width, or more where its content (a row of fields, or
// the title beside its top row) needs more at the program's font.
QGroupBox *holdingContent(QGroupBox *group)
{
    // The limit can grow but does not fall below the usual one: content that needs 310 gives 310,
    // content that needs 200 leaves it at 280.
    group->setMaximumWidth(
        std::max(groupMaximumWidth, melix::groupBoxWidthHoldingContent(group, 0)));
    return group;
}

QLabel *rowLabel(QWidget *group, const QString &text)
{
    auto *label = new QLabel(text, group);
    // Groups have separate grids that do not align with each other. The shared minimum makes their
    // fields start at about the same place.
    label->setMinimumWidth(labelMinimumWidth);
    return label;
}

MelixLedToggleButton *createLedToggleButton(QWidget *parent, const QString &text,
                                            const QString &path)
{
    auto *button = new MelixLedToggleButton(parent);
    button->setText(text);
    // The button and its LED get the same path, so both follow one value.
    button->setProperty(parameterNameProperty, path);
    button->setAutoCreateLed(true);
    button->setAutoLedParameterName(path);
    return button;
}

// The text stays empty when the box sits in a grid row, where a label in the first column names
// it.
MelixCheckBox *createCheckBox(QWidget *parent, const QString &path, const QString &text = QString())
{
    auto *box = new MelixCheckBox(parent);
    box->setText(text);
    box->setProperty(parameterNameProperty, path);
    return box;
}

MelixCommandButton *createCommandButton(QWidget *parent, const QString &text, const QString &path)
{
    auto *button = new MelixCommandButton(parent);
    button->setText(text);
    button->setProperty(commandNameProperty, path);
    // A fixed size keeps neighbouring buttons alike, however long their translated texts are.
    button->setFixedSize(80, 40);
    return button;
}

} // namespace

// The caller picks the row. QGridLayout moves nothing aside, so using a number twice puts two rows
// on top of each other.
void addCheckBoxRow(QWidget *group, QGridLayout *layout, int row, const QString &label,
                    const QString &path)
{
    layout->addWidget(rowLabel(group, label), row, 0);
    layout->addWidget(createCheckBox(group, path), row, 1);
}

void addSpinBoxRow(QWidget *group, QGridLayout *layout, int row, const QString &label,
                   const QString &path)
{
    layout->addWidget(rowLabel(group, label), row, 0);
    auto *box = new MelixSpinBox(group);
    // Only the upper limit is set, so the field may still shrink in a narrow group.
    box->setMaximumWidth(fieldMaximumWidth);
    box->setProperty(parameterNameProperty, path);
    layout->addWidget(box, row, 1);
}

// Makes the field alone: spec.label is not used, and the caller places a label where it wants one.
// The width is a parameter because the PID group uses its own constant.
MelixDoubleSpinBox *createDoubleSpinBox(QWidget *parent, const SmcSpinBoxRow &spec,
                                        int maximumWidth)
{
    auto *box = new MelixDoubleSpinBox(parent, false, spec.decimals);
    box->setProperty(parameterNameProperty, spec.parameterName);
    box->setSuffix(spec.suffix);
    box->setReadOnlyBehaviour(spec.readOnly);
    box->setMaximumWidth(maximumWidth);
    return box;
}

void addDoubleSpinBoxRow(QWidget *group, QGridLayout *layout, int row, const SmcSpinBoxRow &spec)
{
    layout->addWidget(rowLabel(group, spec.label), row, 0);
    layout->addWidget(createDoubleSpinBox(group, spec, fieldMaximumWidth), row, 1);
}

// Returns the first free row, so that a caller can carry on below. Three specs from row 3 fill
// rows 3, 4 and 5 and return 6; an empty list returns firstRow.
int addDoubleSpinBoxRows(QWidget *group, QGridLayout *layout, const QList<SmcSpinBoxRow> &rows,
                         int firstRow)
{
    int row = firstRow;
    for (const SmcSpinBoxRow &spec : rows)
        addDoubleSpinBoxRow(group, layout, row++, spec);
    return row;
}

QGroupBox *createSmcControlGroup(QWidget *parent)
{
    // Filled in by createGroupFrame(), and not null from there on.
    QVBoxLayout *layout = nullptr;
    QGroupBox *group = createGroupFrame(parent, QObject::tr("SMC Control"), &layout);
    melix::setStyleSheetRole(group, melix::StyleSheetRole::GroupBoxNoTopPadding);

    auto *enabledRow = new QHBoxLayout;
    enabledRow->addItem(rightAligningSpacer());
    enabledRow->addWidget(
        createLedToggleButton(group, QObject::tr("Enabled"), QStringLiteral(":dl:smc:enabled")));
    layout->addLayout(enabledRow);

    // Each control has a row layout of its own, because a spacer pushes only what shares its row.
    auto *discoverRow = new QHBoxLayout;
    discoverRow->addItem(rightAligningSpacer());
    discoverRow->addWidget(
        createCheckBox(group, QStringLiteral(":dl:smc:discover"), QObject::tr("Discover")));
    layout->addLayout(discoverRow);
    return holdingContent(group);
}

QGroupBox *createSmcConfigGroup(QWidget *parent)
{
    QVBoxLayout *layout = nullptr;
    QGroupBox *group = createGroupFrame(parent, QObject::tr("SMC Config"), &layout);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    // Common start of the paths in this group. With "slope-compare" it makes
    // ":dl:smc:config:smc:slope-compare".
    const QString config = QStringLiteral(":dl:smc:config:smc:");
    addCheckBoxRow(group, grid, 0, QObject::tr("Positive Slope"),
                   config + QStringLiteral("positive-smc-slope"));
    addCheckBoxRow(group, grid, 1, QObject::tr("Slope Compare"),
                   config + QStringLiteral("slope-compare"));
    // The braces fill an SmcSpinBoxRow by position: label, path, suffix, read-only flag, decimals.
    // So false, 4 means an editable field with four decimals. The suffix starts with a space to
    // keep the unit off the number.
    addDoubleSpinBoxRow(group, grid, 2,
                        {QObject::tr("Diff. Change Thres."),
                         config + QStringLiteral("diff-change-threshold"), QStringLiteral(" 1/V"),
                         false, 4});
    addSpinBoxRow(group, grid, 3, QObject::tr("Max. Kink Dist."),
                  config + QStringLiteral("max-kink-distance"));
    addDoubleSpinBoxRow(group, grid, 4,
                        {QObject::tr("Plateau width Min."),
                         config + QStringLiteral("plateau-width-min"), QStringLiteral(" V"), false, 2});
    addSpinBoxRow(group, grid, 5, QObject::tr("Moving Avg. Dist."),
                  config + QStringLiteral("moving-average-distance"));
    return holdingContent(group);
}

QGroupBox *createPositionControlGroup(QWidget *parent)
{
    QVBoxLayout *layout = nullptr;
    QGroupBox *group = createGroupFrame(parent, QObject::tr("Position Control"), &layout);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    // Only the set voltage can be edited. The output voltage and the error pass true and are for
    // display. The returned row is not needed, as nothing follows in this grid.
    addDoubleSpinBoxRows(
        group, grid,
        {{QObject::tr("PC Set Voltage"), QStringLiteral(":dl:pc:voltage-set"), QStringLiteral(" V"),
          false, 6},
         {QObject::tr("PC Output Voltage"), QStringLiteral(":dl:pc:voltage-out"), QStringLiteral(" V"),
          true, 6},
         {QObject::tr("SMC Error"), QStringLiteral(":dl:smc:pd:stokes"), QStringLiteral("  "), true, 4}},
        0);
    return holdingContent(group);
}

QGroupBox *createScanControlGroup(QWidget *parent)
{
    QVBoxLayout *layout = nullptr;
    QGroupBox *group = createGroupFrame(parent, QObject::tr("Scan Control"), &layout);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);

    // This row and the next are built by hand. The status is a text display for which there is no
    // row helper, and the settle time needs a suffix, which addSpinBoxRow() does not set.
    grid->addWidget(new QLabel(QObject::tr("Scan Status"), group), 0, 0);
    auto *status = new MelixBoxLabel(group);
    status->setProperty(parameterNameProperty, QStringLiteral(":dl:smc:sm-state-txt"));
    grid->addWidget(status, 0, 1);

    grid->addWidget(new QLabel(QObject::tr("Settle Time"), group), 1, 0);
    auto *settleTime = new MelixSpinBox(group);
    settleTime->setProperty(parameterNameProperty,
                            QStringLiteral(":dl:smc:scan:emission-settled-time"));
    settleTime->setSuffix(QStringLiteral(" ms"));
    grid->addWidget(settleTime, 1, 1);

    // Rows are numbered by hand: 0 and 1 above, 2 here, and the list below starts at 3 and fills 3
    // to 5. A row put in between means raising the numbers after it.
    addCheckBoxRow(group, grid, 2, QObject::tr("FPI Recording"),
                   QStringLiteral(":dl:smc:scan:fpi-recording"));
    addDoubleSpinBoxRows(group, grid,
                         {{QObject::tr("Scan Start"), QStringLiteral(":dl:smc:scan:begin"),
                           QStringLiteral(" V"), false, 4},
                          {QObject::tr("Scan End"), QStringLiteral(":dl:smc:scan:end"),
                           QStringLiteral(" V"), false, 4},
                          {QObject::tr("Scan Step"), QStringLiteral(":dl:smc:scan:stepsize"),
                           QStringLiteral(" V"), false, 4}},
                         3);

    // The buttons sit below the grid in a layout of their own, so their width does not affect the
    // grid's columns.
    auto *buttons = new QHBoxLayout;
    buttons->addItem(rightAligningSpacer());
    buttons->addWidget(
        createCommandButton(group, QObject::tr("Start"), QStringLiteral(":dl:smc:scan:start")));
    buttons->addWidget(
        createCommandButton(group, QObject::tr("Stop"), QStringLiteral(":dl:smc:scan:stop")));
    layout->addLayout(buttons);
    return holdingContent(group);
}

QGroupBox *createPidControlGroup(QWidget *parent)
{
    QVBoxLayout *layout = nullptr;
    QGroupBox *group = createGroupFrame(parent, QObject::tr("PID Control"), &layout);
    melix::setStyleSheetRole(group, melix::StyleSheetRole::GroupBoxNoTopPadding);

    auto *enabledRow = new QHBoxLayout;
    enabledRow->addItem(rightAligningSpacer());
    MelixLedToggleButton *enabled =
        createLedToggleButton(group, QObject::tr("Enabled"), QStringLiteral(":dl:smc:pid:enabled"));
    // Gives the button the width of the fields below it, so that their edges can line up.
    enabled->setFixedWidth(pidFieldWidth);
    enabledRow->addWidget(enabled);
    layout->addLayout(enabledRow);

    // Column 0 holds the names, column 1 the relaxed values and column 2 the tight ones. Row 0 is
    // the setpoint, row 1 the mode, row 2 the column headings, rows 3 to 6 the gains and row 7 the
    // inversion.
    auto *grid = new QGridLayout;
    layout->addLayout(grid);

    grid->addWidget(new QLabel(QObject::tr("Setpoint"), group), 0, 0);
    MelixDoubleSpinBox *setpoint = createDoubleSpinBox(
        group,
        {QObject::tr("Setpoint"), QStringLiteral(":dl:smc:pid:setpoint"), QStringLiteral(" V"), false, 3},
        pidFieldWidth);
    // The maximum is already pidFieldWidth, so an equal minimum fixes the width at 140.
    setpoint->setMinimumWidth(pidFieldWidth);
    // Spans columns 1 and 2 and keeps to the right, which places the field over the tight column.
    grid->addWidget(setpoint, 0, 1, 1, 2, Qt::AlignRight);

    grid->addWidget(new QLabel(QObject::tr("Mode"), group), 1, 0);
    grid->addWidget(
        createCheckBox(group, QStringLiteral(":dl:smc:pid:auto-gain-mode"), QObject::tr("auto")), 1, 1);
    auto *gainMode = new MelixComboBox(group);
    gainMode->setProperty(parameterNameProperty, QStringLiteral(":dl:smc:pid:gain-mode"));
    // The order sets the indexes, 0 for relaxed and 1 for tight. Swapping the two lines would
    // change which index each name stands for.
    gainMode->addItem(QObject::tr("relaxed lock"));
    gainMode->addItem(QObject::tr("tight lock"));
    grid->addWidget(gainMode, 1, 2);

    grid->addWidget(new QLabel(QObject::tr("relaxed"), group), 2, 1);
    grid->addWidget(new QLabel(QObject::tr("tight"), group), 2, 2);

    // Each entry pairs the end of a path with a label. The list order is the order of the rows on
    // screen.
    const QList<QPair<QString, QString>> gains{
        {QStringLiteral(":all-gain"), QObject::tr("Gain")},
        {QStringLiteral(":p-gain"), QObject::tr("P (V/1)")},
        {QStringLiteral(":i-gain"), QObject::tr("I (V/1/ms)")},
        {QStringLiteral(":d-gain"), QObject::tr("D (V/1*us)")},
    };
    // Starts below the headings in row 2.
    int row = 3;
    for (const auto &gain : gains) {
        grid->addWidget(new QLabel(gain.second, group), row, 0);
        int column = 1;
        // The two paths have to stay in the order of the headings: the column goes back to 1 for
        // each gain, so the first path lands under "relaxed" and the second under "tight". With
        // ":p-gain" the first becomes ":dl:smc:pid:relaxed-lock:p-gain".
        for (const QString &lock : {QStringLiteral(":dl:smc:pid:relaxed-lock"),
                                   QStringLiteral(":dl:smc:pid:tight-lock")}) {
            MelixDoubleSpinBox *box =
                createDoubleSpinBox(group, {gain.second, lock + gain.first, QString(), false, 3},
                                    pidFieldWidth);
            box->setMinimumWidth(pidFieldWidth);
            grid->addWidget(box, row, column++);
        }
        ++row;
    }

    // After the loop, row is one past the last gain, so this line moves down by itself when a gain
    // is added.
    grid->addWidget(new QLabel(QObject::tr("inverted"), group), row, 0);
    grid->addWidget(createCheckBox(group, QStringLiteral(":dl:smc:pid:output-inverted")), row, 1, 1, 2,
                    Qt::AlignRight);
    return holdingContent(group);
}
