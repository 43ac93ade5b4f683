#ifndef MELIXNEXAL_NEXALCOMMAND_H
#define MELIXNEXAL_NEXALCOMMAND_H

#include "MelixNexal/nexalobject.h"

#include <QMetaType>

// The state a widget bound to a command must be in.
namespace MelixObjectCommandStates {
Q_NAMESPACE
enum State {
    IntegrationFailed = 0, // not bound, or no system
    Disconnected = 1,      // the system is not connected
    NoAccess = 2,          // unavailable or restricted at the current user level
    Executable = 3
};
Q_ENUM_NS(State)
} // namespace MelixObjectCommandStates

namespace melix {

// A command of the device model.
class NexalCommand : public NexalObject
{
    Q_OBJECT
public:
    NexalCommand(QObject *parent, d_object *sdkObject, const QString &name);
    ~NexalCommand() override;

    // "Command"
    QString typeName() const override;
    int objectKind() const override;
    // False only when the command is available and its execution level is at
    // least the user level (unknown counting as 4); a command that nobody may
    // execute (level -1) is restricted at every level.
    bool isRestricted(int userLevel) const override;
    void updateState(int reason) override;

    // The user level needed to execute the command.
    int execLevel() const;
    // Emits stateChanged with the state computed now.
    void emitCurrentState();

signals:
    void stateChanged(MelixObjectCommandStates::State state);
};

} // namespace melix

#endif // MELIXNEXAL_NEXALCOMMAND_H
