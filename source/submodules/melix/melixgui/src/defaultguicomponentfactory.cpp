#include "MelixGui/defaultguicomponentfactory.h"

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
    for (int id = 0; id <= 17; ++id)
        ids.append(id);
    return ids;
}

GuiComponent *DefaultGuiComponentFactory::createComponent(int id)
{
    switch (id) {
    // The core components (ids 0-4, 6-10, 12, 14-17) are added here with their classes.
    default:
        // Ids 5, 11 and 13 belong to the application; other ids have no component.
        return nullptr;
    }
}

} // namespace melix
