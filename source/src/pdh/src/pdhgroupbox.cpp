/*
 * Places the two channel panels of one PDH unit side by side and links lasers to them as their
 * selections change. Selections 1 to 4 count through the channels of units 1 and 2; a laser that
 * selects anything outside this unit is unlinked from both panels.
 */
#include "Pdh/pdhgroupbox.h"

#include "Pdh/pdhchannelgroupbox.h"

#include <LockWizard/tavrelbuttonmanager.h>
#include <MelixWidgets/connectionspecificationfunctions.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

PdhGroupBox::PdhGroupBox(int unit, QWidget *parent)
    : MelixGroupBox(parent)
    , m_unit(unit)
{
    setNexalObjectName(QStringLiteral(":serial-number"));
    prefixConnectionSpecificationNames(this, QStringLiteral("pdh%1").arg(unit));

    setTitelBeforeValue(QStringLiteral("PDH %1 (S/N: ").arg(unit));
    setTitleAfterValue(QStringLiteral(")"));

    m_channel1 = new PdhChannelGroupBox(unit, 1, &m_managers, this);
    auto *left = new QVBoxLayout();
    left->addWidget(m_channel1);
    left->addStretch(1);
    m_channel2 = new PdhChannelGroupBox(unit, 2, &m_managers, this);
    auto *right = new QVBoxLayout();
    right->addWidget(m_channel2);
    right->addStretch(1);

    auto *columns = new QHBoxLayout(this);
    columns->addLayout(left);
    columns->addLayout(right);
    columns->addStretch(1);
}

PdhGroupBox::~PdhGroupBox()
{
    // The channels add their managers to this list without a parent. They are deleted here, before
    // the base class destroys the child widgets and with them the managers' buttons.
    for (TavrelbuttonManager *manager : qAsConst(m_managers))
        delete manager;
    m_managers.clear();
}

PdhChannelGroupBox *PdhGroupBox::channelBox(int channel) const
{
    if (channel == 1)
        return m_channel1;
    if (channel == 2)
        return m_channel2;
    return nullptr;
}

void PdhGroupBox::laserPdhSelectionChanged(int laser, int selection)
{
    // Selection 3 gives (3 + 1) / 2 = unit 2 and, being odd, channel 1; selection 4 gives 5 / 2 =
    // 2, channel 2.
    if (selection >= 1 && selection <= 4 && (selection + 1) / 2 == m_unit) {
        PdhChannelGroupBox *addressed = selection % 2 == 1 ? m_channel1 : m_channel2;
        PdhChannelGroupBox *other = addressed == m_channel1 ? m_channel2 : m_channel1;
        // A laser that moves within the unit must leave its old channel.
        if (other->linkedLaser() == laser)
            other->unlinkLaser();
        addressed->linkLaser(laser);
        return;
    }
    for (PdhChannelGroupBox *channel : {m_channel1, m_channel2}) {
        if (channel->linkedLaser() == laser)
            channel->unlinkLaser();
    }
}
