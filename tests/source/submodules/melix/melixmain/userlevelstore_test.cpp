/*
 * Checks the INI file in which UserLevelSettings keeps passwords and the automatic level per
 * device. Many tests write through one store object, then look at the file as raw bytes or through
 * a plain QSettings, and read it back through a fresh instance, so that the result cannot come
 * from state in memory. A stored password is Latin-1 text in Base64, padded with "$" and filler
 * when short, scrambled with a repeating key and put into Base64 again. The fixture gives each
 * test its own application name and folder and removes the folder before and after.
 */
#include "testsupport.h"

#include <MelixMain/melixsettings.h>
#include <MelixMain/userlevelsettings.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include <sys/stat.h>

using melix::UserLevelSettings;
using melixtest::GlobalDispatcherGuard;
using melixtest::RecordingHandler;

namespace {

// Every test has a store of its own: CTest runs the tests of this program in
// parallel processes, which would otherwise share one file.
QString AppName()
{
    // In the test DevicePrefixAndKeys this gives "userlevelstore-test-DevicePrefixAndKeys".
    // GoogleTest has a current test only while one is running, so call this from SetUp, TearDown
    // or a test body.
    return QStringLiteral("userlevelstore-test-")
        + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

class UserLevelStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Never write into the real home of whoever runs the tests.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
        // Also serves as the mark that SetUp got past the assertion above; TearDown relies on it.
        m_savedName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(AppName());
        // Clears what an interrupted earlier run may have left, since the folder name is the same
        // in every run.
        QDir(appFolder()).removeRecursively();
    }
    void TearDown() override
    {
        // TearDown runs even after a fatal failure in SetUp. The name is then still null, and
        // returning here keeps the removal below from working on a path built from an empty
        // XDG_CONFIG_HOME.
        if (m_savedName.isNull())
            return;
        QDir(appFolder()).removeRecursively();
        QCoreApplication::setApplicationName(m_savedName);
    }
    // Builds the path independently of the store; DevicePrefixAndKeys compares it with the store's
    // own fileName(). If the two drift apart, the other helpers look at the wrong file.
    static QString appFolder()
    {
        return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/Kelvane/")
            + AppName();
    }
    static QString storeFile() { return appFolder() + QStringLiteral("/userlevel.ini"); }
    // A missing or unreadable file gives an empty array, so a test that looks for the absence of
    // something must first check that the result is not empty.
    static QByteArray fileBytes()
    {
        QFile file(storeFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static unsigned fileMode()
    {
        struct stat st;
        // The failure value cannot be mistaken for a real mode: the normal path masks with 0777,
        // so it returns 0777 at most, while this is 07777.
        if (::stat(QFile::encodeName(storeFile()).constData(), &st) != 0)
            return 07777;
        return st.st_mode & 0777;
    }
    // The stored text of a key as a plain INI reader sees it.
    static QString rawValue(const QString &key)
    {
        // Bypasses UserLevelSettings, so the caller gives the full sanitised key, such as
        // "SN1/ul0". A missing key gives an empty string.
        QSettings plain(storeFile(), QSettings::IniFormat);
        return plain.value(key).toString();
    }
    // The padded text inside a stored form.
    static QString paddedText(const UserLevelSettings &store, const QString &stored)
    {
        // Undoes the outer Base64, then scrambles once more, which reverses the first scrambling.
        // The store passed in must use the key the text was written with.
        return QString::fromLatin1(store.scramble(QByteArray::fromBase64(stored.toLatin1())));
    }

private:
    QString m_savedName;
};

TEST_F(UserLevelStoreTest, DevicePrefixAndKeys)
{
    EXPECT_EQ(UserLevelSettings::devicePrefix(QString()), QString());
    EXPECT_EQ(UserLevelSettings::devicePrefix(QStringLiteral("SN1")), QStringLiteral("SN1/"));
    // The slash, the space and both parentheses each become one underscore, so " (" gives two in a
    // row. Just the final "/" separates group and key.
    EXPECT_EQ(UserLevelSettings::devicePrefix(QStringLiteral("SN/2 (b)")), QStringLiteral("SN_2__b_/"));

    {
        // The scope ends the store's life before the raw bytes are read below.
        UserLevelSettings store;
        EXPECT_EQ(QFileInfo(store.fileName()).absoluteFilePath(),
                  QFileInfo(storeFile()).absoluteFilePath());
        ASSERT_TRUE(store.storePassword(QStringLiteral("SN1"), 0, QStringLiteral("pw0")));
        ASSERT_TRUE(store.storePassword(QString(), 3, QStringLiteral("pw3")));
        store.setAutosetUserLevel(QStringLiteral("SN1"), 0, true);
        store.setAutosetUserLevel(QString(), 3, true);
    }
    // Section per serial number; the device-independent entries at the top level.
    const QString text = QString::fromLatin1(fileBytes());
    EXPECT_TRUE(text.contains(QStringLiteral("[SN1]\n"))) << text.toStdString();
    // The line breaks on both sides make this match a whole line, so a longer key name or a value
    // such as 03 would not pass.
    EXPECT_TRUE(text.contains(QStringLiteral("\nautoset-ul=0\n")));
    // QSettings writes keys without a group into the section [General] of an INI file.
    EXPECT_TRUE(text.contains(QStringLiteral("[General]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nautoset-ul=3\n")));
    EXPECT_FALSE(rawValue(QStringLiteral("SN1/ul0")).isEmpty());
    EXPECT_FALSE(rawValue(QStringLiteral("ul3")).isEmpty());

    // A fresh instance decodes both entries, so decoding needs nothing that the writing object
    // kept to itself.
    UserLevelSettings again;
    EXPECT_EQ(again.decodePassword(rawValue(QStringLiteral("SN1/ul0"))), QStringLiteral("pw0"));
    EXPECT_EQ(again.decodePassword(rawValue(QStringLiteral("ul3"))), QStringLiteral("pw3"));
}

TEST_F(UserLevelStoreTest, PasswordsRoundTripInTheirPaddedForm)
{
    const struct {
        QString password;
        // Length of the password's Base64 text: four characters for every started group of three
        // Latin-1 bytes. The ten characters of the third row make four groups, hence 16; in UTF-8
        // they would need more bytes.
        int innerLength;
    } table[] = {
        {QString(), 0},
        {QStringLiteral("secret"), 8},
        {QStringLiteral("Grüße ÿ©±µ"), 16},
        {QString(93, QLatin1Char('a')), 124},   // "$" and two filler characters
        {QString(95, QLatin1Char('b')), 128},   // inner text long enough: no "$", no filler
        {QString(150, QLatin1Char('$')), 200},
    };
    UserLevelSettings store;
    for (const auto &row : table) {
        // Names the failing row by its password length. Each row overwrites the same entry.
        SCOPED_TRACE(row.password.size());
        ASSERT_TRUE(store.storePassword(QStringLiteral("SN7"), 2, row.password));
        const QString stored = rawValue(QStringLiteral("SN7/ul2"));
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_EQ(store.decodePassword(stored), row.password);

        // Recomputes the inner text without the store, and the next line checks the table's own
        // number against it.
        const QString inner = QString::fromLatin1(row.password.toLatin1().toBase64());
        ASSERT_EQ(inner.size(), row.innerLength);
        const QString padded = paddedText(store, stored);
        // Base64 lengths are multiples of four, so the longest text below 128 has 124 characters.
        // That leaves three places up to 127: the "$" and at least two filler characters.
        if (row.innerLength < 128) {
            ASSERT_EQ(padded.size(), 127);
            EXPECT_EQ(padded.left(inner.size()), inner);
            EXPECT_EQ(padded.at(inner.size()), QLatin1Char('$'));
            // Filler is expected to be printable ASCII without the space. The range includes "$"
            // itself (36), so it is the first "$" that ends the inner text.
            for (int i = inner.size() + 1; i < padded.size(); ++i) {
                EXPECT_GE(padded.at(i).unicode(), 33);
                EXPECT_LE(padded.at(i).unicode(), 126);
            }
        } else {
            EXPECT_EQ(padded, inner);
        }
    }
}

TEST_F(UserLevelStoreTest, TheClearPasswordStandsNowhereInTheFile)
{
    // The last letter has different bytes in Latin-1 and UTF-8, which is why the file is searched
    // for both forms.
    const QString password = QStringLiteral("Tr0ub4dor&3-Öl");
    {
        UserLevelSettings store;
        ASSERT_TRUE(store.storePassword(QStringLiteral("SN9"), 4, password));
        store.setAutosetUserLevel(QStringLiteral("SN9"), 4, true);
    }
    const QByteArray bytes = fileBytes();
    // Without this check a missing file would pass all the searches below.
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.contains(password.toLatin1()));
    EXPECT_FALSE(bytes.contains(password.toUtf8()));
    EXPECT_FALSE(bytes.contains(password.toLatin1().toBase64()));
    // Six plain ASCII characters from the start, to catch a password that is written in part.
    EXPECT_FALSE(bytes.contains(password.left(6).toLatin1()));

    // Shows that the searched bytes do hold the password: a fresh instance recovers it together
    // with its level.
    UserLevelSettings again;
    const melix::AutosetUserLevel autoset = again.autosetUserLevel(QStringLiteral("SN9"));
    EXPECT_TRUE(autoset.valid);
    EXPECT_EQ(autoset.level, 4);
    EXPECT_EQ(autoset.password, password);
}

TEST_F(UserLevelStoreTest, TheFileIsOwnerOnlyWhenCreatedAndWhenRewritten)
{
    {
        UserLevelSettings store;
        ASSERT_TRUE(store.storePassword(QStringLiteral("SN1"), 1, QStringLiteral("first")));
    }
    ASSERT_TRUE(QFile::exists(storeFile()));
    EXPECT_EQ(fileMode(), 0600u);

    // Rewritten by another instance.
    {
        // Removing and storing both change the file here, and neither may leave it with wider
        // permissions.
        UserLevelSettings store;
        store.removePasswords(QStringLiteral("SN1"));
        ASSERT_TRUE(store.storePassword(QStringLiteral("SN2"), 1, QStringLiteral("second")));
    }
    EXPECT_EQ(fileMode(), 0600u);

    // A file left readable to others by an older version is restricted on first use.
    ASSERT_TRUE(QFile::setPermissions(storeFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ReadGroup
                                                       | QFileDevice::ReadOther));
    // Confirms that the permissions really were widened; otherwise the next check would pass
    // without the store having done anything.
    ASSERT_EQ(fileMode(), 0644u);
    {
        UserLevelSettings store;
        // Checked before any other call on the store, so constructing it must be enough to
        // restrict the file.
        EXPECT_EQ(fileMode(), 0600u);
        EXPECT_EQ(store.decodePassword(rawValue(QStringLiteral("SN2/ul1"))),
                  QStringLiteral("second"));
    }
    EXPECT_EQ(fileMode(), 0600u);
}

TEST_F(UserLevelStoreTest, APasswordOutsideLatin1IsRefusedAndTheStoredOneKept)
{
    // Declared first and so destroyed last: the store is gone before the dispatcher is. Its
    // constructor also clears a dispatcher left by an earlier test, so that create() starts from
    // none.
    GlobalDispatcherGuard guard;
    ASSERT_TRUE(melix::LogMessageDispatcher::create());
    // The test does not delete the handler; it reads through this pointer only while the guard has
    // not yet reset the dispatcher.
    auto *handler = new RecordingHandler();
    melix::LogMessageDispatcher::instance()->addHandler(handler);

    UserLevelSettings store;
    ASSERT_TRUE(store.storePassword(QStringLiteral("SN3"), 2, QStringLiteral("kept")));
    // The filler changes with each store, so an equal stored form later shows that the entry was
    // not written again, not even with the same password.
    const QString before = rawValue(QStringLiteral("SN3/ul2"));

    // One character above U+00FF is enough to refuse the whole text: the first five of "price€"
    // would fit. The last entry starts with a character that QString holds as two UTF-16 units.
    const QString refused[] = {QStringLiteral("price€"), QStringLiteral("Łódź"),
                               QString::fromUtf8("\xF0\x9F\x94\x91key")};
    for (const QString &password : refused) {
        EXPECT_FALSE(UserLevelSettings::isStorablePassword(password));
        EXPECT_FALSE(store.storePassword(QStringLiteral("SN3"), 2, password));
    }
    EXPECT_TRUE(UserLevelSettings::isStorablePassword(QStringLiteral("Grüße ÿ")));

    // The entry must stay usable after the refusals: turning on the automatic level still yields
    // the kept password.
    store.setAutosetUserLevel(QStringLiteral("SN3"), 2, true);
    EXPECT_EQ(rawValue(QStringLiteral("SN3/ul2")), before);
    EXPECT_EQ(store.autosetUserLevel(QStringLiteral("SN3")).password, QStringLiteral("kept"));

    // One record for each refused storePassword call. The isStorablePassword calls and the
    // successful store log nothing.
    ASSERT_EQ(handler->records.size(), 3u);
    for (const melix::LogMessage &record : handler->records) {
        EXPECT_EQ(record.level(), melix::LogMessage::Error);
        EXPECT_EQ(record.text(), UserLevelSettings::unstorablePasswordMessage());
        EXPECT_TRUE(record.text().contains(QStringLiteral("Latin-1")));
        // The message must not repeat what was typed, so each record is searched for all three
        // passwords, in its text and in its details.
        for (const QString &password : refused) {
            EXPECT_FALSE(record.text().contains(password));
            EXPECT_FALSE(record.details().contains(password));
        }
    }
}

TEST_F(UserLevelStoreTest, TheFillerDiffersFromStoreToStore)
{
    UserLevelSettings store;
    QStringList stored;
    for (int i = 0; i < 3; ++i) {
        // The password has to be short for this test. "same" gives 8 Base64 characters, so after
        // the "$" there are 127 - 9 = 118 filler characters that can differ. From 128 inner
        // characters on there is no filler, and equal passwords would give equal stored forms.
        ASSERT_TRUE(store.storePassword(QStringLiteral("SN1"), 1, QStringLiteral("same")));
        stored << rawValue(QStringLiteral("SN1/ul1"));
        EXPECT_EQ(store.decodePassword(stored.last()), QStringLiteral("same"));
    }
    // Also within one millisecond.
    EXPECT_NE(stored.at(0), stored.at(1));
    EXPECT_NE(stored.at(1), stored.at(2));
    UserLevelSettings other;
    ASSERT_TRUE(other.storePassword(QStringLiteral("SN1"), 1, QStringLiteral("same")));
    // A second instance must not repeat the filler of the first, as it would if each object
    // started from the same fixed seed.
    EXPECT_FALSE(stored.contains(rawValue(QStringLiteral("SN1/ul1"))));
}

// Storing a password leaves the C library's random generator alone: what
// the rest of the program draws from it after seeding stays the same.
TEST_F(UserLevelStoreTest, StoringLeavesTheProcessWideRandomGeneratorAlone)
{
    const auto draws = [] {
        std::vector<int> values;
        for (int i = 0; i < 4; ++i)
            values.push_back(std::rand());
        return values;
    };
    std::srand(12345u);
    const std::vector<int> expected = draws();

    // Constructed before the second seeding, so the comparison covers storePassword alone.
    UserLevelSettings store;
    std::srand(12345u);
    // "short" needs filler, so random characters really are drawn during this call. A single
    // rand() or srand() inside it would shift or replace the sequence compared below.
    ASSERT_TRUE(store.storePassword(QStringLiteral("SN1"), 1, QStringLiteral("short")));
    EXPECT_EQ(draws(), expected);
}

// A serial number is one settings group whatever it holds: "/" would nest
// groups, and the window settings of the same device use the same group.
TEST_F(UserLevelStoreTest, ASerialNumberIsOneSanitisedGroup)
{
    // Becomes "KYR_0042__b_". Callers pass the serial number unchanged; the store does the
    // replacing.
    const QString serial = QStringLiteral("KYR/0042 (b)");
    {
        UserLevelSettings store;
        ASSERT_TRUE(store.storePassword(serial, 2, QStringLiteral("pw2")));
        store.setAutosetUserLevel(serial, 2, true);
    }
    QSettings plain(storeFile(), QSettings::IniFormat);
    // Compares the whole list of top-level groups, so a nested group "KYR" beside the sanitised
    // one would fail too.
    EXPECT_EQ(plain.childGroups(), QStringList{QStringLiteral("KYR_0042__b_")});
    EXPECT_EQ(plain.value(QStringLiteral("KYR_0042__b_/autoset-ul")).toInt(), 2);

    UserLevelSettings again;
    EXPECT_TRUE(again.hasAutosetUserLevel(serial));
    EXPECT_EQ(again.autosetUserLevel(serial).password, QStringLiteral("pw2"));
    // Takes the password but leaves the automatic level, as the last check shows.
    again.removePasswords(serial);
    QSettings after(storeFile(), QSettings::IniFormat);
    EXPECT_FALSE(after.contains(QStringLiteral("KYR_0042__b_/ul2")));
    EXPECT_EQ(after.value(QStringLiteral("KYR_0042__b_/autoset-ul")).toInt(), 2);
}

// A store file written by an earlier version keeps its entries under the
// serial number as it was. The first use of that serial number moves them
// to the sanitised group, so no stored password is lost; whichever call
// comes first does it.
TEST_F(UserLevelStoreTest, EntriesUnderTheRawSerialNumberMoveToTheSanitisedGroup)
{
    QString secret;
    QString other;
    {
        // Produces valid stored forms by saving under the scratch device "tmp" and copying the raw
        // text. The second store overwrites the first, so each form is read straight after it is
        // written.
        UserLevelSettings encoder;
        ASSERT_TRUE(encoder.storePassword(QStringLiteral("tmp"), 1, QStringLiteral("secret")));
        secret = rawValue(QStringLiteral("tmp/ul1"));
        ASSERT_TRUE(encoder.storePassword(QStringLiteral("tmp"), 1, QStringLiteral("other")));
        other = rawValue(QStringLiteral("tmp/ul1"));
    }
    const QString serial = QStringLiteral("SN/7 x");
    const struct
    {
        const char *name;
        std::function<void(UserLevelSettings &)> use;
        // What autosetUserLevel returns as the password after the first use: the moved one, or an
        // empty one if that use removed it.
        QString passwordAfter;
    } firstUses[] = {
        {"hasAutosetUserLevel", [&](UserLevelSettings &store) { EXPECT_TRUE(store.hasAutosetUserLevel(serial)); },
         QStringLiteral("secret")},
        {"autosetUserLevel", [&](UserLevelSettings &store) { EXPECT_TRUE(store.autosetUserLevel(serial).valid); },
         QStringLiteral("secret")},
        {"storePassword of another level",
         [&](UserLevelSettings &store) { EXPECT_TRUE(store.storePassword(serial, 4, QStringLiteral("four"))); },
         QStringLiteral("secret")},
        {"setAutosetUserLevel of another level",
         [&](UserLevelSettings &store) { store.setAutosetUserLevel(serial, 3, false); }, QStringLiteral("secret")},
        // The passwords go after they moved; the automatic level stays.
        {"removePasswords", [&](UserLevelSettings &store) { store.removePasswords(serial); }, QString()},
    };
    for (const auto &firstUse : firstUses) {
        SCOPED_TRACE(firstUse.name);
        {
            // The scope makes QSettings write the old form to disk before the store opens the
            // file.
            QSettings plain(storeFile(), QSettings::IniFormat);
            // Also wipes the entries moved in the previous round and the scratch device, so each
            // row starts from the same file.
            plain.clear();
            // The old form: "SN/7 x" nests the group "7 x" in "SN".
            plain.setValue(QStringLiteral("SN/7 x/ul1"), secret);
            plain.setValue(QStringLiteral("SN/7 x/autoset-ul"), 1);
            // Another device's entries under the same first part stay.
            plain.setValue(QStringLiteral("SN/8/ul1"), other);
        }
        {
            UserLevelSettings store;
            firstUse.use(store);
        }
        QSettings plain(storeFile(), QSettings::IniFormat);
        // The file is inspected before another store is used: reading the level through one would
        // itself move leftover entries and hide a first use that did not.
        EXPECT_FALSE(plain.contains(QStringLiteral("SN/7 x/ul1")));
        EXPECT_FALSE(plain.contains(QStringLiteral("SN/7 x/autoset-ul")));
        EXPECT_EQ(plain.value(QStringLiteral("SN/8/ul1")).toString(), other);
        EXPECT_EQ(plain.value(QStringLiteral("SN_7_x/autoset-ul")).toInt(), 1);
        UserLevelSettings again;
        const melix::AutosetUserLevel autoset = again.autosetUserLevel(serial);
        // True for removePasswords as well: a level without a stored password is still a valid
        // automatic level, with an empty password.
        EXPECT_TRUE(autoset.valid);
        EXPECT_EQ(autoset.level, 1);
        EXPECT_EQ(autoset.password, firstUse.passwordAfter);
    }
}

// An entry already under the sanitised group is newer than one left under
// the raw serial number: it is kept, the old one goes. A serial number that
// QSettings would file under another one's group ("/x" under "x") moves
// nothing.
TEST_F(UserLevelStoreTest, MovingKeepsNewerEntriesAndOtherDevicesEntries)
{
    QString newer;
    QString older;
    {
        UserLevelSettings encoder;
        ASSERT_TRUE(encoder.storePassword(QStringLiteral("tmp"), 1, QStringLiteral("newer")));
        newer = rawValue(QStringLiteral("tmp/ul1"));
        ASSERT_TRUE(encoder.storePassword(QStringLiteral("tmp"), 1, QStringLiteral("older")));
        older = rawValue(QStringLiteral("tmp/ul1"));
    }
    {
        QSettings plain(storeFile(), QSettings::IniFormat);
        plain.clear();
        // "A B" and "A_B" share the group "A_B" after sanitising, so both entries compete for the
        // key "A_B/ul1".
        plain.setValue(QStringLiteral("A B/ul1"), older);
        plain.setValue(QStringLiteral("A_B/ul1"), newer);
        plain.setValue(QStringLiteral("A_B/autoset-ul"), 1);
        // QSettings drops a leading slash, so a raw lookup for the serial number "/x" would end up
        // at these entries of device "x".
        plain.setValue(QStringLiteral("x/ul1"), older);
        plain.setValue(QStringLiteral("x/autoset-ul"), 1);
    }
    {
        UserLevelSettings store;
        EXPECT_EQ(store.autosetUserLevel(QStringLiteral("A B")).password, QStringLiteral("newer"));
        // The sanitised group of "/x" is "_x", which has no entries. True here would mean that the
        // entries of "x" had been taken.
        EXPECT_FALSE(store.hasAutosetUserLevel(QStringLiteral("/x")));
    }
    QSettings plain(storeFile(), QSettings::IniFormat);
    // The old entry goes although its value was not used, so it cannot come back on a later use.
    EXPECT_FALSE(plain.contains(QStringLiteral("A B/ul1")));
    EXPECT_EQ(plain.value(QStringLiteral("A_B/ul1")).toString(), newer);
    EXPECT_EQ(plain.value(QStringLiteral("x/ul1")).toString(), older);
    EXPECT_EQ(plain.value(QStringLiteral("x/autoset-ul")).toInt(), 1);
}

TEST_F(UserLevelStoreTest, RemovePasswordsTakesLevelsZeroToFourOnly)
{
    {
        UserLevelSettings store;
        // Goes one level beyond the range that removePasswords covers, so that level 5 can show
        // where it stops.
        for (int level = 0; level <= 5; ++level)
            ASSERT_TRUE(store.storePassword(QStringLiteral("SN1"), level, QStringLiteral("p%1").arg(level)));
        // Its level lies within the removed range, so just the serial number protects it.
        ASSERT_TRUE(store.storePassword(QStringLiteral("SN2"), 1, QStringLiteral("other device")));
        store.setAutosetUserLevel(QStringLiteral("SN1"), 2, true);
    }
    {
        UserLevelSettings store;
        // A new instance does the removing, so it has to work on what the file holds.
        store.removePasswords(QStringLiteral("SN1"));
    }

    QSettings plain(storeFile(), QSettings::IniFormat);
    for (int level = 0; level <= 4; ++level)
        EXPECT_FALSE(plain.contains(QStringLiteral("SN1/ul%1").arg(level))) << level;
    EXPECT_TRUE(plain.contains(QStringLiteral("SN1/ul5")));
    EXPECT_TRUE(plain.contains(QStringLiteral("SN2/ul1")));
    // The automatic level still names level 2, whose password is now gone.
    EXPECT_EQ(plain.value(QStringLiteral("SN1/autoset-ul")).toInt(), 2);
}

// Enabling writes the level over whatever is there. Disabling writes -1 if the current value
// equals the given level and changes nothing otherwise: with 3 stored, disabling 2 leaves 3, while
// disabling 3 would give -1.
TEST_F(UserLevelStoreTest, SettingAndClearingTheAutomaticLevel)
{
    const struct {
        QVariant stored; // invalid: no entry
        int level;
        bool enable;
        // An invalid value means that no entry may exist afterwards, which differs from an entry
        // holding -1.
        QVariant expected;
    } table[] = {
        {QVariant(), 2, true, 2},
        {3, 2, true, 2},
        {3, 2, false, 3},   // another level stays
        {2, 2, false, -1},  // the same level is reset
        {QVariant(), 2, false, QVariant()},
        {QVariant(), -1, false, -1},  // a missing entry reads as -1
    };
    for (const auto &row : table) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(row.stored.toString())
                         .arg(row.level)
                         .arg(row.enable)
                         .toStdString());
        {
            QSettings plain(storeFile(), QSettings::IniFormat);
            plain.clear();
            // An invalid value writes no key at all, so the store meets a missing entry rather
            // than an empty one.
            if (row.stored.isValid())
                plain.setValue(QStringLiteral("SN5/autoset-ul"), row.stored);
        }
        {
            UserLevelSettings store;
            store.setAutosetUserLevel(QStringLiteral("SN5"), row.level, row.enable);
        }
        QSettings plain(storeFile(), QSettings::IniFormat);
        const QVariant value = plain.value(QStringLiteral("SN5/autoset-ul"));
        // Existence is compared first because an invalid QVariant converts to 0, which would look
        // like level 0.
        EXPECT_EQ(value.isValid(), row.expected.isValid());
        if (row.expected.isValid()) {
            EXPECT_EQ(value.toInt(), row.expected.toInt());
        }
    }
}

TEST_F(UserLevelStoreTest, ReadingTheAutomaticLevel)
{
    // The steps below share one store and build on each other: each call overwrites the level set
    // before it.
    UserLevelSettings store;
    // Nothing stored.
    EXPECT_FALSE(store.hasAutosetUserLevel(QStringLiteral("SN1")));
    EXPECT_FALSE(store.autosetUserLevel(QStringLiteral("SN1")).valid);

    // A stored -1 is an entry, but no automatic login.
    store.setAutosetUserLevel(QStringLiteral("SN1"), -1, true);
    // hasAutosetUserLevel asks whether the entry exists, whereas the valid flag also depends on
    // its value; -1 separates the two.
    EXPECT_TRUE(store.hasAutosetUserLevel(QStringLiteral("SN1")));
    EXPECT_FALSE(store.autosetUserLevel(QStringLiteral("SN1")).valid);

    // A level without a stored password: valid, with an empty password.
    store.setAutosetUserLevel(QStringLiteral("SN1"), 3, true);
    melix::AutosetUserLevel autoset = store.autosetUserLevel(QStringLiteral("SN1"));
    EXPECT_TRUE(autoset.valid);
    EXPECT_EQ(autoset.level, 3);
    // An empty password here does not tell whether none was stored or an empty one was, since an
    // empty password can be stored as well.
    EXPECT_TRUE(autoset.password.isEmpty());

    // The device-independent entry is read, but never reported as present.
    ASSERT_TRUE(store.storePassword(QString(), 1, QStringLiteral("anywhere")));
    store.setAutosetUserLevel(QString(), 1, true);
    EXPECT_FALSE(store.hasAutosetUserLevel(QString()));
    autoset = store.autosetUserLevel(QString());
    EXPECT_TRUE(autoset.valid);
    EXPECT_EQ(autoset.level, 1);
    EXPECT_EQ(autoset.password, QStringLiteral("anywhere"));
}

TEST_F(UserLevelStoreTest, ScramblingIsItsOwnInverseWithA128ByteKey)
{
    UserLevelSettings store;
    // Scrambling zero bytes gives back the key itself, and 256 of them cover two rounds of 128, so
    // the halves must be equal.
    const QByteArray zeros(256, '\0');
    const QByteArray key = store.scramble(zeros);
    EXPECT_EQ(key.left(128), key.mid(128));
    EXPECT_NE(key.left(128), QByteArray(128, '\0'));

    QByteArray data;
    // 300 bytes run through the key twice and 44 bytes into a third round, so the wrap-around is
    // covered. The cast keeps the low byte: 37 * 7 = 259 becomes 3. As 7 is odd, all 256 byte
    // values occur.
    for (int i = 0; i < 300; ++i)
        data.append(static_cast<char>(i * 7));
    EXPECT_NE(store.scramble(data), data);
    EXPECT_EQ(store.scramble(store.scramble(data)), data);
}

// Stored forms written by earlier versions must still decode: the built-in key
// is part of the file format.
TEST_F(UserLevelStoreTest, TheBuiltInKeyDecodesKnownStoredForms)
{
    // The stored forms below are fixed inputs. Storing the same passwords again would give other
    // filler, so the test can compare just the decoded result, not the text.
    UserLevelSettings store;
    EXPECT_EQ(store.decodePassword(QStringLiteral(
        "YNjK0sV4fj3f5wB/Mio3RArmwVJenI8cKuA3CeOsoJTO7AJTJZQukJ1yyN8+aOvwx4jot75/YAUObRS83s6m4DlY"
        "xTaGiN0gD8/navAVrpZpHIyT5ZXxS/Uugng2+/VxbCFz78AjZzlSJOq/BUYTlSfkguKByfUMNkDhikUnTW==")), QStringLiteral("secret"));
    EXPECT_EQ(store.decodePassword(QStringLiteral(
        "J6bZ6uZ9BmOm42JEGx1QQw3ZhExmoZZLT8YZLuqpqJ+/wChuG4cr+4Ry5u4gMPD9tbbFhOBlCAgIdF6JpJ/mkjty"
        "kgq/brUWTYOrnGYH2RT4ARy5qAlEUYZEx/a/wIO+e72xl3ukIrBoERQ9IlNHmZOv8cLWMMjaIuxZT/BGeQ==")), QString());
}

TEST_F(UserLevelStoreTest, TheScrambleKeyComesFromTheMainSettings)
{
    QByteArray customKey;
    for (int i = 0; i < 128; ++i)
        customKey.append(static_cast<char>(255 - i));
    QString storedWithBuiltIn;
    {
        // Must come before the setting is written, so that this form is made with the built-in
        // key.
        UserLevelSettings store;
        ASSERT_TRUE(store.storePassword(QStringLiteral("SN1"), 1, QStringLiteral("secret")));
        storedWithBuiltIn = rawValue(QStringLiteral("SN1/ul1"));
    }
    {
        // The scope closes the main settings before the next store is created, which then finds
        // the new key there.
        melix::MelixSettings main(melix::MainSettingsGroup);
        main.setValue(melix::SettingsKeys::UserLevelScrambleKey,
                      QString::fromLatin1(customKey.toBase64()));
    }
    UserLevelSettings custom;
    // Zero bytes return the key in use, so this compares it with the configured one byte by byte.
    EXPECT_EQ(custom.scramble(QByteArray(128, '\0')), customKey);
    ASSERT_TRUE(custom.storePassword(QStringLiteral("SN1"), 2, QStringLiteral("secret")));
    const QString storedWithCustom = rawValue(QStringLiteral("SN1/ul2"));
    EXPECT_EQ(custom.decodePassword(storedWithCustom), QStringLiteral("secret"));
    // Another key gives a wrong password, never a failure.
    EXPECT_NE(custom.decodePassword(storedWithBuiltIn), QStringLiteral("secret"));
}

TEST_F(UserLevelStoreTest, AMalformedKeySettingFallsBackToTheBuiltInKey)
{
    GlobalDispatcherGuard guard;
    ASSERT_TRUE(melix::LogMessageDispatcher::create());
    auto *handler = new RecordingHandler();
    melix::LogMessageDispatcher::instance()->addHandler(handler);

    // Taken from a temporary store before the setting is written, as the reference for the
    // comparisons below.
    const QByteArray builtIn = UserLevelSettings().scramble(QByteArray(128, '\0'));
    // The first value is well-formed Base64 but too short: eight characters with one "=" give five
    // bytes, not 128. The second has characters outside the Base64 alphabet.
    const QString malformed[] = {QStringLiteral("c2hvcnQ="), QStringLiteral("not base64 at all!"),
                                 QString()};
    for (const QString &value : malformed) {
        {
            // Closed before the store is created, so each round meets the value just written.
            melix::MelixSettings main(melix::MainSettingsGroup);
            main.setValue(melix::SettingsKeys::UserLevelScrambleKey, value);
        }
        UserLevelSettings store;
        EXPECT_EQ(store.scramble(QByteArray(128, '\0')), builtIn) << value.toStdString();
    }
    // One record for each malformed value. The store that supplied the reference key logs nothing,
    // so a key that was not configured is no reason for a warning.
    ASSERT_EQ(handler->records.size(), 3u);
    EXPECT_EQ(handler->records.front().level(), melix::LogMessage::Warning);
    // The warning names the setting, so that a reader of the log can find the entry to correct.
    EXPECT_TRUE(handler->records.front().text().contains(melix::SettingsKeys::UserLevelScrambleKey));
}

} // namespace
