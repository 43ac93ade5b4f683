/*
 * Looks up identity parameters of a system by a numeric kind. The kind is turned into a name, and
 * the name into two candidate paths, one plain and one with the "general:" prefix. Reading takes
 * the first candidate that answers without error, whereas finding a parameter compares the access
 * levels of both candidates.
 */
#include "MelixNexal/systemidentity.h"

namespace melix {

QString systemIdentityParameterName(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("system-type");
    case 1:
        return QStringLiteral("system-label");
    case 2:
        return QStringLiteral("serial-number");
    case 3:
        return QStringLiteral("system-model");
    default:
        return QString();
    }
}

// The order matters to both callers: the plain path is read first, and it wins when levels are
// equal.
QStringList systemIdentityCandidatePaths(const QString &name)
{
    return QStringList{name, QStringLiteral("general:") + name};
}

QPair<QVariant, NexalParameter *> readSystemIdentityValue(const QString &name, NexalObject *root,
                                                          SynchronousGetType type)
{
    if (root) {
        for (const QString &path : systemIdentityCandidatePaths(name)) {
            // static_cast checks nothing at run time; it relies on the lookup honouring the
            // meta-object passed to it.
            auto *parameter = static_cast<NexalParameter *>(
                root->findNexalObject(path, &NexalParameter::staticMetaObject));
            if (!parameter)
                continue;
            NexalRequestError error;
            const QVariant value = parameter->genericSynchronousGetVariant(&error, type);
            // Any code other than 0, positive ones included, moves on to the next candidate.
            if (error.code() == 0)
                return qMakePair(value, parameter);
        }
    }
    return qMakePair(QVariant(), static_cast<NexalParameter *>(nullptr));
}

NexalParameter *findSystemIdentityParameter(int kind, NexalObject *root, bool byReadLevel)
{
    if (!root)
        return nullptr;
    NexalParameter *chosen = nullptr;
    for (const QString &path : systemIdentityCandidatePaths(systemIdentityParameterName(kind))) {
        auto *parameter = static_cast<NexalParameter *>(
            root->findNexalObject(path, &NexalParameter::staticMetaObject));
        if (!parameter)
            continue;
        if (!chosen) {
            chosen = parameter;
            continue;
        }
        const int chosenLevel = byReadLevel ? chosen->readLevel() : chosen->writeLevel();
        const int level = byReadLevel ? parameter->readLevel() : parameter->writeLevel();
        // Strictly greater, so a tie keeps the plain path: levels 2 and 2 keep the first, levels 1
        // and 3 choose the "general:" one.
        if (level > chosenLevel)
            chosen = parameter;
    }
    return chosen;
}

QString systemIdentityString(int kind, NexalObject *root, SynchronousGetType type)
{
    const QPair<QVariant, NexalParameter *> read =
        readSystemIdentityValue(systemIdentityParameterName(kind), root, type);
    // A null parameter is the sign that no candidate could be read; the value alone would not tell
    // that from an empty one.
    if (!read.second)
        return QString();
    return read.first.toString();
}

} // namespace melix
