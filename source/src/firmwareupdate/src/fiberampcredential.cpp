/*
 * Loads the fiber-amplifier login from the settings and turns it into an HTTP Basic header, after
 * limiting the settings file to its owner.
 */
#include "FirmwareUpdate/fiberampcredential.h"

#include <MelixMain/melixsettings.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString FiberAmpCredential::userNameKey = QStringLiteral("FiberAmp/UserName");
const QString FiberAmpCredential::passwordKey = QStringLiteral("FiberAmp/Password");
const QString FiberAmpCredential::settingsName = QStringLiteral("firmware_installer");

namespace {

// A missing file is created first, since permissions need a file to apply to. If creation fails,
// the function returns without reporting it.
void restrictToOwner(const QString &path)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    if (!file.exists()) {
        // open() creates the file but not its missing directories.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Created empty and restricted before anything is written to it.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        file.close();
    }
    if (file.permissions() != ownerOnly)
        file.setPermissions(ownerOnly);
}

} // namespace

FiberAmpCredential::FiberAmpCredential()
{
    melix::MelixSettings settings(settingsName);
    restrictToOwner(settings.fileName());
    m_userName = settings.value(userNameKey, QStringLiteral("kelvane")).toString();
    m_password = settings.value(passwordKey, QStringLiteral("VORTEXQ")).toString();
}

// For user "a" and password "b" the pair "a:b" gives "Basic YTpi".
QByteArray FiberAmpCredential::authorizationHeader() const
{
    const QByteArray pair = (m_userName + QLatin1Char(':') + m_password).toLocal8Bit();
    return QByteArrayLiteral("Basic ") + pair.toBase64();
}
