/*
 * Builds the SHG cavity tab on top of a generic form and adapts it to the laser model at hand. The
 * constructor first creates all widgets, then styles and connects them, and only then hides or
 * deletes what the model lacks, so the earlier steps can use every widget. Afterwards the tab
 * reacts to changes of the relock input through a slot that adjusts the spin boxes' precision. The
 * form object and the button manager belong to the tab and are released in its destructor.
 */
#include "CavityTabs/shgtabbuilder.h"

#include "CavityTabs/cavitylockitems.h"
#include "shg.h"
#include "unitswitching.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceControlBuilder/widgetvisibilitymanager.h>
#include <LockWizard/tavrelbuttonmanager.h>
#include <MelixMain/layoututils.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/melixtristateled.h>
#include <MelixWidgets/pushlabel.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

// The model is only queried during construction, so a later change to it does not alter the tab.
ShgTabBuilder::ShgTabBuilder(const LaserModel &model, QWidget *parent)
    : TabBuilderBase(parent)
    , m_form(std::make_unique<Ui::Shg>())
{
    Ui::Shg &ui = *m_form;
    ui.setupUi(this);

    // This loop uses the cavity temperature box too, so it has to run before the block below that
    // may delete that box. The style role is set first because the width is meant for the box
    // without its top padding.
    for (QGroupBox *box : {ui._CavityScanGroupBox, ui._LocalOscillatorGroupBox, ui._LockSettingsGroupBox,
                           ui._TcCrystalGroupBox, ui._TcCavityGroupBox, ui._ReLockGroupBox}) {
        melix::setStyleSheetRole(box, melix::StyleSheetRole::GroupBoxNoTopPadding);
        // Without top padding the first row sits beside the title: the box
        // is at least as wide as both need.
        box->setMinimumWidth(melix::groupBoxWidthHoldingContent(box, box->minimumWidth()));
    }

    // Position and value differ: "PID Slow + Fast" is the value 3. The PID
    // boxes follow the selection; a value without an entry hides all three.
    ui.setUpPidSelection(
        this,
        {{QStringLiteral("None"), 0},
         {QStringLiteral("PID Slow"), 1},
         {QStringLiteral("PID Slow + Fast"), 3},
         {QStringLiteral("PID Slow + P Analog"), 2},
         {QStringLiteral("PID Slow + Fast + P Analog"), 4}},
        {{0, {}},
         {1, {ui._PidSlowGroupBox}},
         {2, {ui._PidSlowGroupBox, ui._AnalogGainGroupBox}},
         {3, {ui._PidSlowGroupBox, ui._PidFastGroupBox}},
         {4, {ui._PidSlowGroupBox, ui._PidFastGroupBox, ui._AnalogGainGroupBox}}});

    ui.bindExtenders();

    // The lock LED reads laser 1's SHG lock, like every other widget of the
    // tab: the stage exists on laser head 1 only.
    ui._LockEnableLedToggleButton->setLed(
        createLockStateLed(QStringLiteral("VirtualBool.Laser1ShgLockEnabledAndNotLocked"),
                           QStringLiteral("VirtualBool.Laser1ShgLockEnabledAndLocked")));

    // The parameter name comes from the combo box's dynamic property, so the slot follows the same
    // parameter the form assigned to the box. Without that property the name would be an empty
    // string.
    const QString inputName = ui._ReLockInputSignalComboBox->property("ParameterName").toString();
    auto *input = melix::findNexalObjectOrFail<melix::NexalIntParameter>(
        melix::ResourcePool::instance()->systemOrFail(0), inputName);
    // Listening to the parameter instead of the combo box also catches changes that do not start
    // in this tab. Connecting does not call the slot by itself; it runs on the next signal.
    connect(input, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
            &ShgTabBuilder::_relockInputSignalValueChanged);

    const bool internalDpssView = model.hasCapability(LaserModel::CapabilityDpssInternalView);
    // One list fills the combo box and feeds the unit switcher, which keeps their entries in step.
    // The value is stored as item data, so it need not equal the entry's position.
    const QList<ChannelEntry> inputs = cavityRelockInputSignals(QStringLiteral("SHG"), true, internalDpssView);
    for (const ChannelEntry &entry : inputs)
        ui._ReLockInputSignalComboBox->addItem(entry.name, entry.value);
    cavitytabs::createUnitSwitcher(this, ui._ReLockInputSignalComboBox, inputs,
                                   {{ui._ReLockLevelLowSpinBox, QString()}, {ui._ReLockHysteresisSpinBox, QString()}});

    // Hiding keeps the box and its pointer valid, so the row pruning that follows can still work
    // on it.
    if (internalDpssView)
        ui._MasterLaserGroupBox->hide();
    ui.pruneMasterRows(model.hasFeature(LaserModel::OptionDfb));
    // Deleting the box also deletes its child widgets, so the three pointers to its controls are
    // cleared along with the box's own. On a model without this option all four are null from here
    // on, and later code must test them before use.
    if (!model.hasFeature(LaserModel::OptionShgtc)) {
        ui.leftColumn->removeWidget(ui._TcCavityGroupBox);
        delete ui._TcCavityGroupBox;
        ui._TcCavityGroupBox = nullptr;
        ui.cavityTcEnableButton = nullptr;
        ui.cavityTcSetTemperatureSpinBox = nullptr;
        ui.cavityTcActualTemperatureLabel = nullptr;
    }

    setButtonManager(new TavrelbuttonManager(ui.melix_command_button,
                                             QStringLiteral("laser1:nlo:shg:lock:local-oscillator:auto-pdh"),
                                             QStringLiteral("laser1:nlo:shg:lock:local-oscillator:auto-pdh-abort"),
                                             QStringLiteral("laser1:nlo:shg:lock:local-oscillator:auto-pdh-state"),
                                             QStringLiteral("DozuZOD")));
}

ShgTabBuilder::~ShgTabBuilder()
{
    // Both objects are released here, before the base class destructor deletes the remaining child
    // widgets.
    m_form.reset();
    m_buttonManager.reset();
}

void ShgTabBuilder::setButtonManager(TavrelbuttonManager *manager)
{
    // Takes ownership of the manager and deletes the one held before; null leaves the tab without
    // one.
    m_buttonManager.reset(manager);
}

void ShgTabBuilder::_relockInputSignalValueChanged(int value)
{
    // Only the intra-cavity signal gets 5 decimals, the power 2; the
    // rejection signal keeps what it has.
    applyRelockInputPrecision(value, {1}, {m_form->_ReLockLevelLowSpinBox, m_form->_ReLockHysteresisSpinBox});
}
