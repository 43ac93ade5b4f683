/*
 * Opens per-user INI settings with one file per group: application "App" and group "G" lead to
 * "Kelvane/App/G.ini", so the application name must be set beforehand.
 */
#include "MelixMain/melixsettings.h"

#include <QCoreApplication>

namespace melix {

MelixSettings::MelixSettings(const QString &group, QObject *parent)
    : QSettings(QSettings::IniFormat, QSettings::UserScope, organisationName(),
                QCoreApplication::applicationName() + QLatin1Char('/') + group, parent)
{
}

MelixSettings::~MelixSettings() = default;

QString MelixSettings::organisationName()
{
    return QStringLiteral("Kelvane");
}

} // namespace melix
