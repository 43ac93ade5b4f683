#include "Gainlor/localpeerowner.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QTcpSocket>
#include <QtEndian>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_LINUX

// An address and port of /proc/net/tcp ("0100007F:1F90"): the address as the
// kernel prints its four bytes in network order read as a native number,
// the port as a number.
bool sameEndpoint(const QByteArray &field, const QHostAddress &address, quint16 port)
{
    const QList<QByteArray> parts = field.split(':');
    if (parts.size() != 2)
        return false;
    bool addressOk = false;
    bool portOk = false;
    const quint32 printed = parts.at(0).toUInt(&addressOk, 16);
    const uint printedPort = parts.at(1).toUInt(&portOk, 16);
    return addressOk && portOk && printed == qToBigEndian(address.toIPv4Address())
           && printedPort == port;
}

// The inode of the socket whose local end is the connection's peer end and
// whose remote end is its local end; 0 when there is none; -1 when the table
// cannot be read.
qint64 peerSocketInode(const QTcpSocket &accepted)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    table.readLine(); // the column titles
    for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // sl local rem st queues timer retransmits uid timeout inode ...
        if (fields.size() < 10)
            continue;
        if (sameEndpoint(fields.at(1), accepted.peerAddress(), accepted.peerPort())
            && sameEndpoint(fields.at(2), accepted.localAddress(), accepted.localPort())) {
            return fields.at(9).toLongLong();
        }
    }
    return 0;
}

// pid and every process below it, from the parent numbers in /proc/<n>/stat.
QSet<qint64> processTree(qint64 pid)
{
    QHash<qint64, QList<qint64>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isNumber = false;
        const qint64 process = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray text = stat.readAll();
        const int nameEnd = text.lastIndexOf(')');
        if (nameEnd < 0)
            continue;
        const QList<QByteArray> fields = text.mid(nameEnd + 1).simplified().split(' ');
        if (fields.size() < 2)
            continue;
        children[fields.at(1).toLongLong()].append(process);
    }
    QSet<qint64> tree{pid};
    QList<qint64> pending{pid};
    while (!pending.isEmpty()) {
        for (const qint64 child : children.value(pending.takeFirst())) {
            if (!tree.contains(child)) {
                tree.insert(child);
                pending.append(child);
            }
        }
    }
    return tree;
}

bool holdsSocket(qint64 process, qint64 inode)
{
    const QByteArray link = QStringLiteral("socket:[%1]").arg(inode).toLatin1();
    const QString folder = QStringLiteral("/proc/%1/fd/").arg(process);
    const QStringList descriptors = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &descriptor : descriptors) {
        char target[64];
        const ssize_t size = ::readlink(QFile::encodeName(folder + descriptor).constData(), target, sizeof target);
        if (size == link.size() && link == QByteArray(target, int(size)))
            return true;
    }
    return false;
}

#endif // Q_OS_LINUX

} // namespace

LocalPeerOwner localPeerOwner(const QTcpSocket &accepted, qint64 pid)
{
#ifdef Q_OS_LINUX
    if (accepted.peerAddress().protocol() != QAbstractSocket::IPv4Protocol || pid <= 0)
        return LocalPeerOwner::OtherProcess;
    const qint64 inode = peerSocketInode(accepted);
    if (inode < 0)
        return LocalPeerOwner::Unknown;
    if (inode == 0)
        return LocalPeerOwner::OtherProcess;
    for (const qint64 process : processTree(pid)) {
        if (holdsSocket(process, inode))
            return LocalPeerOwner::Process;
    }
    return LocalPeerOwner::OtherProcess;
#else
    Q_UNUSED(accepted)
    Q_UNUSED(pid)
    return LocalPeerOwner::Unknown;
#endif
}
