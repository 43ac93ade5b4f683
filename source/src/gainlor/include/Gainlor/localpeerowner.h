#ifndef GAINLOR_LOCALPEEROWNER_H
#define GAINLOR_LOCALPEEROWNER_H

#include <QtGlobal>

class QTcpSocket;

// Who holds the other end of a connection accepted on the local host.
enum class LocalPeerOwner {
    Process,      // the process asked for, or one it started (at any depth)
    OtherProcess, // another process, or nobody any more
    Unknown       // the platform cannot tell
};

// Whether the other end of the accepted IPv4 loopback connection is open in
// the process pid or in one of its descendants. On Linux the connection's
// other socket is looked up in the kernel's TCP table (/proc/net/tcp) and its
// inode among the open descriptors of those processes (/proc/<pid>/fd);
// elsewhere, or without that table, the answer is Unknown.
LocalPeerOwner localPeerOwner(const QTcpSocket &accepted, qint64 pid);

#endif // GAINLOR_LOCALPEEROWNER_H
