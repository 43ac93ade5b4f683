/*
 * Builds the FHG tab. The constructor has the form create its widgets, then styles the boxes and
 * binds the PID selection, lock LED, relock input signals and auto-PDH button. setupUi has to come
 * first, because the later steps all reach through the form's widget pointers. Afterwards the
 * relock input parameter drives the tab: each change of its value ends in
 * _relockInputSignalValueChanged, which adapts the decimals of the level and hysteresis boxes.
 */
#include "CavityTabs/fhgtabbuilder.h"

#include "CavityTabs/cavitylockitems.h"
#include "fhg.h"
#include "unitswitching.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceControlBuilder/widgetvisibilitymanager.h>
#include <LockWizard/tavrelbuttonmanager.h>
#include <MelixMain/layoututils.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/melixtristateled.h>
#include <MelixWidgets/pushlabel.h>

#include <QFormLayout>
#include <QGroupBox>

FhgTabBuilder::FhgTabBuilder(const LaserModel &model, QWidget *parent)
    : TabBuilderBase(parent)
    , m_form(std::make_unique<Ui::Fhg>())
{
    Ui::Fhg &ui = *m_form;
    ui.setupUi(this);

    for (QGroupBox *box : {ui._CavityScanGroupBox, ui._LocalOscillatorGroupBox, ui._LockSettingsGroupBox,
                           ui._TcCrystalGroupBox, ui._ReLockGroupBox}) {
        melix::setStyleSheetRole(box, melix::StyleSheetRole::GroupBoxNoTopPadding);
        // Without top padding the first row sits beside the title: the box
        // is at least as wide as both need.
        box->setMinimumWidth(melix::groupBoxWidthHoldingContent(box, box->minimumWidth()));
    }

    // The PID boxes follow the PID selection.
    ui.setUpPidSelection(this,
                         {{QStringLiteral("None"), 0}, {QStringLiteral("PID Slow"), 1},
                          {QStringLiteral("PID Slow + Fast"), 3}},
                         {{0, {}}, {1, {ui._PidSlowGroupBox}}, {3, {ui._PidSlowGroupBox, ui._PidFastGroupBox}}});

    ui.bindExtenders();

    // The lock LED reads laser 1's FHG lock, like every other widget of the
    // tab: the stage exists on laser head 1 only.
    ui._LockEnableLedToggleButton->setLed(
        createLockStateLed(QStringLiteral("VirtualBool.Laser1FhgLockEnabledAndNotLocked"),
                           QStringLiteral("VirtualBool.Laser1FhgLockEnabledAndLocked")));

    // The device name is read back from the combo box, so the connection below follows whatever
    // name the form gave that widget.
    const QString inputName = ui._ReLockInputSignalComboBox->property("ParameterName").toString();
    auto *input = melix::findNexalObjectOrFail<melix::NexalIntParameter>(
        melix::ResourcePool::instance()->systemOrFail(0), inputName);
    connect(input, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
            &FhgTabBuilder::_relockInputSignalValueChanged);

    // The flag is negated: it is true for lasers without the UV option.
    const QList<ChannelEntry> inputs =
        cavityRelockInputSignals(QStringLiteral("FHG"), !model.hasFeature(LaserModel::OptionUv));
    // The same list fills the combo box and the unit switcher, so the entries offered and the
    // signals it knows cannot drift apart.
    for (const ChannelEntry &entry : inputs)
        ui._ReLockInputSignalComboBox->addItem(entry.name, entry.value);
    cavitytabs::createUnitSwitcher(this, ui._ReLockInputSignalComboBox, inputs,
                                   {{ui._ReLockLevelLowSpinBox, QString()}, {ui._ReLockHysteresisSpinBox, QString()}});

    ui.pruneMasterRows(model.hasFeature(LaserModel::OptionDfb));

    // The three device names start the automatic run, abort it and report its state, in that
    // order.
    setButtonManager(new TavrelbuttonManager(ui.melix_command_button,
                                             QStringLiteral("laser1:nlo:fhg:lock:local-oscillator:auto-pdh"),
                                             QStringLiteral("laser1:nlo:fhg:lock:local-oscillator:auto-pdh-abort"),
                                             QStringLiteral("laser1:nlo:fhg:lock:local-oscillator:auto-pdh-state"),
                                             QStringLiteral("DozuZOD")));
}

FhgTabBuilder::~FhgTabBuilder()
{
    // Explicit resets fix the order: the form object goes before the button manager, however the
    // members are declared.
    m_form.reset();
    m_buttonManager.reset();
}

void FhgTabBuilder::setButtonManager(TavrelbuttonManager *manager)
{
    // Takes ownership: a manager set earlier is deleted, and null leaves the tab without one.
    m_buttonManager.reset(manager);
}

// value is the number of the selected signal. 1 and 5 are the voltage signals, so 5 gives both
// spin boxes 5 decimals.
void FhgTabBuilder::_relockInputSignalValueChanged(int value)
{
    // Both voltage signals get 5 decimals, the power 2.
    applyRelockInputPrecision(value, {1, 5}, {m_form->_ReLockLevelLowSpinBox, m_form->_ReLockHysteresisSpinBox});
}
