/*
 * Holds the factory for a composer whose base executeJob does nothing and returns 0.
 */
#include "MelixGui/guicomposer.h"

#include "MelixGui/guicomponentfactory.h"

namespace melix {

GuiComposer::GuiComposer(GuiComponentFactory *factory, QObject *parent)
    : QObject(parent)
    , factory(factory)
{
}

GuiComposer::~GuiComposer() = default;

int GuiComposer::executeJob(const char *)
{
    return 0;
}

} // namespace melix
