#ifndef MELIXMAIN_USERLEVELSETTINGS_H
#define MELIXMAIN_USERLEVELSETTINGS_H

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

namespace melix {

class MelixSettings;

// Group word of the user-level store.
inline const QString UserLevelSettingsGroup = QStringLiteral("userlevel");

// The stored automatic login of a device.
struct AutosetUserLevel
{
    int level = -1;
    QString password; // empty when no password is stored for the level
    bool valid = false; // false: no automatic login stored; level and password mean nothing
};

// Remembers per device the passwords of its user levels and the level to log in
// to after connecting. Entries are keyed by the device's serial number, made a
// single settings group with sanitizedSettingsGroup (so "A/B 1" is "A_B_1"):
//   "<serial>/ul<level>"     stored form of the level's password
//   "<serial>/autoset-ul"    level to log in to after connecting, -1: none
// With an empty serial number the keys stand at the top level. Entries that an
// earlier version stored under the unsanitised serial number are moved to the
// sanitised group the first time the serial number is used.
//
// Passwords are never kept in the clear: their Latin-1 bytes are Base64-encoded,
// padded to 127 characters, scrambled with a 128-byte key and Base64-encoded
// again. The key comes from the main setting "UserLevel/ScrambleKey" and is the
// built-in one when that is not set. The store's file is readable by its owner only.
class UserLevelSettings
{
public:
    UserLevelSettings();
    ~UserLevelSettings();

    UserLevelSettings(const UserLevelSettings &) = delete;
    UserLevelSettings &operator=(const UserLevelSettings &) = delete;

    // "<sanitised serial>/", or empty for an empty serial number.
    static QString devicePrefix(const QString &serial);

    // Whether a password can be stored and sent: every character must be in Latin-1.
    static bool isStorablePassword(const QString &password);
    // The message with which a password outside Latin-1 is refused.
    static QString unstorablePasswordMessage();

    // Stores the password of the level. A password with characters outside
    // Latin-1 is refused: an Error record with unstorablePasswordMessage() is
    // published, the stored entry stays as it was, and the result is false.
    bool storePassword(const QString &serial, int level, const QString &password);
    // Removes the stored passwords of the levels 4 to 0; the automatic level stays.
    void removePasswords(const QString &serial);
    // With enable, stores level as the automatic level. Without, resets the
    // automatic level to -1 only when level is the one stored.
    void setAutosetUserLevel(const QString &serial, int level, bool enable);
    // Whether an automatic-level entry exists (-1 included); false for an empty serial.
    bool hasAutosetUserLevel(const QString &serial) const;
    AutosetUserLevel autosetUserLevel(const QString &serial) const;

    // The password from its stored form. Never fails: a damaged text or one
    // scrambled with another key gives a wrong password.
    QString decodePassword(const QString &stored) const;
    // XORs every byte with the key; scrambles and unscrambles alike.
    QByteArray scramble(const QByteArray &bytes) const;

    // The file of the store.
    QString fileName() const;

private:
    QString encodePassword(const QString &password) const;
    // Moves the entries stored under the serial number as it is (when that
    // differs from its sanitised form) to the sanitised group; an entry that
    // already stands there is kept and the old one dropped.
    void moveRawSerialEntries(const QString &serial) const;
    // Creates the file owner-only when it is missing and takes away any access
    // of others, so that QSettings, which keeps the permissions of the file it
    // rewrites, never leaves the passwords readable to others.
    void restrictFileToOwner() const;

    MelixSettings *m_settings;
    QByteArray m_key;
    // Draws the filler of padded passwords.
    mutable QRandomGenerator m_filler;
};

} // namespace melix

#endif // MELIXMAIN_USERLEVELSETTINGS_H
