/*
 * Checks how program arguments become a host address, two ports, a system model and a state, and
 * what remains of them when an argument is bad. Each test makes its own CommandLineOptions,
 * because an object keeps the outcome of its first parse. Most cases are rows of one table, run in
 * turn and compared by state, error text and values. The other tests cover the defaults, host name
 * lookup, repeated parsing and the help text.
 */
#include <MainWindow/commandlineoptions.h>

#include <QAbstractSocket>

#include <vector>

#include <gtest/gtest.h>

namespace {

// Puts the program name in front, since the first entry of an argument list is not read as an
// option. line({}) is therefore a list of one entry: the program started without options.
QStringList line(const std::vector<const char *> &arguments)
{
    QStringList list = {QStringLiteral("melix-kyrpro")};
    for (const char *argument : arguments)
        list << QString::fromUtf8(argument);
    return list;
}

TEST(CommandLineOptions, NoArgumentsGiveTheDefaults)
{
    CommandLineOptions options;
    EXPECT_EQ(options.hostAddress(), QHostAddress());
    // Before parsing the port is 0, not its default; 1998 appears only once parseArguments() has
    // run.
    EXPECT_EQ(options.commandPort(), 0);
    EXPECT_FALSE(options.isParsed());
    EXPECT_EQ(options.parseArguments(line({})), CommandLineOptions::Ready);
    EXPECT_TRUE(options.isParsed());
    EXPECT_TRUE(options.hostAddress().isNull());
    EXPECT_EQ(options.commandPort(), 1998);
    EXPECT_EQ(options.monitoringPort(), 1999);
    EXPECT_TRUE(options.systemModel().isEmpty());
    EXPECT_TRUE(options.errorText().isEmpty());
}

TEST(CommandLineOptions, ValuesAndTheFirstFailureInOrder)
{
    // State 0 is a successful parse, 1 a failure with an error text, 2 a request for help. An
    // empty host expects a null address, and a port of -1 means that the port is not compared.
    // Ports 0 and 65535 are accepted as the ends of the range, -1 and 65536 refused.
    const struct {
        std::vector<const char *> arguments;
        int state;
        const char *error;
        const char *host;
        int commandPort;
        int monitoringPort;
        const char *systemModel;
    } cases[] = {
        {{"--host", "127.0.0.1"}, 0, "", "127.0.0.1", 1998, 1999, ""},
        {{"--host", "::1", "--cmd-port", "0", "--mon-port", "65535"}, 0, "", "::1", 0, 65535, ""},
        {{"--cmd-port", "2000", "--system-model", "0:ZORF1-PDH1 1:DL*-TA*"}, 0, "", "", 2000, 1999,
         "0:ZORF1-PDH1 1:DL*-TA*"},
        {{"--system-model", ""}, 0, "", "", 1998, 1999, ""},
        {{"--cmd-port", "65536"}, 1, "Bad Command-Line port: 65536", "", -1, -1, ""},
        {{"--cmd-port", "-1"}, 1, "Bad Command-Line port: -1", "", -1, -1, ""},
        {{"--cmd-port", "abc"}, 1, "Bad Command-Line port: abc", "", -1, -1, ""},
        {{"--host", "127.0.0.1", "--mon-port", "x"}, 1, "Bad Monitoring-Line port: x", "127.0.0.1",
         1998, -1, ""},
        {{"--cmd-port", "x", "--mon-port", "y"}, 1, "Bad Command-Line port: x", "", -1, -1, ""},
        {{"--host", "a..b", "--cmd-port", "abc"}, 1, "Bad host address address: a..b", "", -1, -1,
         ""},
        {{"--bogus"}, 1, "Unknown option 'bogus'.", "", -1, -1, ""},
        {{"--host"}, 1, "Missing value after '--host'.", "", -1, -1, ""},
        {{"--help"}, 2, "", "", -1, -1, ""},
        {{"--help", "--cmd-port", "abc"}, 2, "", "", -1, -1, ""},
    };
    for (const auto &c : cases) {
        const QStringList arguments = line(c.arguments);
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        CommandLineOptions options;
        EXPECT_EQ(options.parseArguments(arguments), c.state);
        EXPECT_EQ(options.state(), c.state);
        EXPECT_EQ(options.errorText(), QString::fromUtf8(c.error));
        if (*c.host)
            EXPECT_EQ(options.hostAddress(), QHostAddress(QString::fromLatin1(c.host)));
        else
            EXPECT_TRUE(options.hostAddress().isNull());
        if (c.commandPort >= 0) {
            EXPECT_EQ(options.commandPort(), c.commandPort);
        }
        if (c.monitoringPort >= 0) {
            EXPECT_EQ(options.monitoringPort(), c.monitoringPort);
        }
        // Compared in every row, unlike the ports, so the model must be empty after a failure or a
        // help request too.
        EXPECT_EQ(options.systemModel(), QString::fromUtf8(c.systemModel));
    }
}

TEST(CommandLineOptions, AHostNameIsResolvedToItsFirstAddress)
{
    CommandLineOptions options;
    ASSERT_EQ(options.parseArguments(line({"--host", "localhost"})), CommandLineOptions::Ready)
        << options.errorText().toStdString();
    EXPECT_TRUE(options.hostAddress().isLoopback()) << options.hostAddress().toString().toStdString();
}

TEST(CommandLineOptions, ParsingHappensOnce)
{
    CommandLineOptions options;
    EXPECT_EQ(options.parseArguments(line({"--cmd-port", "abc"})), CommandLineOptions::Error);
    // These arguments would be valid on a fresh object; here the first call's state and error text
    // stay.
    EXPECT_EQ(options.parseArguments(line({"--cmd-port", "10"})), CommandLineOptions::Error);
    EXPECT_EQ(options.errorText(), QStringLiteral("Bad Command-Line port: abc"));
}

TEST(CommandLineOptions, TheHelpListsTheOptionsInOrderWithTheirValueNames)
{
    CommandLineOptions options;
    // The help text is available without parsing first.
    const QString help = options.helpText();
    EXPECT_TRUE(help.contains(QStringLiteral("KELVANE Application Software for KYR pro")));
    const QStringList expected = {
        QStringLiteral("--host <host-addr>"), QStringLiteral("Host to connect"),
        QStringLiteral("--cmd-port <port-nr>"), QStringLiteral("Command-Line port (default: 1998)"),
        QStringLiteral("--mon-port <port-nr>"), QStringLiteral("Monitoring-Line port (default: 1999)"),
        QStringLiteral("--system-model <system-model>"),
        // The help wraps this description at the console's width.
        QStringLiteral("Model of a laser system (example: 0:ZORF1-PDH1"),
        QStringLiteral("--help")};
    int position = 0;
    for (const QString &part : expected) {
        // Each search starts behind the previous match, so a part that is present but out of order
        // gives -1 and fails just like a missing one.
        const int found = help.indexOf(part, position);
        ASSERT_GE(found, 0) << part.toStdString() << "\n" << help.toStdString();
        position = found + part.size();
    }
}

} // namespace
