#ifndef MAINWINDOW_CONTROLLERIDENTIFIER_H
#define MAINWINDOW_CONTROLLERIDENTIFIER_H

#include <QString>

namespace melix {
class ResourcePool;
}

// The controller's identifier as the controller windows show it when they
// create their widget: while device system 0 is connected, the cached system
// label, or the cached serial number when the label is empty, as a title shows
// it (melix::shownText); else empty.
QString cachedControllerIdentifier(melix::ResourcePool *pool);

#endif // MAINWINDOW_CONTROLLERIDENTIFIER_H
