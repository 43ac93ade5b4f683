/*
 * Turns the plain relock form into a tab for one laser: it creates the widgets, puts the laser's
 * prefix before their relative device names, fills the two channel lists and ties the amplitude's
 * unit to the output channel list.
 */
#include "CavityTabs/relocktabbuilder.h"

#include "relock.h"
#include "unitswitching.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <MelixMain/stylesheet.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>

#include <QGroupBox>

ReLockTabBuilder::ReLockTabBuilder(const LaserModel &laser, const QList<ChannelEntry> &inputChannels,
                                   const QList<ChannelEntry> &outputChannels, QWidget *parent)
    : TabBuilderBase(parent)
    , m_form(std::make_unique<Ui::ReLock>())
{
    Ui::ReLock &ui = *m_form;
    ui.setupUi(this);
    // Must follow setupUi, because it works on the widgets that setupUi has created under this
    // tab.
    prefixConnectionSpecificationNames(this, laser.prefix());

    for (const ChannelEntry &entry : outputChannels)
        ui.melixComboBoxReLockOutputChannel->addItem(entry.name, entry.value);
    for (const ChannelEntry &entry : inputChannels)
        ui.melixComboBoxReLockWindowInputChannel->addItem(entry.name, entry.value);

    melix::setStyleSheetRole(ui.groupBoxReLock, melix::StyleSheetRole::GroupBoxNoTopPadding);
    melix::setStyleSheetRole(ui.groupBoxWindow, melix::StyleSheetRole::GroupBoxNoTopPadding);

    cavitytabs::createUnitSwitcher(this, ui.melixComboBoxReLockOutputChannel, outputChannels,
                                   {{ui.melixComboBoxReLockAmplitude, QStringLiteral(" pp")}});
}

ReLockTabBuilder::~ReLockTabBuilder()
{
    // Frees the object that holds the pointers; the widgets go later, as children of this tab.
    m_form.reset();
}
