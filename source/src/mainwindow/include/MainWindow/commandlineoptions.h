#ifndef MAINWINDOW_COMMANDLINEOPTIONS_H
#define MAINWINDOW_COMMANDLINEOPTIONS_H

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QHostAddress>
#include <QString>
#include <QStringList>

// The program's command line: host, cmd-port, mon-port and system-model,
// then help. Created once at start and kept for the whole process; the
// auto-connect component reads the host and the ports.
class CommandLineOptions
{
public:
    enum State { Ready = 0, Error = 1, HelpRequested = 2 };

    CommandLineOptions();

    // Parses QCoreApplication::arguments() once. A bad command line prints
    // its message and the help text and ends the process with -1; a help
    // request prints the help text and ends it with 0. Returns only when the
    // line is good.
    void parse();

    // Parses the arguments (the program name first) without ending the
    // process and returns the state; the values and the error text are set
    // as parse sets them. Used by parse the first time.
    int parseArguments(const QStringList &arguments);

    const QHostAddress &hostAddress() const { return m_hostAddress; }
    quint16 commandPort() const { return m_commandPort; }
    quint16 monitoringPort() const { return m_monitoringPort; }
    // Kept as given; nothing else reads it.
    QString systemModel() const { return m_systemModel; }
    int state() const { return m_state; }
    QString errorText() const { return m_errorText; }
    bool isParsed() const { return m_parsed; }
    QString helpText() const { return m_parser.helpText(); }

private:
    // Reads the values in order; the first failure stops and sets the text.
    int readValues();

    QCommandLineParser m_parser;
    QCommandLineOption m_hostOption;
    QCommandLineOption m_commandPortOption;
    QCommandLineOption m_monitoringPortOption;
    QCommandLineOption m_helpOption;
    QCommandLineOption m_systemModelOption;
    bool m_parsed = false;
    int m_state = Ready;
    QString m_errorText;
    QHostAddress m_hostAddress;
    quint16 m_commandPort = 0;
    quint16 m_monitoringPort = 0;
    QString m_systemModel;
};

#endif // MAINWINDOW_COMMANDLINEOPTIONS_H
