/*
 * Works out a device name for another laser head and writes it back to the widget, and to its LED
 * if it is an LED button.
 */
#include "Zorf/replacelaserprefix.h"

#include <MelixWidgets/connectionspecificationwidgetinterface.h>
#include <MelixWidgets/ledbuttonbase.h>

#include <QWidget>

QString replacedLaserPrefix(const QString &name, const QString &prefix)
{
    if (name.startsWith(QLatin1String("laser"))) {
        const int colon = name.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            return prefix + name.mid(colon);
        // A bare head name ("laser2") is the head itself.
        return prefix;
    }
    // A relative name brings its own colon: ":scan:offset" with "laser2" becomes
    // "laser2:scan:offset".
    return prefix + name;
}

void replaceLaserPrefix(QWidget *widget, const QString &prefix)
{
    auto *bound = dynamic_cast<ConnectionSpecificationWidgetInterface *>(widget);
    if (!bound)
        return;
    const QString name = replacedLaserPrefix(bound->nexalObjectName(), prefix);
    bound->setNexalObjectName(name);
    if (auto *ledButton = dynamic_cast<LedButtonBase *>(widget))
        ledButton->setAutoLedParameterName(name);
}
