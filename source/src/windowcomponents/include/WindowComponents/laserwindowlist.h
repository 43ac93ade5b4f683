#ifndef WINDOWCOMPONENTS_LASERWINDOWLIST_H
#define WINDOWCOMPONENTS_LASERWINDOWLIST_H

#include "WindowComponents/laserheadspecificwidget.h"

#include <QMetaType>
#include <QPointer>
#include <QVector>

// A per-laser window list as the main window keeps it in the resource pool
// (for example the diagnosis report windows, resource 16): one guarded entry
// per laser head, in laser order; an entry is null when its window is gone.
using LaserWindowList = QVector<QPointer<LaserHeadSpecificWidget>>;
Q_DECLARE_METATYPE(LaserWindowList)

#endif // WINDOWCOMPONENTS_LASERWINDOWLIST_H
