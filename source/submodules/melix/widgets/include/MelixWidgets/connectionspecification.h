#ifndef MELIXWIDGETS_CONNECTIONSPECIFICATION_H
#define MELIXWIDGETS_CONNECTIONSPECIFICATION_H

#include <QList>
#include <QMetaType>
#include <QtGlobal>

// What a bindable widget declares about one device object it binds to. The
// widget interface that creates a specification owns it for the widget's
// lifetime; lists handed out by ConSpecs() share the pointers, and callers may
// change a specification in place (prefixing does).
class ConnectionSpecification
{
public:
    // Values of type.
    enum Type : qint32 {
        ParameterType = 0,
        CommandType = 1,
        EditorType = 2
    };

    explicit ConnectionSpecification(qint32 type);
    virtual ~ConnectionSpecification();

    ConnectionSpecification(const ConnectionSpecification &) = delete;
    ConnectionSpecification &operator=(const ConnectionSpecification &) = delete;

    // Bound when the tree is integrated; false: only when integrated with force.
    bool autoConnect = true;
    // 0 parameter, 1 command, 2 editor.
    qint32 type;
};

// The list ConSpecs() returns. Callers request the return value under the
// name "ConnectionSpecs", so that the meta-object system matches it with the
// declared return type by name.
typedef QList<ConnectionSpecification *> ConnectionSpecs;

Q_DECLARE_METATYPE(ConnectionSpecification *)
Q_DECLARE_METATYPE(ConnectionSpecs)

// Registers ConnectionSpecs under its name (also done when the library is
// loaded). Safe to call repeatedly.
void registerConnectionSpecsMetaType();

#endif // MELIXWIDGETS_CONNECTIONSPECIFICATION_H
