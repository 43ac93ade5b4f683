// The program started as a user starts it: a child process, offscreen, with a
// settings folder of its own.

#ifdef MELIX_KYRPRO_PROGRAM

#include <DeviceDescription/devicedescription.h>
#include <MelixNexal/nexalsystem.h>

#include "melixtest/controllerwaits.h"
#include "melixtest/roundtrip.h"
#include "testpeer/deadline.h"
#include "testpeer/scriptedcontroller.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace std::chrono_literals;
using testpeer::kDeadlineMs;

namespace {

// An X display of the test's own (Xvfb), on which the program's main window
// can be asked to close as a window manager asks: a WM_DELETE_WINDOW message.
class XDisplay
{
public:
    // The client's connection is given up before its server is ended. This also works after a
    // start() that failed half way: the pointer is then still null or the server is not running,
    // and that step is skipped.
    ~XDisplay()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        if (m_server.state() != QProcess::NotRunning) {
            // A polite end first, so that the server can remove its lock file and socket; kill()
            // follows only when 10 seconds were not enough.
            m_server.terminate();
            if (!m_server.waitForFinished(10000)) {
                m_server.kill();
                m_server.waitForFinished(10000);
            }
        }
    }

    // Starts the server on a free display; its number is written to its
    // standard output once it accepts clients.
    bool start()
    {
        // With -displayfd 1 the server itself picks a free display number and writes it to
        // descriptor 1, so tests running side by side do not fight over a fixed number.
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1280x1024x24")});
        if (!m_server.waitForStarted(kDeadlineMs))
            return false;
        // The number may arrive in pieces, so reading goes on to the line end; stopping at the
        // first piece could take display 101 for display 10. The deadline applies to each wait,
        // not to the whole loop.
        QByteArray number;
        while (!number.contains('\n')) {
            if (!m_server.waitForReadyRead(kDeadlineMs))
                return false;
            number += m_server.readAllStandardOutput();
        }
        // The line end is cut off, so that "99\n" becomes the display name ":99".
        m_name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        // xcb_connect reports a failure through the error state of the object it returns, not
        // through a null pointer, hence the second check. A connection in error still has to be
        // disconnected, which the destructor does.
        m_connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
        return m_connection && !xcb_connection_has_error(m_connection);
    }
    QString name() const { return m_name; }

    // The shown top-level window whose title begins with the text; 0 when
    // there is none (yet).
    xcb_window_t shownWindowTitled(const QByteArray &title)
    {
        // Needs a start() that succeeded. Just the direct children of the root window are
        // searched: no window manager runs on this server that would wrap the program's windows in
        // frames of its own.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const xcb_atom_t nameAtom = atom("_NET_WM_NAME");
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr);
        if (!tree)
            return 0;
        xcb_window_t found = 0;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            // A window can vanish between the tree query and this request. The reply is then null
            // and the window counts as not shown.
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
            // Viewable means mapped together with its ancestors; a window that was created but not
            // yet shown is unmapped and passed over.
            const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!shown)
                continue;
            // The length 256 counts units of four bytes, so up to 1024 bytes of the title are
            // fetched. A window without the property still gives a reply, with an empty value that
            // does not match the title.
            xcb_get_property_reply_t *property = xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, children[i], nameAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                nullptr);
            if (property) {
                // The property's bytes carry no terminating zero, so the length is passed along.
                // QByteArray copies them, which lets the reply be freed below.
                const QByteArray text(static_cast<const char *>(xcb_get_property_value(property)),
                                      xcb_get_property_value_length(property));
                if (text.startsWith(title))
                    found = children[i];
            }
            std::free(property);
        }
        // The children array lies inside this reply, so it is freed only after the loop; the
        // window id in found is a plain number and outlives it.
        std::free(tree);
        return found;
    }

    // Asks the window to close, as a window manager does on its close button.
    void requestClose(xcb_window_t window)
    {
        xcb_client_message_event_t message;
        // xcb_send_event sends a fixed 32 bytes. Clearing the structure gives the data words that
        // are not set below a defined value of zero.
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        // Format 32 declares the data as 32-bit words, matching the use of data32: word 0 names
        // the protocol, word 1 the time.
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the server delivers the message to the client that created the
        // window, which here is the program under test.
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        // Requests are buffered and no reply is awaited here, so without the flush the message
        // could stay in this process while the test waits for the program to end.
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        // The 0 stands for "create if missing", so the atom is valid even when the test asks for
        // the name before the program has used it. A failed request gives XCB_ATOM_NONE.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return value;
    }

    QProcess m_server;
    QString m_name;
    // Null until start() gets as far as connecting; the destructor relies on this.
    xcb_connection_t *m_connection = nullptr;
};

// Gives each test a fresh settings folder and one child process. mainSettings() writes into the
// folder that start() passes to the program, so a test that needs saved settings writes them, and
// lets the QSettings object go, before it starts the program.
class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(configDir.isValid()); }

    // Some tests leave the program running on purpose, and a failed assertion can leave it running
    // too; either way it is killed here, before the settings folder is removed with the fixture.
    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // Starts the program offscreen, or on the X display named.
    void start(const QStringList &arguments, const QString &display = QString())
    {
        // The inherited environment is kept as a base, so that search paths still hold for the
        // child; the entries below replace single values in it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (display.isEmpty()) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            environment.insert(QStringLiteral("DISPLAY"), display);
        }
        // On Unix, Qt looks for user settings below this folder. The program thus reads what
        // mainSettings() wrote and leaves the settings of the account running the test alone.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir.path());
        // The checks compare English message texts, which a locale of the machine could otherwise
        // change.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(MELIX_KYRPRO_PROGRAM), arguments);
        ASSERT_TRUE(process.waitForStarted(kDeadlineMs));
    }

    // Runs the program to its end; false when it did not end in time.
    bool run(const QStringList &arguments)
    {
        start(arguments);
        // Also false when the program did not start at all, because the assertion in start()
        // leaves only that method. After false, output and errors still hold their old text.
        if (!process.waitForFinished(kDeadlineMs))
            return false;
        output = QString::fromLocal8Bit(process.readAllStandardOutput());
        errors = QString::fromLocal8Bit(process.readAllStandardError());
        return true;
    }

    // Ends a check that the program connected nowhere: a system of the
    // test's own connects to the controller and reads once. The controller
    // accepts connections in the order they were opened: once it has the
    // test's own, it has any opened before.
    static bool ownConnectionRoundTrip(const testpeer::ScriptedController &peer)
    {
        // The counts the callers check afterwards rest on this: when exactly 1 connection is seen,
        // it is the probe's; a program that had connected as well would make it 2. If the tree
        // cannot be built, the && stops before connecting and the callers' assertion fails.
        melix::NexalSystem probe;
        return probe.buildTreeFromXml(DeviceDescription::xml())
               && melixtest::ownConnectionRoundTrip(probe, peer.commandPort(), peer.monitorPort());
    }

    // The main settings of the program as a plain INI file.
    std::unique_ptr<QSettings> mainSettings()
    {
        // QSettings writes its file at the latest when it is destroyed. The callers therefore hold
        // the object in a block of its own that ends before the program starts.
        const QString folder = configDir.filePath(QStringLiteral("Kelvane/KYRpro"));
        QDir().mkpath(folder);
        return std::make_unique<QSettings>(folder + QStringLiteral("/melix.ini"), QSettings::IniFormat);
    }

    // Declared before the process and so destroyed after it: the folder outlives the child that
    // uses it.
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
    // The search for an option begins where the one before was found. An option printed too early
    // is therefore not found, indexOf gives -1 and the assertion fails, which is how the order is
    // checked.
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
    // The ports are 65536, one above the largest 16-bit number, then a negative one and plain
    // text. The case with "a..b" has a bad host and a bad port at once, and the host's message is
    // the one expected. An unknown option has a message without "Bad ", so its expected count
    // below is 0.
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
        // run() reuses the one QProcess and replaces output and errors, so the checks below see
        // this case alone.
        ASSERT_TRUE(run(c.arguments));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 255);
        // The platform may warn before (a missing runtime folder, for example).
        EXPECT_TRUE(errors.contains(QString::fromLatin1(c.message) + QStringLiteral("\n\n")))
            << errors.toStdString();
        // Only the first failure is told.
        EXPECT_EQ(errors.count(QStringLiteral("Bad ")), QString::fromLatin1(c.message).count(QStringLiteral("Bad ")));
        // The message is looked for on standard error, the help on standard output.
        EXPECT_TRUE(output.contains(QStringLiteral("--cmd-port <port-nr>"))) << output.toStdString();
    }
}

// Two controllers on the same loopback address, told apart by their ports: one is named on the
// command line, the other saved for the automatic connect. The program has to reach the first and
// leave the second alone.
TEST_F(ProgramTest, AHostOnTheCommandLineConnectsBothLinesAndWinsOverTheSavedAutoConnect)
{
    const std::string description = DeviceDescription::xml().toStdString();
    testpeer::ScriptedController named(testpeer::DeviceModel::fromString(description));
    testpeer::ScriptedController saved(testpeer::DeviceModel::fromString(description));
    // Both are started before their port numbers are put into the settings and the arguments.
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
    // This wait comes before the look at the saved controller: once the program has opened both
    // lines to the named one, its choice has been made, and a missing connection to the other
    // means something.
    EXPECT_TRUE(melixtest::waitForConnections(named, testpeer::Line::Command, 1));
    EXPECT_TRUE(melixtest::waitForConnections(named, testpeer::Line::Monitor, 1));
    ASSERT_TRUE(ownConnectionRoundTrip(saved));
    EXPECT_EQ(saved.connectionCount(testpeer::Line::Command), 1) << "only the test's own connection";
    // A program that had crashed after connecting would pass the checks above.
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
    // A port without a host does not replace the saved connection: the program still goes to the
    // saved command port, and 0 is not refused as a bad value, unlike 65536 or -1.
    start({QStringLiteral("--cmd-port"), QStringLiteral("0")});
    EXPECT_TRUE(melixtest::waitForConnections(saved, testpeer::Line::Command, 1));
    EXPECT_TRUE(melixtest::waitForConnections(saved, testpeer::Line::Monitor, 1));
    saved.stop();
}

TEST_F(ProgramTest, NeitherHostNorSavedAutoConnectStartsWithoutConnecting)
{
    // A real display is needed here because the test has to end the program in an orderly way. "It
    // did not connect" can be checked only once it can no longer do so, and an offscreen window
    // gets no close request.
    XDisplay display;
    ASSERT_TRUE(display.start());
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
    start({QStringLiteral("--cmd-port"), QStringLiteral("0")}, display.name());

    // The program runs with its main window shown, and ends when asked to:
    // whatever it connected to in its life has reached the controller then.
    xcb_window_t window = 0;
    // The lambda stores the window it finds and reports whether there was one, so the wait ends
    // with window set. The title is compared by its beginning; text after the name does not
    // matter.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (window = display.shownWindowTitled("melix-kyrpro")) != 0; }, kDeadlineMs))
        << process.readAllStandardError().toStdString();
    display.requestClose(window);
    ASSERT_TRUE(process.waitForFinished(kDeadlineMs)) << "still running after the close request";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    // The order matters: the program has ended before the probe connects, so a connection it had
    // opened would come first in the controller's queue and be counted below.
    ASSERT_TRUE(ownConnectionRoundTrip(idle));
    EXPECT_EQ(idle.connectionCount(testpeer::Line::Command), 1) << "only the test's own connection";
    EXPECT_EQ(idle.connectionCount(testpeer::Line::Monitor), 1) << "only the test's own connection";
    idle.stop();
}

// The program ends when its main window is asked to close, also while the
// controller leaves the reads of the connect unanswered (the reply time-out
// would be 30 s) and the program is disconnecting from it.
TEST_F(ProgramTest, ClosingTheMainWindowEndsTheProgramWhileTheControllerWithholdsItsReplies)
{
    XDisplay display;
    ASSERT_TRUE(display.start());
    testpeer::ScriptedController silent(testpeer::DeviceModel::fromString(DeviceDescription::xml().toStdString()));
    // Set up before the controller starts, so that already the first read of the program stays
    // without a reply.
    silent.script(testpeer::Verb::Any, "", testpeer::Reply::silence());
    silent.start();

    start({QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--cmd-port"),
           QString::number(silent.commandPort()), QStringLiteral("--mon-port"),
           QString::number(silent.monitorPort())},
          display.name());

    // Connected, a read on the wire without an answer, the window shown.
    ASSERT_TRUE(melixtest::waitForConnections(silent, testpeer::Line::Monitor, 1))
        << process.readAllStandardError().toStdString();
    // A received command proves that a read is under way. Closing earlier could hit the program
    // before it had asked anything, and the case would not be tested.
    ASSERT_TRUE(melixtest::waitFor([&] { return !silent.received(testpeer::Line::Command).empty(); }));
    xcb_window_t window = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (window = display.shownWindowTitled("melix-kyrpro")) != 0; }, kDeadlineMs));
    display.requestClose(window);
    ASSERT_TRUE(process.waitForFinished(kDeadlineMs)) << "still running after the close request";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Looks at the end from the controller's side as well: the command line has been closed, not
    // just the window.
    EXPECT_TRUE(melixtest::waitForClosed(silent, testpeer::Line::Command));
    silent.stop();
}

} // namespace

#endif // MELIX_KYRPRO_PROGRAM
