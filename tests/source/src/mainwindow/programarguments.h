// The command line of a main window under test: the program's name and, when
// it connects, the scripted controller's loopback address and ports.

#pragma once

#include "testpeer/scriptedcontroller.h"

#include <QString>
#include <QStringList>

inline QStringList programArguments(const testpeer::ScriptedController &peer, bool connect)
{
    QStringList arguments{QStringLiteral("melix-kyrpro")};
    if (connect)
        arguments << QStringLiteral("--host") << QStringLiteral("127.0.0.1") << QStringLiteral("--cmd-port")
                  << QString::number(peer.commandPort()) << QStringLiteral("--mon-port")
                  << QString::number(peer.monitorPort());
    return arguments;
}
