/*
 * Joins four settings values with dots and appends a suffix without one. A missing number becomes
 * a question mark and a missing suffix nothing: major 1 and minor 2 alone give 1.2.?.?
 */
#include "MelixGui/guiversiontext.h"

#include <QSettings>
#include <QStringList>

// A lookup that finds no settings or no key falls back to the given text.
QString guiVersionText(QSettings *settings)
{
    const auto part = [settings](const QString &key, const QString &missing) {
        if (!settings || !settings->contains(key))
            return missing;
        return settings->value(key).toString();
    };
    const QString unknown = QStringLiteral("?");
    const QStringList numbers{part(QStringLiteral("GuiVersionMajor"), unknown),
                              part(QStringLiteral("GuiVersionMinor"), unknown),
                              part(QStringLiteral("GuiVersionPatch"), unknown),
                              part(QStringLiteral("GuiVersionScmRevision"), unknown)};
    return numbers.join(QLatin1Char('.')) + part(QStringLiteral("GuiVersionSuffix"), QString());
}
