/*
 * Builds the panel of one PDH channel and shows, on request, the settings of the laser linked to
 * it. The constructor puts the channel's path in front of the channel's device names and gives the
 * hidden linked-laser section the prefix laser1. linkLaser exchanges that prefix, binds the
 * section anew and shows it; unlinkLaser sets m_linkedLaser to 0 and hides it. The lock level
 * label follows the zorf selection of one laser, through a subscription kept until another laser
 * is linked.
 */
#include "Pdh/pdhchannelgroupbox.h"

#include "pdhchannelform.h"

#include <LockWizard/tavrelbuttonmanager.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>
#include <Zorf/linkedlaserribbon.h>
#include <Zorf/replacelaserprefix.h>

#include <QLabel>

PdhChannelGroupBox::PdhChannelGroupBox(int unit, int channel, QList<TavrelbuttonManager *> *managers,
                                       QWidget *parent)
    : QGroupBox(parent)
    , m_form(std::make_unique<Ui::PdhChannel>())
{
    Ui::PdhChannel &ui = *m_form;
    ui.setupUi(this);

    // The push label reports changes only, so the collapsed state at the start has to be set by
    // hand.
    connect(ui._ChannelExtenderPushLabel, &PushLabel::toggled, ui._ChannelExtenderWidget, &QWidget::setVisible);
    ui._ChannelExtenderWidget->hide();

    ui.frequencyComboBox->addItem(QStringLiteral("5 MHz"), false);
    ui.frequencyComboBox->addItem(QStringLiteral("25 MHz"), true);
    ui.inputLevelComboBox->addItem(QStringLiteral("-10 dBm"), 0);
    ui.inputLevelComboBox->addItem(QStringLiteral("0 dBm"), 1);
    ui.inputLevelComboBox->addItem(QStringLiteral("+10 dBm"), 2);

    setTitle(QStringLiteral("Channel %1").arg(channel));

    const QString path = QStringLiteral("pdh%1:channel%2").arg(unit).arg(channel);
    // Channel 2 of unit 1 gets pdh1:channel2. The two parts are prefixed one by one, not the whole
    // box, because the linked-laser names belong to a laser head.
    prefixConnectionSpecificationNames(ui.main_content, path);
    prefixConnectionSpecificationNames(ui._ChannelExtenderWidget, path);

    melix::setStyleSheetRole(this, melix::StyleSheetRole::GroupBoxNoTopPadding);

    auto *manager = new TavrelbuttonManager(ui.dozuZodButton, path + QStringLiteral(":auto-pdh:start"),
                                            path + QStringLiteral(":auto-pdh:abort"),
                                            path + QStringLiteral(":auto-pdh:state"), QStringLiteral("DozuZOD"));
    // With a list, whoever owns the list must delete the manager; without one, the manager becomes
    // a child of this box and is deleted with it.
    if (managers)
        managers->append(manager);
    else
        manager->setParent(this);

    ui.groupBoxLinkedLaser->hide();
    setUpLinkedLaserRibbon(ui.color_ribbon);
    prefixConnectionSpecificationNames(ui.groupBoxLinkedLaser, QStringLiteral("laser1"));
}

PdhChannelGroupBox::~PdhChannelGroupBox() = default;

void PdhChannelGroupBox::linkLaser(int laser)
{
    Ui::PdhChannel &ui = *m_form;
    melix::ResourcePool *pool = melix::ResourcePool::instance();

    // The section is detached before its names change and integrated again afterwards, so that its
    // widgets bind to the new laser and not to the one before.
    melix::detachMelixObjects(ui.groupBoxLinkedLaser, pool);
    ui.groupBoxLinkedLaser->setTitle(QStringLiteral("Linked Laser - Laser %1").arg(laser));
    showLinkedLaserColor(ui.color_ribbon, laser);

    const QString prefix = QStringLiteral("laser%1").arg(laser);
    replaceLaserPrefix(ui.ccSetCurrentSpinBox, prefix);
    replaceLaserPrefix(ui.scanAmplitudeSpinBox, prefix);
    replaceLaserPrefix(ui.scanOffsetSpinBox, prefix);
    replaceLaserPrefix(ui.scanEnableButton, prefix);

    watchZorfSelectionOf(laser);

    melix::integrateMelixObjects(ui.groupBoxLinkedLaser, pool);
    m_linkedLaser = laser;
    ui.groupBoxLinkedLaser->show();
}

void PdhChannelGroupBox::unlinkLaser()
{
    m_linkedLaser = 0;
    m_form->groupBoxLinkedLaser->hide();
}

void PdhChannelGroupBox::watchZorfSelectionOf(int laser)
{
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    if (!pool)
        return;
    auto *selection = melix::findNexalObjectOrFail<melix::NexalIntParameter>(
        pool->systemOrFail(0), QStringLiteral("laser%1:dl:lock:zorf-selection").arg(laser));
    // Linking the same laser again finds the same parameter; returning here keeps the slot from
    // being connected twice.
    if (!selection || selection == m_zorfSelection)
        return;

    // The label follows the laser shown now, no longer the one before.
    if (m_zorfSelection) {
        disconnect(m_zorfSelectionConnection);
        m_zorfSelection->unsubscribe(this, nullptr);
    }
    m_zorfSelection = selection;
    // Connected before subscribing, so that a value brought by the subscription finds the slot in
    // place.
    m_zorfSelectionConnection = connect(selection, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                                        &PdhChannelGroupBox::_zorfSelectionOfLinkedLaserChanged);
    selection->subscribe(this, nullptr, 100, 0.0);
}

void PdhChannelGroupBox::_zorfSelectionOfLinkedLaserChanged(int selection)
{
    m_form->lockLevelLabel->setText(selection != 0 ? QStringLiteral("Compensation Offset ")
                                                   : QStringLiteral("Lock Level"));
}
