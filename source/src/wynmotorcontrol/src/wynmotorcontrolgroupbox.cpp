/*
 * Builds the motor control panel from its generated-style form, then adds what the form leaves
 * open: the expander's link to the part it shows and hides, and the entries of the signal input
 * list.
 */
#include "WynMotorControl/wynmotorcontrolgroupbox.h"

#include "wynmotorcontrolgroupboxform.h"

#include <DeviceControlBuilder/tabbuilderbase.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

namespace {

// The controller's signal id for no input.
const int noSignal = -3;

} // namespace

WynMotorControlGroupBox::WynMotorControlGroupBox(QList<ChannelEntry> inputs, QWidget *parent)
    : QGroupBox(parent)
    , m_form(std::make_unique<Ui::WynMotorControlGroupBox>())
{
    Ui::WynMotorControlGroupBox &form = *m_form;
    // Creates the widgets used below, so it must come first.
    form.setupUi(this);

    bindToggledToVisible(form._ScanSpeedExtenderPushLabel, form._ScanSpeedExtenderWidget);

    // "None" takes index 0 and carries -3 as its user data; the inputs follow in the given order.
    form._ArcInputChannelComboBox->addItem(tr("None"), QVariant(noSignal));
    for (const ChannelEntry &input : inputs)
        form._ArcInputChannelComboBox->addItem(input.name, input.value);
}

WynMotorControlGroupBox::~WynMotorControlGroupBox() = default;
