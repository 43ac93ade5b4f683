/*
 * Turns the program's arguments into a host address, two ports and a system model text. parse
 * hands the application's arguments to parseArguments, which lets readValues check and store them,
 * and ends the process when they are bad or help was asked for. It needs the application object to
 * exist, because the arguments come from there.
 */
#include "MainWindow/commandlineoptions.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QHostInfo>

#include <cstdio>

namespace {

// A QHostAddress built from a host name is null, and this test is what sends readValues on to the
// name lookup.
bool isUsable(const QHostAddress &address)
{
    return !address.isNull() && address.protocol() != QAbstractSocket::UnknownNetworkLayerProtocol;
}

} // namespace

// The port defaults are texts held by the parser, so an absent option yields "1998" or "1999" and
// takes the same conversion as a typed port.
CommandLineOptions::CommandLineOptions()
    : m_hostOption(QStringLiteral("host"), QStringLiteral("Host to connect"),
                   QStringLiteral("host-addr"))
    , m_commandPortOption(QStringLiteral("cmd-port"),
                          QStringLiteral("Command-Line port (default: 1998)"),
                          QStringLiteral("port-nr"), QStringLiteral("1998"))
    , m_monitoringPortOption(QStringLiteral("mon-port"),
                             QStringLiteral("Monitoring-Line port (default: 1999)"),
                             QStringLiteral("port-nr"), QStringLiteral("1999"))
    , m_helpOption(QStringLiteral("help"))
    , m_systemModelOption(QStringLiteral("system-model"),
                          QStringLiteral("Model of a laser system (example: 0:ZORF1-PDH1 1:DL*-TA*)"),
                          QStringLiteral("system-model"))
{
    m_parser.setApplicationDescription(
        QStringLiteral("KELVANE Application Software for KYR pro"));
    m_parser.addOption(m_hostOption);
    m_parser.addOption(m_commandPortOption);
    m_parser.addOption(m_monitoringPortOption);
    m_parser.addOption(m_systemModelOption);
    m_helpOption = m_parser.addHelpOption();
}

int CommandLineOptions::parseArguments(const QStringList &arguments)
{
    // Only the first call parses; a later one gets the same state back, whatever arguments it
    // passes.
    if (m_parsed)
        return m_state;
    if (!m_parser.parse(arguments)) {
        m_state = Error;
        m_errorText = m_parser.errorText();
    } else if (m_parser.isSet(m_helpOption)) {
        // Tested before the values are read: help together with a bad port still shows the help
        // and exits with 0.
        m_state = HelpRequested;
    } else {
        m_state = readValues();
    }
    m_parsed = true;
    return m_state;
}

void CommandLineOptions::parse()
{
    const int state = parseArguments(QCoreApplication::arguments());
    if (state == Error) {
        if (!m_errorText.isEmpty()) {
            const QByteArray message = (m_errorText + QStringLiteral("\n\n")).toLocal8Bit();
            std::fputs(message.constData(), stderr);
            std::fflush(stderr);
        }
        // showHelp ends the process, so parse returns to its caller only in the Ready state.
        m_parser.showHelp(-1);
    } else if (state == HelpRequested) {
        m_parser.showHelp(0);
    }
}

int CommandLineOptions::readValues()
{
    if (m_parser.isSet(m_hostOption)) {
        const QString text = m_parser.value(m_hostOption);
        QHostAddress address(text);
        if (!isUsable(address)) {
            // A host name: the start waits for the name service.
            const QList<QHostAddress> addresses = QHostInfo::fromName(text).addresses();
            if (!addresses.isEmpty())
                address = addresses.first();
        }
        if (!isUsable(address)) {
            m_errorText = QStringLiteral("Bad host address address: ") + text;
            return Error;
        }
        m_hostAddress = address;
    }

    bool ok = false;
    const QString commandPortText = m_parser.value(m_commandPortOption);
    // The conversion also checks the range: "70000" does not fit 16 bits and "12a" is no number,
    // so both clear ok.
    m_commandPort = commandPortText.toUShort(&ok, 10);
    if (!ok) {
        m_errorText = QStringLiteral("Bad Command-Line port: ") + commandPortText;
        return Error;
    }

    const QString monitoringPortText = m_parser.value(m_monitoringPortOption);
    m_monitoringPort = monitoringPortText.toUShort(&ok, 10);
    if (!ok) {
        m_errorText = QStringLiteral("Bad Monitoring-Line port: ") + monitoringPortText;
        return Error;
    }

    const QString systemModel = m_parser.value(m_systemModelOption);
    // An absent or empty option leaves m_systemModel as it was.
    if (!systemModel.isEmpty())
        m_systemModel = systemModel;
    return Ready;
}
