/*
 * Turns numeric ids into GUI components, with a switch that picks one class per id. The list of
 * known ids is wider than the set the switch can build, so a listed id may still give a null
 * pointer. Each component gets the factory's resource pool and the factory itself as parent.
 */
#include "MelixGui/defaultguicomponentfactory.h"

#include "MelixGui/defaultautoconnectonstartupguicomponent.h"
#include "MelixGui/defaultautosetuserlevelonconnectguicomponent.h"
#include "MelixGui/defaultdockwidgetsguicomponent.h"
#include "MelixGui/defaulthelpfilebuttonguicomponent.h"
#include "MelixGui/defaultlogguicomponent.h"
#include "MelixGui/defaultmainmenubuttonguicomponent.h"
#include "MelixGui/defaultmainsettingsguicomponent.h"
#include "MelixGui/defaultmainwindowsettingsguicomponent.h"
#include "MelixGui/defaultmainwindowshowerguicomponent.h"
#include "MelixGui/defaultnexalcontrollerguicomponent.h"
#include "MelixGui/defaultnexalsystemguicomponent.h"
#include "MelixGui/defaultproductsettingsguicomponent.h"
#include "MelixGui/defaultstatusbarguicomponent.h"
#include "MelixGui/defaultstylesheetguicomponent.h"
#include "MelixGui/defaultwidgetintegratorguicomponent.h"
#include "MelixGui/guicomponent.h"

namespace melix {

DefaultGuiComponentFactory::DefaultGuiComponentFactory(ResourcePool *pool, QObject *parent)
    : GuiComponentFactory(pool, parent)
{
}

DefaultGuiComponentFactory::~DefaultGuiComponentFactory() = default;

QList<int> DefaultGuiComponentFactory::knownComponentIds() const
{
    QList<int> ids;
    // Both ends are included, which gives 18 ids in rising order. Ids 5, 11 and 13 are in the list
    // too, although createComponent() returns null for them here.
    for (int id = 0; id <= 17; ++id)
        ids.append(id);
    return ids;
}

GuiComponent *DefaultGuiComponentFactory::createComponent(int id)
{
    // The local variable hides the member of the same name, so each case below passes the plain
    // pointer.
    ResourcePool *pool = this->pool.data();
    switch (id) {
    case 0:
        // Every call builds a new object and nothing here remembers it, so asking twice for id 0
        // gives two components. The parent argument ties their lifetime to the factory.
        return new DefaultLogGuiComponent(pool, this);
    case 1:
        return new DefaultProductSettingsGuiComponent(pool, this);
    case 2:
        return new DefaultMainSettingsGuiComponent(pool, this);
    case 3:
        return new DefaultNexalControllerGuiComponent(pool, this);
    case 4:
        return new DefaultNexalSystemGuiComponent(pool, this);
    case 6:
        return new DefaultMainWindowSettingsGuiComponent(pool, this);
    case 7:
        return new DefaultDockWidgetsGuiComponent(pool, this);
    case 8:
        return new DefaultMainMenuButtonGuiComponent(pool, this);
    case 9:
        return new DefaultHelpFileButtonGuiComponent(pool, this);
    case 10:
        return new DefaultStatusBarGuiComponent(pool, this);
    case 12:
        return new DefaultWidgetIntegratorGuiComponent(pool, this);
    case 14:
        return new DefaultStyleSheetGuiComponent(pool, this);
    case 15:
        return new DefaultMainWindowShowerGuiComponent(pool, this);
    case 16:
        return new DefaultAutoconnectOnStartupGuiComponent(pool, this);
    case 17:
        return new DefaultAutosetUserlevelOnConnectGuiComponent(pool, this);
    // Negative ids and ids above 17 end here as well, so the result must be tested before use.
    default:
        // Ids 5, 11 and 13 belong to the application; other ids have no component.
        return nullptr;
    }
}

} // namespace melix
