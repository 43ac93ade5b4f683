/*
 * Builds the scan and lock tab for one laser and keeps it in step with the device. The constructor
 * creates the form, completes the device names, adds or removes parts according to the features of
 * laser and controller, fills the lists and connects device parameters to the slots below. Lock
 * type and ZORF selection drive the later changes: they decide which rows of the lock settings are
 * visible and what the lock type and error channel lists offer. The lock button follows a separate
 * path, from two flags that the device reports.
 */
#include "CavityTabs/scanandlocktabbuilder.h"

#include "scanlock.h"
#include "unitswitching.h"

#include <DeviceControlBuilder/controllermodel.h>
#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceControlBuilder/laserpathfunctions.h>
#include <DeviceControlBuilder/systemmodelsource.h>
#include <DeviceControlBuilder/widgetvisibilitymanager.h>
#include <LockWizard/tavrelbuttondecorator.h>
#include <MelixMain/layoututils.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/virtualboolfromparamandtwocommands.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixled.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/melixtristateled.h>
#include <MelixWidgets/pushlabel.h>
#include <ScanControlGroupBox/scancontrolgroupbox.h>
#include <SignalDisplay/applylockbuttonstate.h>
#include <Smc/smcgroupbox.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QPointer>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Finds an object of system 0 by its path. The result is null when there is no pool, no system or
// no object of type T under that path, so it has to be checked before it is dereferenced or
// connected.
template <typename T>
T *findInSystemZero(const QString &path)
{
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    melix::AbstractSystem *system = pool ? pool->system(0) : nullptr;
    if (!system)
        return nullptr;
    return qobject_cast<T *>(system->findNexalObject(path, &T::staticMetaObject));
}

// Reads the device name back from the widget, so that it is not spelled out a second time here. A
// widget without this property yields an empty string.
QString parameterNameOf(QObject *widget)
{
    return widget->property("ParameterName").toString();
}

void addItem(MelixComboBox *box, const QString &text, int value)
{
    box->addItem(text, value);
}

// Selects the item whose data equals the value; none when there is none.
void selectData(MelixComboBox *box, int value)
{
    box->setCurrentIndex(box->findData(value));
}

// Names and styles pair up by position: style1 belongs to the first name, style2 to the second,
// and styleElse is for the case that neither applies. The LED has no parent yet; the callers pass
// it on to a button.
MelixTristateLED *tristateLed(const QString &first, const QString &second, MelixLED::LedStyles style1,
                              MelixLED::LedStyles style2, MelixLED::LedStyles styleElse)
{
    auto *led = new MelixTristateLED();
    led->setNexalObjectName(first);
    led->setNexalObjectName2(second);
    led->setStyle1(style1);
    led->setStyle2(style2);
    led->setStyleElse(styleElse);
    return led;
}

// Numbers up to 4 pass through unchanged and larger ones become 1: 3 gives 3, 7 gives 1.
int laserIndexOfNumber(uint number)
{
    return number <= 4 ? static_cast<int>(number) : 1;
}

} // namespace

ScanAndLockTabBuilder::ScanAndLockTabBuilder(const LaserModel &laser, const ControllerModel &controller,
                                             const QList<ChannelEntry> &scanOutputs,
                                             const QList<ChannelEntry> &inputs,
                                             const QList<ChannelEntry> &lockOutputs,
                                             const QList<ChannelEntry> &lockInputsWithPidOutput,
                                             const QList<ChannelEntry> &fastOutputs,
                                             const QList<ScanShapeEntry> &scanShapes, QWidget *parent)
    : TabBuilderBase(parent)
    , m_form(std::make_unique<Ui::ScanLock>())
{
    Q_UNUSED(lockInputsWithPidOutput)
    Ui::ScanLock &ui = *m_form;
    ui.setupUi(this);

    const QString prefix = laser.prefix();
    // Runs after setupUi, when the widgets with relative names such as ":dl:lock:type" exist, and
    // before the scan control box is added, which receives the laser itself.
    prefixConnectionSpecificationNames(this, prefix);

    // Master-laser rows the head does not have.
    if (laser.hasFeature(LaserModel::OptionWyn))
        melix::removeFormLayoutRow(ui._TcSetTemperaturLabel, ui.formLayout);
    if (laser.hasFeature(LaserModel::OptionDfb))
        melix::removeFormLayoutRow(ui._PcSetVoltageLabel, ui.formLayout);
    // The condition is reversed here: the EOM row goes when its option is absent, while the two
    // rows above go when an option is present. The label tells the helper which row is meant.
    if (!laser.hasFeature(LaserModel::OptionEom))
        melix::removeFormLayoutRow(ui._EomSetVoltageLabel, ui.formLayout);

    auto *scanControl = new ScanControlGroupBox(laser, scanOutputs, scanShapes, this);
    // Index 0 places the box above the lock settings and moves the items already in the column
    // down by one, which the SMC code at the end has to reckon with.
    ui.verticalLayoutFirstRow->insertWidget(0, scanControl);
    if (!laser.hasFeature(LaserModel::OptionTa)) {
        scanControl->setTitle(QStringLiteral("SC - Scan Control"));
        scanControl->setMinimumWidth(ui.groupBoxLock->minimumWidth());
    }

    // Connected before the list is filled, so a change that the box reports during filling already
    // reaches the slot. The slot uses m_form, which setupUi has completed by now.
    connect(ui.melixComboBoxLockType, &MelixComboBox::valueShownChanged, this,
            &ScanAndLockTabBuilder::_lockTypeChanged);

    // The data values are what counts, not the texts or positions. They are compared with the lock
    // type parameter: 1 goes with the lock-in box, 2 with the set level row and 3 with the PDH and
    // error channel rows.
    addItem(ui.melixComboBoxLockType, QStringLiteral("Top of Fringe"), 1);
    addItem(ui.melixComboBoxLockType, QStringLiteral("Side of Fringe"), 2);
    if (controller.hasPdh()) {
        // Remembered because _slot_adapt_LockTypeSelection rebuilds this list later, when the
        // controller model is no longer at hand.
        m_hasPdh = true;
        addItem(ui.melixComboBoxLockType, QStringLiteral("Top of Fringe PDH"), 3);
    }

    addItem(ui.melixComboBoxPidSelection, QStringLiteral("None"), 0);
    addItem(ui.melixComboBoxPidSelection, QStringLiteral("PID 1"), 1);
    addItem(ui.melixComboBoxPidSelection, QStringLiteral("PID 2"), 2);
    addItem(ui.melixComboBoxPidSelection, QStringLiteral("PID 1+2"), 3);

    if (controller.hasFeature(ControllerModel::FeatureZorf | ControllerModel::FeatureMZorf)) {
        m_hasZorf = true;
        addItem(ui.melixComboBoxLockZORFSelection, QStringLiteral("None"), 0);
        // The unit number itself is the data. As 0 stands for None, the slots can take a non-zero
        // selection to mean that a unit is chosen.
        for (int unit : controller.zorfUnits())
            addItem(ui.melixComboBoxLockZORFSelection, QStringLiteral("ZORF %1").arg(unit), unit);
        ui.melixTransparentWidget_LockZORFSelection->show();
    } else {
        ui.melixTransparentWidget_LockZORFSelection->hide();
    }

    m_zorfSelectionParameter =
        findInSystemZero<melix::NexalIntParameter>(prefix + QStringLiteral(":dl:lock:zorf-selection"));
    if (m_zorfSelectionParameter) {
        // Qt calls the slots of one signal in the order of connection: a new selection updates the
        // error rows first, then the PDH row, the setpoint label and last the lock type list.
        // Slots without a parameter simply drop the value and read the cached one.
        connect(m_zorfSelectionParameter, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &ScanAndLockTabBuilder::_slot_SetVisibility_LockErrorChannel);
        connect(m_zorfSelectionParameter, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &ScanAndLockTabBuilder::_slot_SetVisibility_LockPDHSelection);
        connect(m_zorfSelectionParameter, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &ScanAndLockTabBuilder::_slot_AdaptSetpointLabel);
        connect(m_zorfSelectionParameter, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &ScanAndLockTabBuilder::_slot_adapt_LockTypeSelection);
    }

    if (controller.hasPdh()) {
        addItem(ui.melixComboBoxLockPDHSelection, QStringLiteral("PDH 1 Channel 1"), 1);
        addItem(ui.melixComboBoxLockPDHSelection, QStringLiteral("PDH 1 Channel 2"), 2);
        // Channels are numbered on across the units, as (unit - 1) * 2 + channel: channel 1 of
        // unit 2 is 2 + 1 = 3. The entries for the second unit are added only when the controller
        // has more than one.
        if (controller.pdhUnits().size() > 1) {
            addItem(ui.melixComboBoxLockPDHSelection, QStringLiteral("PDH 2 Channel 1"), 3);
            addItem(ui.melixComboBoxLockPDHSelection, QStringLiteral("PDH 2 Channel 2"), 4);
        }
    }

    const QString number = QString::number(laser.number());
    const QString enabledAndNotLocked = QStringLiteral("VirtualBool.Laser%1DlLockEnabledAndNotLocked").arg(number);
    const QString enabledAndLocked = QStringLiteral("VirtualBool.Laser%1DlLockEnabledAndLocked").arg(number);
    // The first name gets yellow and the second green, so an enabled lock that has not caught yet
    // looks different from one that holds. With neither, the LED is shown as off.
    ui.melixLedToggleButtonLockOnOff->setLed(tristateLed(enabledAndNotLocked, enabledAndLocked, MelixLED::YellowOn,
                                                         MelixLED::GreenOn, MelixLED::GreenOff));

    if (auto *openClose = findInSystemZero<melix::VirtualBoolFromParamAndTwoCommands>(
            QStringLiteral("laser%1.dl.lock.lock-enabled-open-close").arg(number))) {
        // The second part of the pair tells whether an index was found. Without one the button
        // gets no click handler, but the two state signals further down are still connected.
        const QPair<int, bool> index = laserIndexOfParameterName(prefix + QStringLiteral(":dl"));
        if (index.second) {
            // The lambda can outlive the target, since the connection ends with this tab or the
            // button and not with the target. The QPointer turns null when the target is deleted,
            // where a plain pointer would dangle.
            QPointer<QObject> target(openClose);
            QAbstractButton *button = ui.melixLedToggleButtonLockOnOff;
            const int laserIndex = index.first;
            // Uses clicked and not toggled: clicked comes from the user, while setChecked in
            // updateLockButton does not emit it. Device feedback therefore does not send a new
            // command.
            connect(button, &QAbstractButton::clicked, this,
                    [button, target, laserIndex](bool checked) { applyLockButtonState(button, target, laserIndex, checked); });
        }
        // The signal is looked up by its text at run time, on the actual class of the object,
        // because the pointer has the general parameter type. A misspelt signature would still
        // compile and only give a warning when it runs.
        if (auto *locked = findInSystemZero<melix::NexalParameter>(enabledAndLocked))
            connect(locked, SIGNAL(valueChanged(bool)), this, SLOT(_stateLockEnabledAndLockedChanged(bool)));
        if (auto *notLocked = findInSystemZero<melix::NexalParameter>(enabledAndNotLocked))
            connect(notLocked, SIGNAL(valueChanged(bool)), this,
                    SLOT(_stateLockEnabledAndNotLockedChanged(bool)));
    }

    // The order of colours is the reverse of the lock button's: here the first name means that
    // both conditions agree and gets green, the second that they differ and gets yellow.
    ui.melixLedToggleButtonHold->setLed(tristateLed(QStringLiteral("VirtualBool.Laser%1DlHoldAndStateOnHold").arg(number),
                                                    QStringLiteral("VirtualBool.Laser%1DlHoldXorStateOnHold").arg(number),
                                                    MelixLED::GreenOn, MelixLED::YellowOn, MelixLED::GreenOff));

    const QList<QPair<PushLabel *, QWidget *>> foldOuts = {{ui.pushLabelLockInExtender, ui.widgetLockInExtender},
                                                           {ui.pushLabelPid1Extender, ui.widgetPid1Extender},
                                                           {ui.pushLabelPid2Extender, ui.widgetPid2Extender}};
    // Each label folds its own widget in and out. A new fold-out section needs just another pair
    // in the list above.
    for (const auto &foldOut : foldOuts) {
        bindToggledToVisible(foldOut.first, foldOut.second);
        melix::setStyleSheetRole(foldOut.second, melix::StyleSheetRole::TransparentWidget);
    }

    melix::setStyleSheetRole(ui.groupBoxLock, melix::StyleSheetRole::GroupBoxNoTopPadding);

    for (const ChannelEntry &entry : lockOutputs) {
        ui.melixComboBoxPid1OutputChannel->addItem(entry.name, entry.value);
        ui.melixComboBoxPid2OutputChannel->addItem(entry.name, entry.value);
    }
    for (const ChannelEntry &entry : inputs)
        ui.melixComboBoxLockInput->addItem(entry.name, entry.value);
    for (const ChannelEntry &entry : fastOutputs)
        ui.melixComboBoxLockInOutput->addItem(entry.name, entry.value);

    melix::setStyleSheetRole(ui.groupBoxLockIn, melix::StyleSheetRole::GroupBoxNoTopPadding);

    const QString perVolt = QStringLiteral("/V");
    const QString perVoltMs = QStringLiteral("/V/ms");
    const QString perVoltUs = QStringLiteral("/V*µs");
    cavitytabs::createUnitSwitcher(this, ui.melixComboBoxPid1OutputChannel, lockOutputs,
                       {{ui.melixDoubleSpinboxPid1Max, QString()},
                        {ui.melixDoubleSpinboxPid1GainP, perVolt},
                        {ui.melixDoubleSpinboxPid1GainI, perVoltMs},
                        {ui.melixDoubleSpinboxPid1GainD, perVoltUs}});
    cavitytabs::createUnitSwitcher(this, ui.melixComboBoxPid2OutputChannel, lockOutputs,
                       {{ui.melixDoubleSpinboxPid2Max, QString()},
                        {ui.melixDoubleSpinboxPid2GainP, perVolt},
                        {ui.melixDoubleSpinboxPid2GainI, perVoltMs},
                        {ui.melixDoubleSpinboxPid2GainD, perVoltUs}});
    cavitytabs::createUnitSwitcher(this, ui.melixComboBoxLockInOutput, lockOutputs,
                       {{ui.melixDoubleSpinBoxLockInAmplitude, QStringLiteral(" pp")}});

    auto *pidVisibility = new WidgetVisibilityManager(
        findInSystemZero<melix::NexalParameter>(prefix + QStringLiteral(":dl:lock:pid-selection")), this);
    // The keys are the data values of the PID list. Value 3 stands for both controllers, so each
    // PID box is listed twice: under its own number and under 3.
    pidVisibility->registerWidgets(0, {});
    pidVisibility->registerWidgets(1, {ui.groupBoxPid1});
    pidVisibility->registerWidgets(2, {ui.groupBoxPid2});
    pidVisibility->registerWidgets(3, {ui.groupBoxPid1, ui.groupBoxPid2});

    auto *lockInVisibility = new WidgetVisibilityManager(
        findInSystemZero<melix::NexalParameter>(prefix + QStringLiteral(":dl:lock:type")), this);
    // The lock-in box is listed for type 1, Top of Fringe, and for no other type.
    lockInVisibility->registerWidgets(1, {ui.groupBoxLockIn});

    m_lockTypeParameter = findInSystemZero<melix::NexalIntParameter>(prefix + QStringLiteral(":dl:lock:type"));
    m_lockInputParameter =
        findInSystemZero<melix::NexalIntParameter>(prefix + QStringLiteral(":dl:lock:spectrum-input-channel"));
    if (m_lockTypeParameter) {
        connect(m_lockTypeParameter, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &ScanAndLockTabBuilder::_slot_SetVisibility_LockErrorChannel);
        connect(m_lockTypeParameter, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &ScanAndLockTabBuilder::_slot_SetVisibility_LockZORFSelection);
    }
    if (m_lockInputParameter)
        connect(m_lockInputParameter, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &ScanAndLockTabBuilder::_slot_SetVisibility_LockErrorChannel);

    setTavrelDecorator(new TavrelButtonDecorator(ui.auto_tavrel_button, laserIndexOfNumber(laser.number())));

    if (laser.hasSmc()) {
        // Example with the column as built above: scan control 0, lock settings 1, laser 2, spacer
        // 3. The position is 2, the spacer at 3 is taken out, the SMC box goes in at 3 and a new
        // spacer at 4. Removing the spacer does not shift the position, since it lies behind the
        // laser box.
        const int position = ui.verticalLayoutFirstRow->indexOf(ui._LaserGroupBox);
        for (int i = ui.verticalLayoutFirstRow->count() - 1; i >= 0; --i) {
            if (QSpacerItem *spacer = ui.verticalLayoutFirstRow->itemAt(i)->spacerItem()) {
                // takeAt hands the item over to the caller, so it has to be deleted here. The loop
                // must end at once, because the count it started from no longer fits.
                ui.verticalLayoutFirstRow->takeAt(i);
                delete spacer;
                break;
            }
        }
        auto *smc = new SmcGroupBox(laser, this);
        // The lock box has a fixed width, so taking over both its limits gives the SMC box the
        // same fixed width.
        smc->setMinimumWidth(ui.groupBoxLock->minimumWidth());
        smc->setMaximumWidth(ui.groupBoxLock->maximumWidth());
        ui.verticalLayoutFirstRow->insertWidget(position + 1, smc);
        ui.verticalLayoutFirstRow->insertItem(position + 2,
                                              new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding));
    }
}

ScanAndLockTabBuilder::~ScanAndLockTabBuilder()
{
    // Both resets run before the base class deletes the child widgets, so the button that the
    // decorator was given still exists when the decorator goes.
    m_form.reset();
    m_tavrelDecorator.reset();
}

void ScanAndLockTabBuilder::setTavrelDecorator(TavrelButtonDecorator *decorator)
{
    // Takes ownership; a decorator set earlier is deleted.
    m_tavrelDecorator.reset(decorator);
}

void ScanAndLockTabBuilder::_lockTypeChanged(QVariant value)
{
    // The set level row belongs to Side of Fringe, type 2. An invalid value converts to 0 and
    // hides the row.
    m_form->melixTransparentWidget_LockSetLevel->setVisible(value.toInt() == 2);
    _slot_SetVisibility_LockPDHSelection();
}

void ScanAndLockTabBuilder::_slot_AdaptSetpointLabel(int value)
{
    // The same spin box serves two purposes, so its label follows the ZORF selection: 0 gives "Set
    // Level", a unit such as 2 gives "Compensation Offset".
    m_form->_LockSetpointLabel->setText(value != 0 ? QStringLiteral("Compensation Offset")
                                                   : QStringLiteral("Set Level"));
}

void ScanAndLockTabBuilder::_slot_SetVisibility_LockZORFSelection()
{
    // Without ZORF the row keeps the hidden state that the constructor gave it.
    if (!m_hasZorf || !m_lockTypeParameter)
        return;
    m_form->melixTransparentWidget_LockZORFSelection->setVisible(
        m_lockTypeParameter->synchronousGetCachedIntParam() != 1);
}

void ScanAndLockTabBuilder::_slot_SetVisibility_LockPDHSelection()
{
    if (!m_zorfSelectionParameter || !m_lockTypeParameter)
        return;
    // Three conditions must hold: a ZORF unit is selected, the list stands on type 3 and an entry
    // is selected at all. The type comes from the list and not from the parameter, so the row
    // follows what the user sees. ZORF 1 with type 3 shows the row; ZORF 0 or type 2 hides it.
    const bool show = m_zorfSelectionParameter->synchronousGetCachedIntParam() != 0
                      && m_form->melixComboBoxLockType->currentData().toInt() == 3
                      && m_form->melixComboBoxLockType->currentIndex() >= 0;
    m_form->melixTransparentWidget_LockPDHSelection->setVisible(show);
}

void ScanAndLockTabBuilder::_slot_adapt_LockTypeSelection()
{
    if (!m_hasZorf || !m_zorfSelectionParameter || !m_lockTypeParameter)
        return;
    MelixComboBox *box = m_form->melixComboBoxLockType;
    // Clearing and refilling would change the current index several times. With the signals
    // blocked, listeners do not take these steps for a choice by the user. The former state is
    // restored at the end, in case a caller had blocked the box already.
    const bool wasBlocked = box->blockSignals(true);
    box->clear();
    const int zorf = m_zorfSelectionParameter->synchronousGetCachedIntParam();
    const int type = m_lockTypeParameter->synchronousGetCachedIntParam();
    // Top of Fringe is offered only without a ZORF unit. With unit 2 selected and PDH present the
    // list holds types 2 and 3; if the device still reports type 1, nothing matches and the box
    // shows no selection.
    if (zorf == 0)
        addItem(box, QStringLiteral("Top of Fringe"), 1);
    addItem(box, QStringLiteral("Side of Fringe"), 2);
    if (m_hasPdh)
        addItem(box, QStringLiteral("Top of Fringe PDH"), 3);
    selectData(box, type);
    box->blockSignals(wasBlocked);
}

void ScanAndLockTabBuilder::_slot_SetVisibility_LockErrorChannel()
{
    Ui::ScanLock &ui = *m_form;
    // Without the lock type or the Zorf selection the error rows are not
    // shown; a missing lock input counts as no PDH input.
    if (!m_lockTypeParameter || !m_zorfSelectionParameter) {
        ui.melixTransparentWidget_LockErrorChannel->hide();
        ui.melixTransparentWidget_ErrorChannelInverted->hide();
        return;
    }
    const int zorf = m_zorfSelectionParameter->synchronousGetCachedIntParam();
    const int type = m_lockTypeParameter->synchronousGetCachedIntParam();
    // Error channels matter for type 3, Top of Fringe PDH, alone. Leaving here also spares the
    // lookup of the error channel, which demands that the parameter exists.
    if (type != 3) {
        ui.melixTransparentWidget_LockErrorChannel->hide();
        ui.melixTransparentWidget_ErrorChannelInverted->hide();
        return;
    }
    MelixComboBox *box = ui.melixComboBoxLockErrorChannel;
    // Read before the list is rebuilt and taken from the device, so clearing the box cannot lose
    // the value.
    const int channel = melix::findNexalObjectOrFail<melix::NexalIntParameter>(
                            melix::ResourcePool::instance()->systemOrFail(0), parameterNameOf(box))
                            ->synchronousGetCachedIntParam();
    if (zorf != 0) {
        // The data of the first entry tells which list is loaded: 0 for the inputs, 40 for the PDH
        // errors. The list is thus rebuilt only when it changes. The count has to be tested too,
        // since the missing data of an empty box also converts to 0 and would pass for the input
        // list.
        if (box->count() == 0 || box->itemData(0).toInt() != 0) {
            const bool wasBlocked = box->blockSignals(true);
            box->clear();
            addItem(box, QStringLiteral("Fine In 1"), 0);
            addItem(box, QStringLiteral("Fine In 2"), 1);
            addItem(box, QStringLiteral("Fast In 3"), 2);
            addItem(box, QStringLiteral("Fast In 4"), 4);
            selectData(box, channel);
            box->blockSignals(wasBlocked);
        }
        ui.melixTransparentWidget_LockErrorChannel->show();
        ui.melixTransparentWidget_ErrorChannelInverted->show();
        return;
    }
    // The value -1 equals none of the four numbers tested next, so the row is shown without an
    // input parameter. Input 43 hides it, input 5 shows it.
    const int input = m_lockInputParameter ? m_lockInputParameter->synchronousGetCachedIntParam() : -1;
    const bool shown = !(input == 41 || input == 43 || input == 45 || input == 47);
    // Skipped while the row is hidden; the entries are then brought up to date the next time it is
    // shown.
    if (shown && (box->count() == 0 || box->itemData(0).toInt() != 40)) {
        const bool wasBlocked = box->blockSignals(true);
        box->clear();
        addItem(box, QStringLiteral("PDH 1 Error 1"), 40);
        addItem(box, QStringLiteral("PDH 1 Error 2"), 42);
        melix::ResourcePool *pool = melix::ResourcePool::instance();
        auto *source = pool ? pool->getResourceAsQObjectCastOrFail<SystemModelSource>(SystemModelSource::resourceId)
                            : nullptr;
        if (source && source->currentSystemModel().controller().pdhUnits().size() > 1) {
            addItem(box, QStringLiteral("PDH 2 Error 1"), 44);
            addItem(box, QStringLiteral("PDH 2 Error 2"), 46);
        }
        selectData(box, channel);
        box->blockSignals(wasBlocked);
    }
    // The inverted row needs the ZORF row as well. isHidden asks whether that row itself was
    // hidden, whereas isVisible would also be false while the whole tab is not on screen.
    ui.melixTransparentWidget_LockErrorChannel->setVisible(shown);
    ui.melixTransparentWidget_ErrorChannelInverted->setVisible(
        shown && !ui.melixTransparentWidget_LockZORFSelection->isHidden());
}

void ScanAndLockTabBuilder::_stateLockEnabledAndLockedChanged(bool value)
{
    m_enabledAndLocked = value;
    updateLockButton();
}

void ScanAndLockTabBuilder::_stateLockEnabledAndNotLockedChanged(bool value)
{
    m_enabledAndNotLocked = value;
    updateLockButton();
}

void ScanAndLockTabBuilder::updateLockButton()
{
    // The button is down whenever the lock is enabled, whether it has caught or not. The two flags
    // arrive as separate signals, so each slot stores its own and both are combined here: false
    // and true give checked, false and false unchecked.
    m_form->melixLedToggleButtonLockOnOff->setChecked(m_enabledAndLocked || m_enabledAndNotLocked);
}
