#ifndef ZORF_REPLACELASERPREFIX_H
#define ZORF_REPLACELASERPREFIX_H

#include <QString>

class QWidget;

// Rebinds one widget of a linked-laser section to another laser head: the
// name of the widget's first connection specification gets the prefix in place
// of the part before its first ':' when it begins with "laser"
// ("laser1:scan:offset" becomes "laser3:scan:offset" for "laser3"), and the
// prefix in front otherwise. An LED button also takes the new name as the
// parameter of its own LED. Widgets without a connection specification stay
// as they are. Call it while the widget is detached from the device.
void replaceLaserPrefix(QWidget *widget, const QString &prefix);

// The name replaceLaserPrefix gives a widget bound to name.
QString replacedLaserPrefix(const QString &name, const QString &prefix);

#endif // ZORF_REPLACELASERPREFIX_H
