/*
 * Keeps passwords per device and user level, and the level to set automatically, in a per-user INI
 * file. Keys start with the sanitised serial number, and the methods that read or change entries
 * first move those still stored under the raw one. A password is Base64-encoded, filled up to a
 * fixed length, combined with a key by XOR and Base64-encoded again; reading undoes these steps in
 * reverse. The file's permissions are narrowed to the owner before values are set.
 */
#include "MelixMain/userlevelsettings.h"

#include "MelixMain/logmessage.h"
#include "MelixMain/melixsettings.h"
#include "MelixMain/sanitizedsettingsgroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace melix {

namespace {

constexpr int ScrambleKeyLength = 128;
constexpr int PaddedPasswordLength = 127;
// '$' is not part of the Base64 alphabet, so the first one marks the end of the inner text even if
// the random filler contains more of them.
const QLatin1Char InnerTextEnd('$');

// The built-in scramble key. It is computed rather than kept as a table so that
// it never stands in the program as one piece of data.
QByteArray builtInScrambleKey()
{
    QByteArray key(ScrambleKeyLength, '\0');
    // The sequence depends on nothing but these constants and the unsigned 32-bit wrap-around.
    // Changing any of it makes passwords stored with the built-in key unreadable.
    quint32 state = 0x4b796c31u;
    for (int i = 0; i < ScrambleKeyLength; ++i) {
        state = state * 1664525u + 1013904223u;
        key[i] = static_cast<char>((state >> 24) ^ static_cast<quint32>(i * 37));
    }
    return key;
}

QByteArray configuredScrambleKey()
{
    MelixSettings mainSettings(MainSettingsGroup);
    const QVariant value = mainSettings.value(SettingsKeys::UserLevelScrambleKey);
    // A missing setting is the normal case and gives no message; a present but unusable one leads
    // to the warning below.
    if (!value.isValid())
        return builtInScrambleKey();
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The exact length matters: scramble() indexes the key modulo ScrambleKeyLength, so a shorter
    // key would be read past its end.
    if (decoded && decoded.decoded.size() == ScrambleKeyLength)
        return decoded.decoded;
    LogMessage(LogMessage::Warning)
        .setText(QStringLiteral("The setting '%1' does not hold %2 bytes in Base64; "
                                "the built-in key is used")
                     .arg(SettingsKeys::UserLevelScrambleKey)
                     .arg(ScrambleKeyLength))
        .publish();
    return builtInScrambleKey();
}

// Serial "A 1" and level 2 give "A_1/ul2"; an empty serial gives plain "ul2".
QString passwordKey(const QString &serial, int level)
{
    return QStringLiteral("%1ul%2").arg(UserLevelSettings::devicePrefix(serial)).arg(level);
}

QString autosetKey(const QString &serial)
{
    return QStringLiteral("%1autoset-ul").arg(UserLevelSettings::devicePrefix(serial));
}

} // namespace

UserLevelSettings::UserLevelSettings()
    : m_settings(new MelixSettings(UserLevelSettingsGroup))
    , m_key(configuredScrambleKey())
    , m_filler(QRandomGenerator::securelySeeded())
{
    restrictFileToOwner();
}

UserLevelSettings::~UserLevelSettings()
{
    // Comes before sync(), so that pending values are written to a file already restricted to its
    // owner.
    restrictFileToOwner();
    m_settings->sync();
    delete m_settings;
}

QString UserLevelSettings::devicePrefix(const QString &serial)
{
    return serial.isEmpty() ? QString() : sanitizedSettingsGroup(serial) + QLatin1Char('/');
}

// Moves entries from "A 1/..." to "A_1/...". Once the raw group is empty, later calls end early
// without writing.
void UserLevelSettings::moveRawSerialEntries(const QString &serial) const
{
    // For a serial that needs no change, the raw and the new key are the same, and the remove()
    // below would delete the entry itself.
    if (serial.isEmpty() || sanitizedSettingsGroup(serial) == serial)
        return;
    // QSettings drops leading and trailing slashes and joins repeated ones, so
    // such a serial number's old entries cannot be told from another's ("/x"
    // and "x"): they stay where they are.
    if (serial.startsWith(QLatin1Char('/')) || serial.endsWith(QLatin1Char('/'))
        || serial.contains(QLatin1String("//")))
        return;
    m_settings->beginGroup(serial);
    const QStringList names = m_settings->childKeys();
    m_settings->endGroup();
    if (names.isEmpty())
        return;
    restrictFileToOwner();
    const QString rawPrefix = serial + QLatin1Char('/');
    for (const QString &name : names) {
        const QString rawKey = rawPrefix + name;
        const QString key = devicePrefix(serial) + name;
        // An entry already under the sanitised group was written later.
        if (!m_settings->contains(key))
            m_settings->setValue(key, m_settings->value(rawKey));
        m_settings->remove(rawKey);
    }
    m_settings->sync();
}

// encodePassword() goes through toLatin1(), which cannot represent other characters. "é" (0xe9)
// passes, "€" (0x20ac) does not.
bool UserLevelSettings::isStorablePassword(const QString &password)
{
    for (const QChar c : password) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

QString UserLevelSettings::unstorablePasswordMessage()
{
    return QStringLiteral("The password contains characters outside the Latin-1 character set "
                          "(ISO 8859-1). The controller accepts Latin-1 passwords only; please "
                          "use letters, digits and signs of that set.");
}

bool UserLevelSettings::storePassword(const QString &serial, int level, const QString &password)
{
    if (!isStorablePassword(password)) {
        LogMessage(LogMessage::Error).setText(unstorablePasswordMessage()).publish();
        return false;
    }
    moveRawSerialEntries(serial);
    restrictFileToOwner();
    m_settings->setValue(passwordKey(serial, level), encodePassword(password));
    return true;
}

// Covers levels 0 to 4. The autoset entry of the device is left in place.
void UserLevelSettings::removePasswords(const QString &serial)
{
    moveRawSerialEntries(serial);
    restrictFileToOwner();
    for (int level = 4; level >= 0; --level) {
        const QString key = passwordKey(serial, level);
        if (m_settings->contains(key))
            m_settings->remove(key);
    }
}

void UserLevelSettings::setAutosetUserLevel(const QString &serial, int level, bool enable)
{
    moveRawSerialEntries(serial);
    restrictFileToOwner();
    const QString key = autosetKey(serial);
    if (enable) {
        m_settings->setValue(key, level);
        return;
    }
    // Disabling takes effect just for the level that is stored: with 2 stored, disabling 3 changes
    // nothing. The entry becomes -1 instead of being removed, so hasAutosetUserLevel() still finds
    // it.
    if (m_settings->value(key, -1).toInt() == level)
        m_settings->setValue(key, -1);
}

// Tells whether an entry exists, not whether a level is active: a disabled one, stored as -1, also
// gives true.
bool UserLevelSettings::hasAutosetUserLevel(const QString &serial) const
{
    if (serial.isEmpty())
        return false;
    moveRawSerialEntries(serial);
    return m_settings->contains(autosetKey(serial));
}

AutosetUserLevel UserLevelSettings::autosetUserLevel(const QString &serial) const
{
    AutosetUserLevel result;
    moveRawSerialEntries(serial);
    const int level = m_settings->value(autosetKey(serial), -1).toInt();
    // Covers a missing entry as well as a disabled one; the caller gets the default result,
    // without valid being set here.
    if (level == -1)
        return result;
    result.level = level;
    result.password = decodePassword(m_settings->value(passwordKey(serial, level)).toString());
    result.valid = true;
    return result;
}

QString UserLevelSettings::encodePassword(const QString &password) const
{
    QString padded = QString::fromLatin1(password.toLatin1().toBase64());
    // A 3-character password gives 4 Base64 characters, then '$' and 122 filler characters, 127
    // together. From 94 characters on, the Base64 text has at least 128 and is stored without end
    // mark or filler. Because of the filler, encoding the same password twice gives different
    // texts, so stored values cannot be compared.
    if (padded.size() < 128) {
        padded += InnerTextEnd;
        // Printable filler from the store's own generator: the C library's
        // process-wide one is left alone.
        while (padded.size() < PaddedPasswordLength)
            padded += QLatin1Char(static_cast<char>(m_filler.bounded(33, 127)));
    }
    return QString::fromLatin1(scramble(padded.toLatin1()).toBase64());
}

QString UserLevelSettings::decodePassword(const QString &stored) const
{
    QString padded = QString::fromLatin1(scramble(QByteArray::fromBase64(stored.toLatin1())));
    const int end = padded.indexOf(InnerTextEnd);
    // Without an end mark the text is one of the long ones and is used whole.
    if (end >= 0)
        padded.truncate(end);
    return QString::fromLatin1(QByteArray::fromBase64(padded.toLatin1()));
}

// XOR with the same key undoes itself, so this one method serves both encoding and decoding. The
// key repeats for inputs longer than 128 bytes.
QByteArray UserLevelSettings::scramble(const QByteArray &bytes) const
{
    QByteArray result(bytes);
    for (int i = 0; i < result.size(); ++i)
        result[i] = static_cast<char>(result.at(i) ^ m_key.at(i % ScrambleKeyLength));
    return result;
}

QString UserLevelSettings::fileName() const
{
    return m_settings->fileName();
}

void UserLevelSettings::restrictFileToOwner() const
{
    const QString path = m_settings->fileName();
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    if (!file.exists()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Created empty and restricted below, before anything is written to it.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        file.close();
    }
    const QFileDevice::Permissions current = file.permissions();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
    // Acts when others have any access or the owner lacks read or write, and so avoids a needless
    // permission change on each call.
    if ((current & others) || (current & ownerOnly) != ownerOnly)
        file.setPermissions(ownerOnly);
}

} // namespace melix
