#ifndef MELIXWIDGETS_CONNECTIONSPECIFICATIONNEXAL_H
#define MELIXWIDGETS_CONNECTIONSPECIFICATIONNEXAL_H

#include "MelixWidgets/connectionspecification.h"

#include <QList>
#include <QString>

class ConnectionSpecificationNexal;

// One widget member to wire to a device object.
class ConnectionSignatureEntry
{
public:
    ConnectionSignatureEntry(const char *signature, ConnectionSpecificationNexal *owner);

    // A Qt member signature in Qt's string form: '1' and a slot signature, or
    // '2' and a signal signature. A string constant: never copied or freed.
    const char *signature;
    // Set while the member is wired to the device object.
    bool connected = false;
    ConnectionSpecificationNexal *owner;
};

// A specification that names one device object by its ':'-separated path.
class ConnectionSpecificationNexal : public ConnectionSpecification
{
public:
    explicit ConnectionSpecificationNexal(qint32 type);
    // Deletes the entries.
    ~ConnectionSpecificationNexal() override;

    // Appends an entry (not connected, owned by this specification).
    void addEntry(const char *signature);

    // Path of the device object; "none" (any letter case) leaves it unbound.
    QString objectName = QStringLiteral("none");
    // The widget members to wire, in registration order; each allocated on
    // its own and owned by this specification.
    QList<ConnectionSignatureEntry *> entries;
};

#endif // MELIXWIDGETS_CONNECTIONSPECIFICATIONNEXAL_H
