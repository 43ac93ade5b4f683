// The program started as a user starts it: a child process, offscreen, with a
// settings folder of its own.

#ifdef MELIX_KYRPRO_PROGRAM

#include <DeviceDescription/devicedescription.h>

#include "testpeer/scriptedcontroller.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(configDir.isValid()); }

    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    void start(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir.path());
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(MELIX_KYRPRO_PROGRAM), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // Runs the program to its end; false when it did not end in time.
    bool run(const QStringList &arguments)
    {
        start(arguments);
        if (!process.waitForFinished(60000))
            return false;
        output = QString::fromLocal8Bit(process.readAllStandardOutput());
        errors = QString::fromLocal8Bit(process.readAllStandardError());
        return true;
    }

    // The main settings of the program as a plain INI file.
    std::unique_ptr<QSettings> mainSettings()
    {
        const QString folder = configDir.filePath(QStringLiteral("Kelvane/KYRpro"));
        QDir().mkpath(folder);
        return std::make_unique<QSettings>(folder + QStringLiteral("/melix.ini"), QSettings::IniFormat);
    }

    QTemporaryDir configDir;
    QProcess process;
    QString output;
    QString errors;
};

TEST_F(ProgramTest, HelpListsTheOptionsInOrderAndExitsWithZero)
{
    ASSERT_TRUE(run({QStringLiteral("--help")}));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    int position = 0;
    for (const char *option : {"--host <host-addr>", "--cmd-port <port-nr>", "--mon-port <port-nr>",
                               "--system-model <system-model>", "--help"}) {
        const int found = output.indexOf(QString::fromLatin1(option), position);
        ASSERT_GE(found, 0) << option << "\n" << output.toStdString();
        position = found;
    }
}

TEST_F(ProgramTest, BadValuesPrintTheirMessageABlankLineAndTheHelpAndExitWith255)
{
    const struct {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{QStringLiteral("--cmd-port"), QStringLiteral("65536")}, "Bad Command-Line port: 65536"},
        {{QStringLiteral("--cmd-port"), QStringLiteral("-1")}, "Bad Command-Line port: -1"},
        {{QStringLiteral("--cmd-port"), QStringLiteral("abc")}, "Bad Command-Line port: abc"},
        {{QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--mon-port"),
          QStringLiteral("x")},
         "Bad Monitoring-Line port: x"},
        {{QStringLiteral("--host"), QStringLiteral("a..b"), QStringLiteral("--mon-port"),
          QStringLiteral("x")},
         "Bad host address address: a..b"},
        {{QStringLiteral("--no-such-option")}, "Unknown option 'no-such-option'."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        ASSERT_TRUE(run(c.arguments));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 255);
        // The platform may warn before (a missing runtime folder, for example).
        EXPECT_TRUE(errors.contains(QString::fromLatin1(c.message) + QStringLiteral("\n\n")))
            << errors.toStdString();
        // Only the first failure is told.
        EXPECT_EQ(errors.count(QStringLiteral("Bad ")), QString::fromLatin1(c.message).count(QStringLiteral("Bad ")));
        EXPECT_TRUE(output.contains(QStringLiteral("--cmd-port <port-nr>"))) << output.toStdString();
    }
}

TEST_F(ProgramTest, AHostOnTheCommandLineConnectsBothLinesAndWinsOverTheSavedAutoConnect)
{
    const std::string description = DeviceDescription::xml().toStdString();
    testpeer::ScriptedController named(testpeer::DeviceModel::fromString(description));
    testpeer::ScriptedController saved(testpeer::DeviceModel::fromString(description));
    named.start();
    saved.start();
    {
        auto settings = mainSettings();
        settings->setValue(QStringLiteral("ConnectionSettings/AutoConnect"), true);
        settings->setValue(QStringLiteral("ConnectionSettings/IpNotSerial"), true);
        settings->setValue(QStringLiteral("ConnectionSettings/IpAddress"), QStringLiteral("127.0.0.1"));
        settings->setValue(QStringLiteral("ConnectionSettings/CommandPort"), saved.commandPort());
        settings->setValue(QStringLiteral("ConnectionSettings/MonitoringPort"), saved.monitorPort());
    }
    start({QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--cmd-port"),
           QString::number(named.commandPort()), QStringLiteral("--mon-port"),
           QString::number(named.monitorPort())});
    EXPECT_TRUE(named.waitForConnections(testpeer::Line::Command, 1, 30s));
    EXPECT_TRUE(named.waitForConnections(testpeer::Line::Monitor, 1, 30s));
    EXPECT_EQ(saved.connectionCount(testpeer::Line::Command), 0);
    EXPECT_EQ(process.state(), QProcess::Running);
    named.stop();
    saved.stop();
}

TEST_F(ProgramTest, WithoutAHostTheSavedAutoConnectConnects)
{
    testpeer::ScriptedController saved(
        testpeer::DeviceModel::fromString(DeviceDescription::xml().toStdString()));
    saved.start();
    {
        auto settings = mainSettings();
        settings->setValue(QStringLiteral("ConnectionSettings/AutoConnect"), true);
        settings->setValue(QStringLiteral("ConnectionSettings/IpNotSerial"), true);
        settings->setValue(QStringLiteral("ConnectionSettings/IpAddress"), QStringLiteral("127.0.0.1"));
        settings->setValue(QStringLiteral("ConnectionSettings/CommandPort"), saved.commandPort());
        settings->setValue(QStringLiteral("ConnectionSettings/MonitoringPort"), saved.monitorPort());
    }
    start({QStringLiteral("--cmd-port"), QStringLiteral("0")});
    EXPECT_TRUE(saved.waitForConnections(testpeer::Line::Command, 1, 30s));
    EXPECT_TRUE(saved.waitForConnections(testpeer::Line::Monitor, 1, 30s));
    saved.stop();
}

TEST_F(ProgramTest, NeitherHostNorSavedAutoConnectStartsWithoutConnecting)
{
    testpeer::ScriptedController idle(
        testpeer::DeviceModel::fromString(DeviceDescription::xml().toStdString()));
    idle.start();
    // The controller is known but not chosen for an automatic connect.
    {
        auto settings = mainSettings();
        settings->setValue(QStringLiteral("ConnectionSettings/AutoConnect"), false);
        settings->setValue(QStringLiteral("ConnectionSettings/IpNotSerial"), true);
        settings->setValue(QStringLiteral("ConnectionSettings/IpAddress"), QStringLiteral("127.0.0.1"));
        settings->setValue(QStringLiteral("ConnectionSettings/CommandPort"), idle.commandPort());
        settings->setValue(QStringLiteral("ConnectionSettings/MonitoringPort"), idle.monitorPort());
    }
    start({QStringLiteral("--cmd-port"), QStringLiteral("0")});
    // Still running after a start that asked for no connection.
    EXPECT_FALSE(process.waitForFinished(5000)) << process.readAllStandardError().toStdString();
    EXPECT_EQ(idle.connectionCount(testpeer::Line::Command), 0);
    idle.stop();
}

} // namespace

#endif // MELIX_KYRPRO_PROGRAM
