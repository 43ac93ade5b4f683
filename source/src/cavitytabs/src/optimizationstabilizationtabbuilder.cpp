/*
 * Builds the optimisation and stabilisation tab for one laser head and keeps it in step with the
 * device. The constructor creates the full form, deletes the groups and rows the laser model
 * lacks, sets the head-dependent names and only then binds the remaining widgets. The two
 * optimisation groups each have their own status parameter, LED and blink timer, and the shared
 * slots find the right group from the signal's sender. Progress parameters drive their bars
 * directly. Status and progress parameters are subscribed when the tab is shown and unsubscribed
 * when it is hidden.
 */
#include "CavityTabs/optimizationstabilizationtabbuilder.h"

#include "CavityTabs/cavitylockitems.h"
#include "optimizationstabilization.h"
#include "unitswitching.h"

#include <DeviceControlBuilder/bindconnectionspecsexcept.h>
#include <MelixMain/logmessage.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixgroupbox.h>
#include <MelixWidgets/melixlabel.h>
#include <MelixWidgets/melixled.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/melixtristateled.h>
#include <MelixWidgets/pushlabel.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// Half a blink cycle: the LED flips every 500 ms, so one on and off takes a second.
constexpr int blinkIntervalMs = 500;
constexpr uint monitoringIntervalMs = 100;

// Lookups made while the tab is built go through this failing variant; abortOptimization uses the
// one whose result it tests for null.
melix::AbstractSystem *deviceSystem()
{
    return melix::ResourcePool::instance()->systemOrFail(0);
}

melix::NexalIntParameter *intParameterOrFail(const QString &name)
{
    return melix::findNexalObjectOrFail<melix::NexalIntParameter>(deviceSystem(), name);
}

// Takes a row out of a grid: its widgets, and its row layout with whatever
// it still holds, are deleted.
void removeRow(QGridLayout *grid, std::initializer_list<QWidget *> widgets, QLayout *rowLayout = nullptr)
{
    for (QWidget *widget : widgets) {
        // A null entry is skipped, so a row can be removed even when one of its widgets is already
        // gone.
        if (!widget)
            continue;
        grid->removeWidget(widget);
        // The pointers arrive by value, so the caller's form members still hold the old addresses
        // afterwards and have to be set to null there.
        delete widget;
    }
    if (rowLayout) {
        // removeItem only detaches the row layout from the grid; its content and the layout itself
        // are deleted below.
        grid->removeItem(rowLayout);
        // Taking item 0 moves the others up, so index 0 is asked again until it yields null.
        while (QLayoutItem *item = rowLayout->takeAt(0)) {
            // Deleting a layout item does not delete its widget, so the widget goes first, while
            // the item can still name it. For a spacer widget() is null and the delete does
            // nothing.
            delete item->widget();
            delete item;
        }
        delete rowLayout;
    }
}

// Gives the steady colour for a status: 0 is yellow, 2 green, 3 red, and a value such as 5 falls
// through to grey. Status 1 does not get here, because _optimizationStatusValueChanged handles it
// by blinking.
MelixLED::LedStyles styleOfStatus(int status)
{
    switch (status) {
    case 0:
        return MelixLED::YellowOn;
    case 2:
        return MelixLED::GreenOn;
    case 3:
        return MelixLED::RedOn;
    default:
        return MelixLED::Grey;
    }
}

} // namespace

// Puts the head's branch into the pattern: ":%1:power-optimization:abort" becomes
// ":amp:power-optimization:abort" with OptionTa and ":dl:power-optimization:abort" without. The
// result is still relative to the head, so a caller that looks a parameter up directly must put
// laserModel.prefix() in front.
QString qorParameterName(const LaserModel &model, const QString &pattern)
{
    return pattern.arg(model.hasFeature(LaserModel::OptionTa) ? QStringLiteral("amp") : QStringLiteral("dl"));
}

// The channel number depends on the head: 84 with SHG, 62 without.
ChannelEntry ampPowerInputEntry(const LaserModel &model)
{
    return ChannelEntry(QStringLiteral("Amp. Power"), model.hasFeature(LaserModel::OptionShg) ? 84 : 62,
                        QStringLiteral("mA"));
}

// The order of steps matters: setupUi fills the form's pointers, the build methods prune and name
// the widgets, and the binding runs last so that it meets only surviving widgets with their final
// names.
OptimizationStabilizationTabBuilder::OptimizationStabilizationTabBuilder(const LaserModel &model, QWidget *parent)
    : TabBuilderBase(parent)
    , laserModel(model)
    , m_form(std::make_unique<Ui::OptimizationStabilization>())
{
    Ui::OptimizationStabilization &ui = *m_form;
    ui.setupUi(this);
    // Nulls only the reference it is given. The form's members have derived pointer types, which
    // cannot bind to a QWidget pointer reference, so callers pass a local copy and reset the
    // member themselves.
    auto removeGroup = [&ui](QWidget *&group) {
        ui._MainVerticalLayout->removeWidget(group);
        delete group;
        group = nullptr;
    };

    // Both run before buildStabilization, which may still change rows of the NLO group and relies
    // on removed parts being null by then.
    buildAmplifierModuleGroup();
    buildNloGroup();

    const bool internalDpssView = laserModel.hasCapability(LaserModel::CapabilityDpssInternalView);
    const QString number = QString::number(laserModel.number());
    // The lock state LED gets its two parameter names from createLockStateLed, so the general
    // binding at the end has to leave it out.
    QObject *excludedLed = nullptr;
    // Exactly one of the two stabilisation groups survives: the UV group with the internal DPSS
    // view, the general one otherwise. buildStabilization uses the general group without testing
    // it for null, so it may run only in the branch that keeps that group.
    if (internalDpssView) {
        melix::setStyleSheetRole(ui._Uv266PowerStabilizationGroupBox, melix::StyleSheetRole::GroupBoxNoTopPadding);
        bindToggledToVisible(ui._Uv266PowerStabilizationPidExtenderPushLabel,
                             ui._Uv266PowerStabilizationPidExtenderWidget);
        MelixTristateLED *led = createLockStateLed(
            QStringLiteral("VirtualBool.Laser%1PowerStabilizationUv266LockEnabledAndNotLocked").arg(number),
            QStringLiteral("VirtualBool.Laser%1PowerStabilizationUv266LockEnabledAndLocked").arg(number));
        ui._Uv266PowerStabilizationEnableButton->setLed(led);
        excludedLed = led;
        QWidget *stabilization = ui._PowerStabilizationGroupBox;
        removeGroup(stabilization);
        ui._PowerStabilizationGroupBox = nullptr;
    } else {
        QWidget *uv = ui._Uv266PowerStabilizationGroupBox;
        removeGroup(uv);
        ui._Uv266PowerStabilizationGroupBox = nullptr;
        buildStabilization();
        // The LED comes into being inside buildStabilization, so it can be looked up on the button
        // only after that call.
        excludedLed = ui._PowerStabilizationEnableButton->findChild<MelixTristateLED *>();
    }

    if (laserModel.hasFeature(LaserModel::OptionWyn)) {
        // The parameter is looked up only with the Wyn option; otherwise the member stays null and
        // subscribedParameters leaves it out.
        wynProgressParameter =
            intParameterOrFail(QStringLiteral("laser%1:wyn:optimization:progress").arg(laserModel.number()));
        connect(wynProgressParameter.data(), qOverload<int>(&melix::NexalIntParameter::valueChanged),
                ui._WynOptimizationProgressBar, &QProgressBar::setValue);
    } else {
        QWidget *wyn = ui._WynOptimizationGroupBox;
        removeGroup(wyn);
        ui._WynOptimizationGroupBox = nullptr;
    }

    // The shifters need both SHG and the internal DPSS view; if either is missing the group goes.
    if (!(laserModel.hasFeature(LaserModel::OptionShg) && internalDpssView)) {
        QWidget *shifters = ui._ShiftersGroupBox;
        removeGroup(shifters);
        ui._ShiftersGroupBox = nullptr;
    }

    QList<QObject *> excluded;
    if (excludedLed)
        excluded << excludedLed;
    // Has to come after every setProperty call and every removal above, since the names set there
    // are relative and get the head's prefix here.
    bindConnectionSpecsExcept(this, laserModel.prefix(), excluded);
}

// Defined in this file, where the form class is complete, because std::unique_ptr needs the
// complete type to delete it.
OptimizationStabilizationTabBuilder::~OptimizationStabilizationTabBuilder()
{
    m_qor.blinkTimer.stop();
    m_nlo.blinkTimer.stop();
}

// Connects one group's status parameter to its LED and its progress parameter to its bar. Both
// names must be complete, prefix included, because they are looked up at once. It is not called
// for a group removed from the form, whose parameters and LED therefore stay null, and the other
// methods use that to skip the group.
void OptimizationStabilizationTabBuilder::setUpOptimizationGroup(OptimizationGroup &group, const QString &statusName,
                                                                 const QString &progressName, QLayout *statusRow,
                                                                 QWidget *progressBar)
{
    auto *system = qobject_cast<melix::NexalSystem *>(deviceSystem());
    group.statusParameter = intParameterOrFail(statusName);
    // Both groups share this slot, which identifies its group by sender(); calling it through a
    // lambda or another object would break that.
    connect(group.statusParameter.data(), qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
            &OptimizationStabilizationTabBuilder::_optimizationStatusValueChanged);
    connect(&group.blinkTimer, &QTimer::timeout, this,
            &OptimizationStabilizationTabBuilder::_statusLedBlinkTimerFinished, Qt::UniqueConnection);

    auto *led = new MelixLED();
    // The LED is created without a parent; adding it to the row hands it to the widget that owns
    // the layout.
    statusRow->addWidget(led);
    led->setLedStyle(MelixLED::Grey);
    bindConnectedToEnabled(led, system);
    group.statusLed = led;
    // This runs once for each group that is set up, but the unique connection makes a disconnect
    // call the slot a single time. The slot goes through both groups itself.
    if (melix::AbstractSystem *abstract = deviceSystem())
        connect(abstract, &melix::AbstractSystem::disconnected, this,
                &OptimizationStabilizationTabBuilder::_nexalSystemDisconnected, Qt::UniqueConnection);

    group.progressParameter = intParameterOrFail(progressName);
    // The cast is unchecked, so the caller must pass a real QProgressBar.
    auto *bar = static_cast<QProgressBar *>(progressBar);
    // Parameter values go to setValue unscaled, so they count as percent; QProgressBar ignores a
    // value outside this range.
    bar->setRange(0, 100);
    bar->setValue(0);
    connect(group.progressParameter.data(), qOverload<int>(&melix::NexalIntParameter::valueChanged), bar,
            &QProgressBar::setValue);
}

// Prunes the group to the stages the head has. With amp and fiber but no probe, the probe row is
// deleted, the advanced check box stays because both its stages exist, and the start-all button
// stays because 0 + 1 + 1 reaches two.
void OptimizationStabilizationTabBuilder::buildAmplifierModuleGroup()
{
    Ui::OptimizationStabilization &ui = *m_form;
    const bool probe = laserModel.hasFeature(LaserModel::OptionOptProbe);
    const bool amp = laserModel.hasFeature(LaserModel::OptionOptAmp);
    const bool fiber = laserModel.hasFeature(LaserModel::OptionOptFiber);
    // With no stage at all the whole group goes and m_qor is never set up.
    if (!probe && !amp && !fiber) {
        ui._MainVerticalLayout->removeWidget(ui._QOR_PowerOptimizationGroupBox);
        delete ui._QOR_PowerOptimizationGroupBox;
        ui._QOR_PowerOptimizationGroupBox = nullptr;
        return;
    }
    auto name = [&](const char *pattern) { return qorParameterName(laserModel, QString::fromLatin1(pattern)); };
    const QString prefix = laserModel.prefix();

    connect(ui._QOR_AbortOptimizationPushButton, &QPushButton::clicked, this,
            &OptimizationStabilizationTabBuilder::_qorAbortOptimizationClicked);
    bindConnectedToEnabled(ui._QOR_AbortOptimizationPushButton, qobject_cast<melix::NexalSystem *>(deviceSystem()));
    // These two names are looked up right away and so carry the prefix, while the ParameterName
    // and CommandName properties below stay relative until the final binding.
    setUpOptimizationGroup(m_qor, prefix + name(":%1:power-optimization:status"),
                           prefix + name(":%1:power-optimization:progress"), ui._QOR_StatusHorizontalLayout,
                           ui._QOR_PowerOptimizationProgressBar);
    ui._QOR_StatusLabel->setProperty("ParameterName", name(":%1:power-optimization:status-string"));

    // One entry per stage, so that naming and removal follow the same path for all three.
    struct Stage
    {
        bool present;
        MelixCommandButton *button;
        MelixBoxLabel *value;
        QHBoxLayout *row;
        const char *command;
        const char *power;
    };
    const Stage stages[] = {
        {probe, ui._QOR_ProbePowerOptimizationCommandButton, ui._QOR_ProbePowerOptimizationBoxLabel,
         ui._QOR_ProbePowerOptimizationHorizontalLayout, ":%1:power-optimization:start-optimization-seed-probe",
         ":%1:power-optimization:stage1:input:value-calibrated"},
        {amp, ui._QOR_AmpPowerOptimizationCommandButton, ui._QOR_AmpPowerOptimizationBoxLabel,
         ui._QOR_AmpPowerOptimizationHorizontalLayout, ":%1:power-optimization:start-optimization-amp",
         ":%1:power-optimization:stage2:input:value-calibrated"},
        {fiber, ui._QOR_FiberPowerOptimizationCommandButton, ui._QOR_FiberPowerOptimizationBoxLabel,
         ui._QOR_FiberPowerOptimizationHorizontalLayout, ":%1:power-optimization:start-optimization-fiber",
         ":%1:power-optimization:stage3:input:value-calibrated"}};
    for (const Stage &stage : stages) {
        if (stage.present) {
            stage.button->setProperty("CommandName", name(stage.command));
            stage.value->setProperty("ParameterName", name(stage.power));
        } else {
            // The value label is not listed because it sits in the row layout and is deleted with
            // it.
            removeRow(ui.gridLayout_21, {stage.button}, stage.row);
        }
    }
    // The table holds copies of the pointers, so the form's own members still have to be reset
    // after a removal.
    if (!probe) {
        ui._QOR_ProbePowerOptimizationCommandButton = nullptr;
        ui._QOR_ProbePowerOptimizationBoxLabel = nullptr;
        ui._QOR_ProbePowerOptimizationHorizontalLayout = nullptr;
    }
    if (!amp) {
        ui._QOR_AmpPowerOptimizationCommandButton = nullptr;
        ui._QOR_AmpPowerOptimizationBoxLabel = nullptr;
        ui._QOR_AmpPowerOptimizationHorizontalLayout = nullptr;
    }
    if (!fiber) {
        ui._QOR_FiberPowerOptimizationCommandButton = nullptr;
        ui._QOR_FiberPowerOptimizationBoxLabel = nullptr;
        ui._QOR_FiberPowerOptimizationHorizontalLayout = nullptr;
    }

    if (fiber && amp) {
        ui._QOR_AdvancedOptimizationCheckBox->setProperty("ParameterName", name(":%1:power-optimization:fiber-advanced"));
    } else {
        removeRow(ui.gridLayout_21, {ui._QOR_AdvancedOptimizationCheckBox});
        ui._QOR_AdvancedOptimizationCheckBox = nullptr;
    }
    // Probe and fiber together count 2 and keep the button; a single stage counts 1, where
    // starting all would equal starting that one.
    if (int(probe) + int(amp) + int(fiber) >= 2) {
        ui._QOR_OptimizeAllCommandButton->setProperty("CommandName", name(":%1:power-optimization:start-optimization-all"));
    } else {
        removeRow(ui.gridLayout_21, {ui._QOR_OptimizeAllCommandButton});
        ui._QOR_OptimizeAllCommandButton = nullptr;
    }
}

// Removes the rows of missing stages but never the SHG row, and sets no widget names itself.
void OptimizationStabilizationTabBuilder::buildNloGroup()
{
    Ui::OptimizationStabilization &ui = *m_form;
    // After this return the group box member is null, which buildStabilization tests before it
    // touches rows of this group.
    if (!laserModel.hasFeature(LaserModel::OptionServo)) {
        ui._MainVerticalLayout->removeWidget(ui._PowerOptimizationGroupBox);
        delete ui._PowerOptimizationGroupBox;
        ui._PowerOptimizationGroupBox = nullptr;
        return;
    }
    connect(ui._AbortOptimizationPushButton, &QPushButton::clicked, this,
            &OptimizationStabilizationTabBuilder::_nloAbortOptimizationClicked);
    bindConnectedToEnabled(ui._AbortOptimizationPushButton, qobject_cast<melix::NexalSystem *>(deviceSystem()));
    const uint number = laserModel.number();
    // For laser 2 the first name is laser2:nlo:power-optimization:status.
    setUpOptimizationGroup(m_nlo, QStringLiteral("laser%1:nlo:power-optimization:status").arg(number),
                           QStringLiteral("laser%1:nlo:power-optimization:progress").arg(number),
                           ui._StatusHorizontalLayout, ui._PowerOptimizationProgressBar);

    const bool amplifier = laserModel.hasAmplifier();
    const bool fhg = laserModel.hasFeature(LaserModel::OptionFhg);
    const bool fiber = laserModel.hasFeature(LaserModel::OptionFiber);
    // The advanced check box is tied to the amplifier stage, so it goes together with that row.
    if (!amplifier) {
        removeRow(ui.gridLayout_20, {ui._TaPowerOptimizationCommandButton, ui._ShgAdvancedOptimizationCheckBox},
                  ui._TaPowerOptimizationHorizontalLayout);
        ui._TaPowerOptimizationCommandButton = nullptr;
        ui._ShgAdvancedOptimizationCheckBox = nullptr;
        ui._TaPowerOptimizationHorizontalLayout = nullptr;
        ui._TaPowerOptimizationBoxLabel = nullptr;
    }
    if (!fhg) {
        removeRow(ui.gridLayout_20, {ui._FhgPowerOptimizationCommandButton}, ui._FhgPowerOptimizationHorizontalLayout);
        ui._FhgPowerOptimizationCommandButton = nullptr;
        ui._FhgPowerOptimizationHorizontalLayout = nullptr;
        ui._FhgPowerOptimizationBoxLabel = nullptr;
    }
    if (!fiber) {
        removeRow(ui.gridLayout_20, {ui._FiberPowerOptimizationCommandButton}, ui._FiberPowerOptimizationHBoxLayout);
        ui._FiberPowerOptimizationCommandButton = nullptr;
        ui._FiberPowerOptimizationHBoxLayout = nullptr;
        ui._FiberPowerOptimizationBoxLabel = nullptr;
    }
    // The SHG row always remains, so a single further stage already makes two and keeps the
    // button.
    if (!fiber && !amplifier && !fhg) {
        removeRow(ui.gridLayout_20, {ui._OptimizeAllCommandButton});
        ui._OptimizeAllCommandButton = nullptr;
    }
}

// Fills the signal lists for this head and wires the enable button, the external power controls
// and the gain units. It must follow buildNloGroup, whose amplifier row it may change, and precede
// the final binding, which needs the names set here.
void OptimizationStabilizationTabBuilder::buildStabilization()
{
    Ui::OptimizationStabilization &ui = *m_form;
    melix::setStyleSheetRole(ui._PowerStabilizationGroupBox, melix::StyleSheetRole::GroupBoxNoTopPadding);
    melix::setStyleSheetRole(ui._LockDetectionGroupBox, melix::StyleSheetRole::GroupBoxNoTopPadding);
    bindToggledToVisible(ui._PowerStabilizationPidExtenderPushLabel, ui._PowerStabilizationPidExtenderWidget);

    const QString number = QString::number(laserModel.number());
    ui._PowerStabilizationEnableButton->setLed(
        createLockStateLed(QStringLiteral("VirtualBool.Laser%1PowerStabilizationLockEnabledAndNotLocked").arg(number),
                QStringLiteral("VirtualBool.Laser%1PowerStabilizationLockEnabledAndLocked").arg(number)));
    if (!laserModel.hasFeature(LaserModel::OptionWyn))
        ui._WynFeedForwardControlsWidget->hide();

    // While the stabilisation shows as enabled, neither signal can change.
    connect(ui._PowerStabilizationEnableButton, &MelixToggleButton::valueShownChanged,
            ui._PowerStabilizationInputSignalComboBox, &QWidget::setDisabled);
    connect(ui._PowerStabilizationEnableButton, &MelixToggleButton::valueShownChanged,
            ui._PowerStabilizationOutputSignalComboBox, &QWidget::setDisabled);

    MelixComboBox *inputs = ui._PowerStabilizationInputSignalComboBox;
    MelixComboBox *outputs = ui._PowerStabilizationOutputSignalComboBox;
    // Each output goes both into the combo box and into the list for the unit switcher. Adding one
    // only to the combo box would leave the switcher without its unit.
    auto addOutput = [&](const ChannelEntry &entry) {
        outputs->addItem(entry.name, entry.value);
        m_stabilizationOutputChannels << entry;
    };
    auto addInput = [&](const QString &text, int id) { inputs->addItem(text, id); };
    const bool amplifier = laserModel.hasAmplifier();
    const bool shg = laserModel.hasFeature(LaserModel::OptionShg);
    if (laserModel.hasMasterLaser())
        addOutput(ChannelEntry(QStringLiteral("CC Current"), 51, QStringLiteral("mA")));
    // On a head with an amplifier the Wyn power is not offered; the amplifier power takes its
    // place.
    if (laserModel.hasFeature(LaserModel::OptionWyn) && !amplifier)
        addInput(QStringLiteral("WYN Power"), 70);
    if (amplifier) {
        const ChannelEntry ampPower = ampPowerInputEntry(laserModel);
        addInput(ampPower.name, ampPower.value.toInt());
        addOutput(ChannelEntry(QStringLiteral("Amp. Current"), 63, QStringLiteral("mA")));
    }
    // A head with SHG and FHG but no amplifier or fiber gets SHG Power (83), SHG Input Power (87)
    // and FHG Power (113), followed by External Power (55).
    if (shg) {
        addInput(QStringLiteral("SHG Power"), 83);
        if (!amplifier)
            addInput(QStringLiteral("SHG Input Power"), 87);
        if (laserModel.hasFeature(LaserModel::OptionFhg))
            addInput(QStringLiteral("FHG Power"), 113);
        if (laserModel.hasFeature(LaserModel::OptionFiber))
            addInput(QStringLiteral("Fiber Power"), 86);
    }

    // With SHG and a fiber amplifier the amplifier row shows the fiber
    // amplifier's own power and has no "Advanced" choice.
    if (shg && laserModel.hasFeature(LaserModel::OptionFa) && ui._PowerOptimizationGroupBox) {
        // The check box and the label are already null when buildNloGroup found no amplifier.
        if (ui._ShgAdvancedOptimizationCheckBox) {
            removeRow(ui.gridLayout_20, {ui._ShgAdvancedOptimizationCheckBox});
            ui._ShgAdvancedOptimizationCheckBox = nullptr;
        }
        if (ui._TaPowerOptimizationBoxLabel)
            ui._TaPowerOptimizationBoxLabel->setProperty("ParameterName", QStringLiteral(":fiber-amp:pd:fiber-amp:power"));
    }

    // Offered on every head. The value 55 is what the input signal slot compares against to show
    // the external power controls, so both places must change together.
    addInput(QStringLiteral("External Power"), 55);
    MelixComboBox *external = ui._PowerStabilizationExtPwrChannelComboBox;
    external->addItem(QStringLiteral("Fine 1"), 0);
    external->addItem(QStringLiteral("Fine 2"), 1);
    external->addItem(QStringLiteral("Fast 3"), 2);
    external->addItem(QStringLiteral("Fast 4"), 4);
    addOutput(ChannelEntry(QStringLiteral("Out A"), 20, QStringLiteral("V")));
    addOutput(ChannelEntry(QStringLiteral("Out B"), 21, QStringLiteral("V")));
    if (laserModel.hasFeature(LaserModel::OptionEom))
        addOutput(ChannelEntry(QStringLiteral("EOM Voltage Slow"), 58, QStringLiteral("V")));

    // Connected once the lists are filled: filling selects the first item,
    // which is no value of the controller, and the external photodiode rows
    // stay until the first input value arrives.
    connect(ui._PowerStabilizationInputSignalComboBox, &MelixComboBox::valueShownChanged, this,
            &OptimizationStabilizationTabBuilder::_PowerStabilizationInputSignalComboBoxValueShownChanged);

    // Needs the complete output list, so it stays after the last addOutput. The combo box property
    // still holds the relative name at this point, hence the prefix.
    cavitytabs::createUnitSwitcher(this, laserModel.prefix() + outputs->property("ParameterName").toString(),
                                   m_stabilizationOutputChannels,
                                   {{ui.melixDoubleSpinboxPid1GainP, QStringLiteral("/V")},
                                    {ui.melixDoubleSpinboxPid1GainI, QStringLiteral("/V/ms")},
                                    {ui.melixDoubleSpinboxPid1GainD, QStringLiteral("/V*µs")}});
}

// Compares the sender with the status parameter and blink timer of both groups and returns null if
// none matches. It is meaningful only inside a slot called by a signal of one of these objects.
// Progress parameters are not compared, because they go straight to their bars.
OptimizationStabilizationTabBuilder::OptimizationGroup *OptimizationStabilizationTabBuilder::groupOfSender()
{
    QObject *source = sender();
    for (OptimizationGroup *group : {&m_qor, &m_nlo}) {
        if (source == group->statusParameter.data() || source == &group->blinkTimer)
            return group;
    }
    return nullptr;
}

// Status 1 makes the LED blink; any other value ends the blinking and sets a steady colour.
void OptimizationStabilizationTabBuilder::_optimizationStatusValueChanged(int status)
{
    OptimizationGroup *group = groupOfSender();
    if (!group || !group->statusLed)
        return;
    if (status == 1) {
        // The first step is shown at once, as the timer would otherwise leave the old colour for
        // another 500 ms. Starting a timer that already runs restarts its interval.
        blinkStep(*group);
        group->blinkTimer.start(blinkIntervalMs);
        return;
    }
    // The timer has to stop, or its next timeout would paint the blinking green over the steady
    // colour.
    group->blinkTimer.stop();
    group->statusLed->setLedStyle(styleOfStatus(status));
}

void OptimizationStabilizationTabBuilder::_statusLedBlinkTimerFinished()
{
    if (OptimizationGroup *group = groupOfSender())
        blinkStep(*group);
}

// Shows the current phase and then flips it, so successive calls alternate between GreenOn and
// GreenOff. The phase is not reset when blinking stops, so the next blinking starts with whichever
// phase is due.
void OptimizationStabilizationTabBuilder::blinkStep(OptimizationGroup &group)
{
    if (group.statusLed)
        group.statusLed->setLedStyle(group.blinkPhase ? MelixLED::GreenOn : MelixLED::GreenOff);
    group.blinkPhase = !group.blinkPhase;
}

// Handles both groups, since a disconnect concerns the one system they share. The timer must stop
// as well, or a group that was blinking would turn from grey back to green.
void OptimizationStabilizationTabBuilder::_nexalSystemDisconnected()
{
    for (OptimizationGroup *group : {&m_qor, &m_nlo}) {
        if (!group->statusLed)
            continue;
        group->blinkTimer.stop();
        group->statusLed->setLedStyle(MelixLED::Grey);
    }
}

// Looks the parameter up on each click instead of keeping a pointer, and expects the complete
// name. A missing pool, system or parameter, or one of another type, ends in the same logged
// error.
void OptimizationStabilizationTabBuilder::abortOptimization(const QString &name, const QString &missingText)
{
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    // Null is carried through each step, so the single test of abort below covers every way the
    // lookup can fail.
    melix::AbstractSystem *system = pool ? pool->system(0) : nullptr;
    auto *abort = system ? qobject_cast<melix::NexalBoolParameter *>(
                               system->findNexalObject(name, &melix::NexalBoolParameter::staticMetaObject))
                         : nullptr;
    if (!abort) {
        melix::LogMessage(melix::LogMessage::Error).setText(missingText).publish();
        return;
    }
    abort->setValue(true);
}

// The relative name gets the head's prefix here because abortOptimization looks it up directly,
// not through the widget binding.
void OptimizationStabilizationTabBuilder::_qorAbortOptimizationClicked()
{
    abortOptimization(laserModel.prefix() + qorParameterName(laserModel, QStringLiteral(":%1:power-optimization:abort")),
                      QStringLiteral("QOR Power Optimization 'abort' param not found\n"));
}

void OptimizationStabilizationTabBuilder::_nloAbortOptimizationClicked()
{
    abortOptimization(QStringLiteral("laser%1:nlo:power-optimization:abort").arg(laserModel.number()),
                      QStringLiteral("Power Optimization abort param not found\n"));
}

// Shows the controls for 55 and hides them for any other value. A value that does not convert to a
// number becomes 0 and hides them too.
void OptimizationStabilizationTabBuilder::_PowerStabilizationInputSignalComboBoxValueShownChanged(QVariant value)
{
    if (m_form->_PowerStabilizationExtPwrControlsWidget)
        m_form->_PowerStabilizationExtPwrControlsWidget->setVisible(value.toInt() == 55);
}

// Collects up to five parameters, leaving out null ones, which belong to groups or options the
// head lacks or to objects already destroyed. showEvent and hideEvent both use this list, so a new
// monitored parameter has to be added only here.
QList<melix::NexalIntParameter *> OptimizationStabilizationTabBuilder::subscribedParameters() const
{
    QList<melix::NexalIntParameter *> parameters;
    for (const QPointer<melix::NexalIntParameter> &parameter :
         {m_qor.statusParameter, m_qor.progressParameter, m_nlo.statusParameter, m_nlo.progressParameter,
          wynProgressParameter}) {
        if (parameter)
            parameters << parameter.data();
    }
    return parameters;
}

void OptimizationStabilizationTabBuilder::showEvent(QShowEvent *event)
{
    // Subscribing on show limits the 100 ms updates to the time the tab is visible.
    for (melix::NexalIntParameter *parameter : subscribedParameters())
        parameter->subscribe(this, nullptr, monitoringIntervalMs, 0.0);
    TabBuilderBase::showEvent(event);
}

void OptimizationStabilizationTabBuilder::hideEvent(QHideEvent *event)
{
    // Passes the same receiver and null second argument as the subscription in showEvent, so the
    // two calls stay a matching pair.
    for (melix::NexalIntParameter *parameter : subscribedParameters())
        parameter->unsubscribe(this, nullptr);
    QWidget::hideEvent(event);
}
