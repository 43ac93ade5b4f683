#ifndef FIRMWAREUPDATE_FIBERAMPCREDENTIAL_H
#define FIRMWAREUPDATE_FIBERAMPCREDENTIAL_H

#include <QByteArray>
#include <QString>

// The user name and password with which archives are posted to the
// controller's fiber-amplifier service. They live in the installer's own
// per-user store "firmware_installer" (keys "FiberAmp/UserName" and
// "FiberAmp/Password"), a file readable by its owner only; without entries the
// service's factory pair applies. Never logged or shown.
class FiberAmpCredential
{
public:
    static const QString userNameKey;
    static const QString passwordKey;
    static const QString settingsName;

    // Reads the store (creating its file owner-only when missing).
    FiberAmpCredential();

    // The value of an HTTP Basic "Authorization" header for the pair.
    QByteArray authorizationHeader() const;

private:
    QString m_userName;
    QString m_password;
};

#endif // FIRMWAREUPDATE_FIBERAMPCREDENTIAL_H
