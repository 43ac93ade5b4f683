/*
 * Puts a colour ribbon into a holder widget and later recolours it by laser number. The two
 * functions share no stored pointer: the second finds the ribbon again among the holder's
 * children, so the holder must have gone through the first.
 */
#include "Zorf/linkedlaserribbon.h"

#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>

#include <QVBoxLayout>

namespace {

// The governor of the pool; null when the pool holds none (a panel built
// outside the program's main window).
LaserColorGovernor *governorOfPool()
{
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    if (!pool || !pool->hasResource(LaserColorGovernor::resourceId))
        return nullptr;
    return laserColorGovernor(pool);
}

} // namespace

ColoredRibbonWidget *setUpLinkedLaserRibbon(QWidget *holder)
{
    melix::setStyleSheetRole(holder, melix::StyleSheetRole::TransparentWidget);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *ribbon = new ColoredRibbonWidget(holder);
    layout->addWidget(ribbon);
    connectColoredRibbonWidget(governorOfPool(), ribbon);
    return ribbon;
}

void showLinkedLaserColor(QWidget *holder, int laser)
{
    auto *ribbon = holder ? holder->findChild<ColoredRibbonWidget *>() : nullptr;
    if (!ribbon)
        return;
    ribbon->setLaserIndex(laser);
    // Without a governor the ribbon still gets its new laser index, but no colour is set here.
    if (LaserColorGovernor *governor = governorOfPool())
        ribbon->setLaserColor(laser, governor->laserColor(laser));
}
