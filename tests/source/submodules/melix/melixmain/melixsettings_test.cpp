/*
 * Checks where MelixSettings puts its INI file and that values written through the SettingsKeys
 * names survive a round trip. The fixture points the application name at a private folder below
 * XDG_CONFIG_HOME and clears that folder before and after a test. One test looks at paths; the
 * other writes a full set of keys, then reads the file as text, through a plain QSettings and
 * through a second MelixSettings.
 */
#include <MelixMain/melixsettings.h>

#include <QBitArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Gives the test its own application name (so its files cannot meet those of
// other tests) and removes the application's settings folder afterwards.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Never write into the real home of whoever runs the tests.
        ASSERT_FALSE(configHome().isEmpty()) << "the tests need a temporary XDG_CONFIG_HOME";
        // Saved after the check above: if that check fails, GoogleTest skips the test body but
        // still runs TearDown(), which uses the null name to see that nothing was set up.
        m_savedName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("melixsettings-test"));
        // Leftovers of an earlier run that was cut off would otherwise be read as this test's
        // values.
        QDir(appFolder()).removeRecursively();
    }
    void TearDown() override
    {
        // With XDG_CONFIG_HOME empty, appFolder() would be a path from the file system root, so
        // the recursive removal must not be reached.
        if (m_savedName.isNull())
            return;
        QDir(appFolder()).removeRecursively();
        QCoreApplication::setApplicationName(m_savedName);
    }
    static QString configHome()
    {
        return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    }
    static QString appFolder()
    {
        return configHome() + QStringLiteral("/Kelvane/melixsettings-test");
    }
    static QByteArray readFile(const QString &path)
    {
        // A file that cannot be opened gives an empty array, the same as an empty file; the
        // caller's check for empty text catches both.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }

private:
    QString m_savedName;
};

TEST_F(SettingsTest, TheFileLiesUnderTheOrganisationTheApplicationAndTheGroup)
{
    melix::MelixSettings settings(QStringLiteral("melix"));
    EXPECT_EQ(settings.format(), QSettings::IniFormat);
    EXPECT_EQ(settings.scope(), QSettings::UserScope);
    EXPECT_EQ(settings.organizationName(), QStringLiteral("Kelvane"));
    // The slash makes the application name a folder and the group the file name:
    // "melixsettings-test/melix" ends up as "melixsettings-test/melix.ini".
    EXPECT_EQ(settings.applicationName(), QStringLiteral("melixsettings-test/melix"));
    EXPECT_EQ(QFileInfo(settings.fileName()).absoluteFilePath(),
              QFileInfo(appFolder() + QStringLiteral("/melix.ini")).absoluteFilePath());

    melix::MelixSettings other(QStringLiteral("userlevel"));
    EXPECT_EQ(QFileInfo(other.fileName()).absoluteFilePath(),
              QFileInfo(appFolder() + QStringLiteral("/userlevel.ini")).absoluteFilePath());
}

TEST_F(SettingsTest, MainSettingsKeysAreWrittenAsIniSectionsAndReadBack)
{
    namespace K = melix::SettingsKeys;
    // Bits 0 and 2 of four are set, giving 1, 0, 1, 0, so a reversed or shortened array would not
    // compare equal on reading back.
    QBitArray columns(4);
    columns.setBit(0);
    columns.setBit(2);
    {
        melix::MelixSettings settings(melix::MainSettingsGroup);
        settings.setValue(K::ConnectionAutoConnect, true);
        settings.setValue(K::ConnectionIpNotSerial, false);
        settings.setValue(K::ConnectionIpAddress, QStringLiteral("192.168.54.17"));
        settings.setValue(K::ConnectionCommandPort, 1998);
        settings.setValue(K::ConnectionMonitoringPort, 1999);
        settings.setValue(K::ConnectionSerialPort, QStringLiteral("COM3"));
        settings.setValue(K::ConnectionSerialBaudrate, 115200u);
        settings.setValue(K::ConnectionSerialSettings, QStringLiteral("8N1"));
        settings.setValue(K::ConnectionVisibleColumns, columns);
        settings.setValue(K::ConnectionNoConnectionPrompt, true);
        // The length is given by hand, two control bytes plus eight letters, and must follow any
        // change to the literal.
        settings.setValue(K::MainWindowGeometry, QByteArray("\x01\x02geometry", 10));
        settings.setValue(K::MainWindowLogDockWidgetShown, true);
        settings.setValue(K::MainWindowCommunicationDockWidgetShown, false);
        settings.setValue(K::DeviceControlBuildLastModel, QStringLiteral("KYR pro 2"));
        settings.setValue(K::EditorDialogFont, QStringLiteral("Monospace,10,-1,5,50,0,0,0,0,0"));
        settings.setValue(K::DisableConnectionDialogAutosearch, true);
        // Writes the values to disk now, and status() then shows whether that worked; the text
        // checks below read the file itself.
        settings.sync();
        EXPECT_EQ(settings.status(), QSettings::NoError);
    }

    // The file as plain INI text: sections and keys as the other readers expect them.
    const QString text = QString::fromUtf8(readFile(appFolder() + QStringLiteral("/melix.ini")));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("[ConnectionSettings]"))) << text.toStdString();
    // The newlines on both sides pin a whole line, so the key cannot match as the tail of a longer
    // name, nor the value as the start of a longer one. They also expect bare line feeds as line
    // ends.
    EXPECT_TRUE(text.contains(QStringLiteral("\nIpAddress=192.168.54.17\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nCommandPort=1998\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nMonitoringPort=1999\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nSerialSettings=8N1\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[MainWindow]")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nLogDockWidgetShown=true\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[DeviceControlBuild]")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nLastModel=KYR pro 2\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[EditorDialog]")));
    // A key without "/" stands in the general section.
    EXPECT_TRUE(text.contains(QStringLiteral("[General]\nDisableConnectionDialogAutosearch=true\n")));

    // A plain QSettings on the same file with its groups reads the same values.
    QSettings plain(appFolder() + QStringLiteral("/melix.ini"), QSettings::IniFormat);
    plain.beginGroup(QStringLiteral("ConnectionSettings"));
    EXPECT_EQ(plain.value(QStringLiteral("AutoConnect")).toBool(), true);
    EXPECT_EQ(plain.value(QStringLiteral("SerialPort")).toString(), QStringLiteral("COM3"));
    EXPECT_EQ(plain.value(QStringLiteral("SerialBaudrate")).toUInt(), 115200u);
    plain.endGroup();

    // A new instance reads every value back with its type.
    melix::MelixSettings again(melix::MainSettingsGroup);
    EXPECT_EQ(again.value(K::ConnectionAutoConnect).toBool(), true);
    EXPECT_EQ(again.value(K::ConnectionIpNotSerial).toBool(), false);
    EXPECT_EQ(again.value(K::ConnectionIpAddress).toString(), QStringLiteral("192.168.54.17"));
    EXPECT_EQ(again.value(K::ConnectionCommandPort).toInt(), 1998);
    EXPECT_EQ(again.value(K::ConnectionMonitoringPort).toInt(), 1999);
    EXPECT_EQ(again.value(K::ConnectionSerialBaudrate).toUInt(), 115200u);
    EXPECT_EQ(again.value(K::ConnectionVisibleColumns).toBitArray(), columns);
    EXPECT_EQ(again.value(K::ConnectionNoConnectionPrompt).toBool(), true);
    EXPECT_EQ(again.value(K::MainWindowGeometry).toByteArray(), QByteArray("\x01\x02geometry", 10));
    EXPECT_EQ(again.value(K::MainWindowCommunicationDockWidgetShown).toBool(), false);
    // The commas must not split the value: QSettings reads unquoted commas in an INI file as a
    // list, and a list of several items does not convert to a single string.
    EXPECT_EQ(again.value(K::EditorDialogFont).toString(),
              QStringLiteral("Monospace,10,-1,5,50,0,0,0,0,0"));
    EXPECT_EQ(again.value(K::DisableConnectionDialogAutosearch).toBool(), true);
}

} // namespace
