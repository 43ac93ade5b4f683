#ifndef TESTPEER_UNWRITABLEFILES_H
#define TESTPEER_UNWRITABLEFILES_H

// Places where writing a file fails, for the tests of the program's file
// writers (header-only, Linux):
//
//   ReadOnlyFolder  a temporary folder in which no file can be made while the
//                   object lives, also for a test run as root
//   FileSizeLimit   regular files of this process cannot grow beyond a few
//                   bytes while the object lives: a write past the limit fails
//                   ("File too large") after the file was opened
//   fullDevicePath  "/dev/full", a device that refuses every write ("No space
//                   left on device")
//
//   testpeer::ReadOnlyFolder folder;
//   ASSERT_TRUE(folder.isValid());
//   writer.save(folder.filePath("report.bin"));      // cannot be created
//
//   testpeer::FileSizeLimit limit(16);
//   writer.save(existingFile);                        // fails past 16 bytes

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QString>
#include <QTemporaryDir>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

namespace testpeer {

inline QString fullDevicePath()
{
    return QStringLiteral("/dev/full");
}

// A temporary folder with mode 0555. A process running as root passes the
// permission check anyway, so for root the calling thread's effective
// capability to override file permissions is dropped while the folder lives
// (and taken back when it goes): a file written from this thread, the test's
// GUI thread, cannot be made in the folder. Files put in before
// (putFile) stay readable and, as files, writable: only the folder refuses
// new entries, renames and removals.
class ReadOnlyFolder
{
public:
    ReadOnlyFolder() = default;
    ~ReadOnlyFolder()
    {
        restoreCapabilities();
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    // A file with the bytes, made while the folder still takes files; false
    // once the folder was locked.
    bool putFile(const QString &name, const QByteArray &bytes)
    {
        if (m_locked)
            return false;
        QFile file(filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    }

    // Locks the folder (at the latest the first isValid or path call) and
    // proves that no file can be made in it.
    bool isValid()
    {
        lock();
        if (!m_dir.isValid() || !m_lockedOk)
            return false;
        QFile probe(filePath(QStringLiteral(".probe")));
        if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            probe.close();
            probe.remove();
            return false;
        }
        return true;
    }

    QString path()
    {
        lock();
        return m_dir.path();
    }
    QString filePath(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

private:
    void lock()
    {
        if (m_locked)
            return;
        m_locked = true;
        m_lockedOk = QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                             | QFileDevice::ReadUser | QFileDevice::ExeUser)
                     && dropCapabilities();
    }

    bool dropCapabilities()
    {
        if (::geteuid() != 0)
            return true;
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return false;
        __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
        for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i)
            reduced[i] = m_saved[i];
        reduced[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
        if (::syscall(SYS_capset, &m_header, reduced) != 0)
            return false;
        m_dropped = true;
        return true;
    }

    void restoreCapabilities()
    {
        if (!m_dropped)
            return;
        ::syscall(SYS_capset, &m_header, m_saved);
        m_dropped = false;
    }

    QTemporaryDir m_dir;
    bool m_locked = false;
    bool m_lockedOk = false;
    bool m_dropped = false;
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[_LINUX_CAPABILITY_U32S_3]{};
};

// While it lives, no regular file of the process grows beyond bytes: a write
// past the limit fails with EFBIG instead of raising SIGXFSZ, which is
// ignored meanwhile. Pipes, sockets and devices are not limited, but the
// test's own output may go to a file: check results after the limit's end.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_signalSaved = ::sigaction(SIGXFSZ, &ignore, &m_savedAction) == 0;
        m_limitSaved = ::getrlimit(RLIMIT_FSIZE, &m_savedLimit) == 0;
        if (m_signalSaved && m_limitSaved) {
            struct rlimit limit = m_savedLimit;
            limit.rlim_cur = bytes;
            m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
    }
    ~FileSizeLimit()
    {
        if (m_limitSaved)
            ::setrlimit(RLIMIT_FSIZE, &m_savedLimit);
        if (m_signalSaved)
            ::sigaction(SIGXFSZ, &m_savedAction, nullptr);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    struct sigaction m_savedAction {};
    struct rlimit m_savedLimit {};
    bool m_signalSaved = false;
    bool m_limitSaved = false;
    bool m_active = false;
};

} // namespace testpeer

#endif // TESTPEER_UNWRITABLEFILES_H
