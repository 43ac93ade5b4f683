#ifndef MELIXNEXAL_VIRTUALMETHODDISPATCHER_H
#define MELIXNEXAL_VIRTUALMETHODDISPATCHER_H

#include "MelixNexal/nexalrequesterror.h"

#include <QString>
#include <QVariant>

class QObject;

namespace melix {

class NexalParameter;

// The part of a virtual parameter that binds widgets by signature to the
// typed signals and setters the virtual parameter declares, whatever its
// class. A member of both virtual parameter bases.
class VirtualMethodDispatcher
{
public:
    // Signals of the owner a widget slot may be driven by, in the order tried.
    static const char *const signalTable[12];
    // Slots of the owner a widget signal may write, in the order tried.
    static const char *const slotTable[6];

    explicit VirtualMethodDispatcher(NexalParameter *owner);

    // member is a Qt signature string with its method code ('1' a slot of
    // object, '2' a signal of it). A slot is connected from the first entry of
    // the signal table it can take and the owner has; a signal is connected
    // to the first entry of the slot table that can take it and the owner
    // has. True when a connection was made; false when no entry matched or
    // the connection failed (the caller then tries the parameter's forms).
    bool connectToObject(const QObject *object, const char *member) const;

    // The answer of an operation the virtual parameter does not implement:
    // code -10000 with "No implementation for method virtual parameter
    // '<class>' (<full name>)" in error (when given), and an invalid QVariant.
    QVariant unimplementedMethod(NexalRequestError *error) const;

    // The owner's class name as its meta-object gives it.
    QString typeName() const;

private:
    NexalParameter *m_owner;
};

} // namespace melix

#endif // MELIXNEXAL_VIRTUALMETHODDISPATCHER_H
