// The firmware installer against real FTP and HTTP services on loopback
// (firmwarepeer.py, its own process), as the controller offers them.

#include <FirmwareUpdate/fiberampcredential.h>
#include <FirmwareUpdate/ftpfirmwareupdatedialog.h>
#include <FirmwareUpdate/installationinformationpage.h>
#include <FirmwareUpdate/uploadarchivespage.h>

#include "melixtest/eventloop.h"
#include "testpeer/deadline.h"
#include "testpeer/loopbackaddress.h"
#include "testpeer/modaldialoghelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWizard>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The services listen on the controller's fixed ports of a loopback address
// of this process's own; nothing listens on the second one.
const QString peerAddress = QString::fromStdString(testpeer::processLoopbackAddress(0));
const QString silentAddress = QString::fromStdString(testpeer::processLoopbackAddress(1));

// Runs the event loop while it polls the condition, so timers, network replies and process output
// are handled during the wait. False means the condition never held within the timeout, which is
// why callers wrap it in ASSERT_TRUE or EXPECT_TRUE.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = testpeer::kDeadlineMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Finds an interpreter by running each candidate with a bare import of pyftpdlib: exit code 0
// shows that both Python and the module are there. The fixed system path is tried before a lookup
// through PATH, and an empty string is returned when neither works.
QString python()
{
    for (const QString &candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
        // waitForFinished() is also false when the program could not be started, so the exit
        // status and code are looked at only after a real end.
        if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0)
            return candidate;
    }
    return QString();
}

// Lower-case hexadecimal text, which the tests put into the log lines they expect from the
// services.
QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Records every message box it answers (title and text) and presses OK.
struct BoxRecorder
{
    struct Box
    {
        QString title;
        QString text;
    };
    // In the order the boxes were answered, so first() is the earliest one.
    QList<Box> boxes;
    QTimer timer;

    // An interval of zero makes the timer fire on each pass of the event loop, including the
    // nested loop a modal box runs. That is how a box gets answered while the code that opened it
    // is still blocked inside it.
    BoxRecorder()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // Another modal widget, such as a progress dialog, makes the cast null and is left
            // alone.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("recorded").toBool())
                return;
            // Set before accept(), so a box that is still the active modal widget on a later tick
            // is not recorded a second time.
            box->setProperty("recorded", true);
            boxes.append({box->windowTitle(), box->text()});
            box->accept();
        });
        timer.start();
    }
    // Counts exact title matches; each comparison adds 0 or 1.
    int count(const QString &title) const
    {
        int n = 0;
        for (const Box &b : boxes)
            n += b.title == title;
        return n;
    }
    // Gives the text of the earliest box with this title, or a null string when there was none, so
    // tests wait for count() before they compare it.
    QString text(const QString &title) const
    {
        for (const Box &b : boxes) {
            if (b.title == title)
                return b.text;
        }
        return QString();
    }
};

class FirmwareInstallerTest : public ::testing::Test
{
protected:
    // Lays out the tree the services offer. VERSION ends in a newline and STATUS has blanks around
    // its word, so the page has something to trim. A missing interpreter is no failure here,
    // because several tests need no services; startPeer() reports it.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(files.isValid());
        QDir(root.path()).mkpath(QStringLiteral("info"));
        QDir(root.path()).mkpath(QStringLiteral("deploy"));
        writeFile(root.filePath(QStringLiteral("info/VERSION")), "3.5.3\n");
        writeFile(root.filePath(QStringLiteral("info/STATUS")), "  installed  \n");
        interpreter = python();
    }

    // Runs after the test body's dialogs and managers are gone, so their sessions can end.
    // TransferErrorsAbortAllAndSendNoTrigger also calls it directly between its cases; without a
    // peer it does nothing.
    void TearDown() override
    {
        if (peer) {
            // A network access manager that goes hands its cached FTP
            // sessions a QUIT and deletes them once the server has answered:
            // that ends before the services go, so nothing of a session is
            // left to the end of the program.
            EXPECT_TRUE(waitFor([&] {
                // count() compares whole lines. A log with no sessions gives 0 == 0 and passes at
                // once.
                const QStringList log = arrivals();
                return log.count(QStringLiteral("SESSION-OPEN")) == log.count(QStringLiteral("SESSION-CLOSED"));
            }, 60000));
            EXPECT_TRUE(melixtest::queuedEventsDelivered());
            // Objects handed to deleteLater() outside a running event loop are not removed by
            // ordinary event processing, so their deletion is forced here, while the services
            // still run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            peer->kill();
            // Waits for the process to end, because the next start listens on the same address and
            // ports.
            peer->waitForFinished(10000);
        }
    }

    // Starts the services. False when they did not start: `whyNot` says why,
    // and `cannotListen` is set when the machine keeps the fixed ports from
    // them (a privileged port refused, or a program of the machine's own
    // listening on that port of every address), which the tests cannot help.
    bool startPeer(const QStringList &options = {})
    {
        // Cleared on each call, since one test may start the services several times.
        cannotListen = false;
        if (interpreter.isEmpty()) {
            whyNot = QStringLiteral("no Python with pyftpdlib (scripts/setup.sh installs python3-pyftpdlib)");
            return false;
        }
        peer = std::make_unique<QProcess>();
        // Keeps error output apart from standard output, where the first line is read as the
        // answer.
        peer->setProcessChannelMode(QProcess::SeparateChannels);
        peer->start(interpreter, QStringList{QStringLiteral(FIRMWARE_PEER_SCRIPT),
                                             QStringLiteral("--root"), root.path(),
                                             QStringLiteral("--address"), peerAddress,
                                             QStringLiteral("--log"), logPath()}
                                     + options);
        QByteArray out;
        const bool answered = waitFor([&] {
            // The answer may come in pieces, so the output is gathered until a newline shows that
            // the first line is complete.
            out += peer->readAllStandardOutput();
            return out.contains('\n');
        });
        // A process that ends without printing a line also lands here, after the whole deadline,
        // and its error output becomes the reason.
        if (!answered) {
            whyNot = QStringLiteral("the services did not start: ") + QString::fromUtf8(peer->readAllStandardError());
            return false;
        }
        // The first line decides: READY means the services are up, CANNOT-LISTEN makes START_PEER
        // skip the test, and other text makes it fail.
        if (!out.startsWith("READY")) {
            cannotListen = out.startsWith("CANNOT-LISTEN");
            whyNot = QString::fromUtf8(out.trimmed());
            return false;
        }
        return true;
    }

    // Kept in `files` and not in `root`, so the log is not part of the tree being served.
    QString logPath() const { return files.filePath(QStringLiteral("arrivals.log")); }
    // Reads the whole log afresh on each call, so it can be polled while the services write. A log
    // that does not exist yet gives an empty list, the same as one with no lines.
    QStringList arrivals() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Matches the start of a line, so size and hash can be left out: "FTP deploy/kyr.fw" finds the
    // line whatever follows the name. It does not match "FTP-REFUSED deploy/...", which starts
    // differently.
    bool arrived(const QString &start) const
    {
        for (const QString &line : arrivals()) {
            if (line.startsWith(start))
                return true;
        }
        return false;
    }

    // ASSERT_TRUE needs a function returning void, and on failure it leaves just this function:
    // the test is marked failed but the caller carries on. Existing content is replaced.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Writes an archive on the sending side and returns its full path, ready for addArchives().
    // Using a name again overwrites the earlier file.
    QString archive(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        writeFile(path, bytes);
        return path;
    }

    // The directory the services offer, with `info` to read from and `deploy` to upload into.
    QTemporaryDir root;
    // The test's own side: archives to send and the services' log.
    QTemporaryDir files;
    QString interpreter;
    QString whyNot;
    bool cannotListen = false;
    // Declared last and so destroyed first, before the two temporary directories it works in are
    // removed.
    std::unique_ptr<QProcess> peer;
};

// Skips only when the machine keeps the services from their ports.
#define START_PEER(...)                                                                            \
    do {                                                                                           \
        if (!startPeer(__VA_ARGS__)) {                                                             \
            if (cannotListen)                                                                      \
                GTEST_SKIP() << whyNot.toStdString();                                              \
            FAIL() << whyNot.toStdString();                                                        \
        }                                                                                          \
    } while (0)

// An upload page in a wizard of its own, as the installer's page 1.
struct UploadFixture
{
    QWizard wizard;
    QNetworkAccessManager manager;
    UploadArchivesPage *page;

    UploadFixture()
    {
        // Keeps a proxy configured on the machine from getting between the page and the loopback
        // services.
        manager.setProxy(QNetworkProxy::NoProxy);
        page = new UploadArchivesPage(peerAddress, &manager, &wizard);
        // The wizard takes ownership of the page. As the single page it is also the last one, so
        // the button that starts the installation is the Finish button, which install() clicks.
        wizard.addPage(page);
        wizard.show();
    }
    void install() { wizard.button(QWizard::FinishButton)->click(); }
};

// ---- the information page ------------------------------------------------------------------

TEST_F(FirmwareInstallerTest, WizardShapeAndStartPage)
{
    // The braces matter: with round brackets, QString() here would declare a function instead of a
    // dialog. The dialog is never shown, so an empty address is enough.
    FtpFirmwareUpdateDialog dialog(QString{});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Firmware Installer"));
    EXPECT_EQ(dialog.wizardStyle(), QWizard::ModernStyle);
    EXPECT_TRUE(dialog.testOption(QWizard::NoBackButtonOnStartPage));
    EXPECT_TRUE(dialog.testOption(QWizard::NoCancelButton));
    EXPECT_FALSE(dialog.testOption(QWizard::IndependentPages));
    EXPECT_EQ(dialog.startId(), 0);
    // The checked casts here confirm the page types that the other tests rely on when they use
    // static_cast on page(0) and page(1).
    EXPECT_NE(qobject_cast<InstallationInformationPage *>(dialog.page(0)), nullptr);
    EXPECT_NE(qobject_cast<UploadArchivesPage *>(dialog.page(1)), nullptr);
    EXPECT_EQ(dialog.archiveFileFilter(), QStringLiteral("(*.fw)"));
    // Set on the dialog and read back from page 1, which shows that the dialog passes the filter
    // on.
    dialog.setArchiveFileFilter(QStringLiteral("KYRpro (*.fw)"));
    EXPECT_EQ(static_cast<UploadArchivesPage *>(dialog.page(1))->filter(),
              QStringLiteral("KYRpro (*.fw)"));
    // User "ftp" with an empty password; the host part is empty because the dialog was given no
    // address.
    EXPECT_EQ(static_cast<InstallationInformationPage *>(dialog.page(0))->baseUrl(),
              QStringLiteral("ftp://ftp:@/"));
    EXPECT_EQ(dialog.page(1)->buttonText(QWizard::FinishButton), QStringLiteral("Install"));
}

TEST_F(FirmwareInstallerTest, ShowsVersionAndStatusTrimmed)
{
    START_PEER();
    // Created before the dialog, so even a box opened during start-up is answered instead of
    // blocking the test.
    BoxRecorder boxes;
    FtpFirmwareUpdateDialog dialog(peerAddress);
    dialog.show();
    auto *page = static_cast<InstallationInformationPage *>(dialog.page(0));
    ASSERT_TRUE(waitFor([&] { return page->versionLabel()->text() == QStringLiteral("3.5.3"); }));
    ASSERT_TRUE(waitFor([&] { return page->statusLabel()->text() == QStringLiteral("installed"); }));
    EXPECT_TRUE(boxes.boxes.isEmpty());
    dialog.next();
    EXPECT_EQ(dialog.currentId(), 1);
}

TEST_F(FirmwareInstallerTest, MissingStatusIsReportedAndKeepsNoInformation)
{
    // Removed before the services start, so the version can be read and the status cannot. The
    // version label must still be filled, showing that one failed request does not take the other
    // with it.
    QFile::remove(root.filePath(QStringLiteral("info/STATUS")));
    START_PEER();
    BoxRecorder boxes;
    FtpFirmwareUpdateDialog dialog(peerAddress);
    dialog.show();
    auto *page = static_cast<InstallationInformationPage *>(dialog.page(0));
    ASSERT_TRUE(waitFor([&] { return page->versionLabel()->text() == QStringLiteral("3.5.3"); }));
    ASSERT_TRUE(waitFor([&] { return boxes.count(QStringLiteral("Error during transmission")) == 1; }));
    EXPECT_TRUE(boxes.text(QStringLiteral("Error during transmission")).startsWith(QStringLiteral("Error ")));
    EXPECT_EQ(page->statusLabel()->text(), QStringLiteral("No Information"));
}

TEST_F(FirmwareInstallerTest, ShowLogTwiceShowsTheSecondOnly)
{
    // The length is given because a constructor taking just the text would stop at the NUL: 8 + 1
    // + 8 characters, the NUL and 6 more make 24. The viewer is expected to show the 17 before the
    // NUL.
    writeFile(root.filePath(QStringLiteral("info/log")), QByteArray("line one\nline two\0hidden", 24));
    START_PEER();
    FtpFirmwareUpdateDialog dialog(peerAddress);
    BoxRecorder infoBoxes; // nothing expected while the page initialises
    dialog.show();
    auto *page = static_cast<InstallationInformationPage *>(dialog.page(0));
    ASSERT_TRUE(waitFor([&] { return page->statusLabel()->text() == QStringLiteral("installed"); }));
    // From here on the test's own timer answers the boxes. A recorder still running could accept
    // the viewer before its editor had been read.
    infoBoxes.timer.stop();

    int viewers = 0;
    QString title;
    QString text;
    QSize minimum;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("seen").toBool())
            return;
        // Marked before accept() so that one viewer is counted once, as in BoxRecorder.
        box->setProperty("seen", true);
        ++viewers;
        title = box->text();
        if (auto *editor = box->findChild<QPlainTextEdit *>()) {
            text = editor->toPlainText();
            minimum = editor->minimumSize();
        }
        box->accept();
    });
    answer.start();
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("pushButton_ShowLog"));
    ASSERT_NE(button, nullptr);
    button->click();
    // Clicked again with no wait in between, so that the second request comes while the first is
    // still under way. Just one viewer may result.
    button->click();
    ASSERT_TRUE(waitFor([&] { return viewers >= 1; }));
    // Both downloads have finished once no reply of the manager is running.
    ASSERT_TRUE(waitFor([&] {
        const auto replies = dialog.networkAccess()->findChildren<QNetworkReply *>();
        for (QNetworkReply *reply : replies) {
            if (!reply->isFinished())
                return false;
        }
        return true;
    }));
    // Gives a second viewer, if one were pending, the chance to open before the count is compared
    // with 1; the wait above already ends at the first.
    QCoreApplication::processEvents();
    EXPECT_EQ(viewers, 1);
    EXPECT_EQ(title, QStringLiteral("Log File"));
    EXPECT_EQ(text, QStringLiteral("line one\nline two"));
    EXPECT_EQ(minimum, QSize(800, 500));
}

TEST_F(FirmwareInstallerTest, NoListenerGivesNoConnectionAndNoRequest)
{
    BoxRecorder boxes;
    FtpFirmwareUpdateDialog dialog(silentAddress);
    dialog.show();
    ASSERT_TRUE(waitFor([&] { return boxes.count(QStringLiteral("No Connection")) == 1; }));
    EXPECT_EQ(boxes.text(QStringLiteral("No Connection")),
              QStringLiteral("Cannot connect to the device. Please make sure that the device is "
                             "powered and the specified connection settings are valid."));
    auto *page = static_cast<InstallationInformationPage *>(dialog.page(0));
    EXPECT_EQ(page->versionLabel()->text(), QStringLiteral("No Information"));
    EXPECT_EQ(page->statusLabel()->text(), QStringLiteral("No Information"));
    // No reply object exists, so the failed connection check ended the matter before a request was
    // made.
    EXPECT_TRUE(dialog.networkAccess()->findChildren<QNetworkReply *>().isEmpty());
    EXPECT_FALSE(dialog.isDeviceReachable());
}

// ---- the archive list ------------------------------------------------------------------------

TEST_F(FirmwareInstallerTest, SizesMatchPythonsFormatAndPathsAreListedOnce)
{
    // Chosen for the shapes the format can take: 1048576 gives "1 MB", 1572864 gives "1.5 MB",
    // 123456789 is rounded to "117.738 MB", 7 needs an exponent ("6.67572e-06 MB"), and 3221225472
    // lies beyond the range of int and gives "3072 MB".
    const QList<qint64> sizes = {0, 1000, 1048576, 1572864, 123456789, 7, 3221225472LL};
    QStringList paths;
    for (int i = 0; i < sizes.size(); ++i) {
        QFile file(files.filePath(QStringLiteral("size%1.fw").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // resize() sets the length without writing content, so on file systems with sparse files
        // even the largest takes hardly any space.
        ASSERT_TRUE(file.resize(sizes[i]));
        paths << file.fileName();
    }
    ASSERT_FALSE(interpreter.isEmpty()) << "no Python with pyftpdlib (scripts/setup.sh installs python3-pyftpdlib)";
    QProcess py;
    const QString script = QStringLiteral("import sys\nfor n in sys.argv[1:]: print(f\"{int(n)/1048576:g} MB\")\n");
    QStringList args{QStringLiteral("-c"), script};
    for (qint64 n : sizes)
        args << QString::number(n);
    // The sizes go in as arguments and come back one per line in the same order, which lets
    // expected[i] be matched with sizes[i].
    py.start(interpreter, args);
    ASSERT_TRUE(py.waitForFinished(testpeer::kDeadlineMs));
    const QStringList expected =
        QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), sizes.size());

    UploadFixture f;
    f.page->addArchives(paths);
    // Adds the first path again; the list must stay at seven entries.
    f.page->addArchives({paths.first()});
    QTreeWidget *list = f.page->archiveList();
    ASSERT_EQ(list->topLevelItemCount(), sizes.size());
    for (int i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(list->topLevelItem(i)->text(0), QFileInfo(paths[i]).absoluteFilePath());
        EXPECT_EQ(list->topLevelItem(i)->text(1), expected[i]) << sizes[i];
    }
    // The same path in other letters is another file.
    const QString upper = files.filePath(QStringLiteral("SIZE0.fw"));
    writeFile(upper, "x");
    f.page->addArchives({upper});
    EXPECT_EQ(list->topLevelItemCount(), sizes.size() + 1);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Name"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Size"));
}

TEST_F(FirmwareInstallerTest, FiberAmpRuleTakesTheBaseNameCaseSensitively)
{
    struct Case
    {
        const char *name;
        bool fiber;
    };
    // In this table an archive counts when the part before the first dot contains "FiberAmp" in
    // exactly this spelling. "pkg.FiberAmp.fw" has the base name "pkg" and so does not. The files
    // are never created: the name alone decides.
    const Case cases[] = {{"FiberAmp.fw", true},        {"x-FiberAmp-2.fw", true},
                          {"pkg.FiberAmp.fw", false},   {"fiberamp.fw", false},
                          {"FIBERAMP.fw", false},       {"kyr.fw", false}};
    for (const Case &c : cases)
        EXPECT_EQ(UploadArchivesPage::isFiberAmpArchive(files.filePath(QString::fromLatin1(c.name))),
                  c.fiber)
            << c.name;
}

TEST_F(FirmwareInstallerTest, FiberAmpOnlyIsRefused)
{
    UploadFixture f;
    f.page->addArchives({archive(QStringLiteral("FiberAmp.fw"), "fiber")});
    BoxRecorder boxes;
    f.install();
    ASSERT_TRUE(waitFor([&] { return boxes.count(QStringLiteral("Info")) == 1; }));
    EXPECT_EQ(boxes.text(QStringLiteral("Info")), QStringLiteral("No KYR pro archive files selected"));
    // The wizard is still open, so the refusal did not finish it and the selection can be changed.
    EXPECT_TRUE(f.wizard.isVisible());
    EXPECT_TRUE(f.manager.findChildren<QNetworkReply *>().isEmpty());
}

// ---- installing ------------------------------------------------------------------------------

TEST_F(FirmwareInstallerTest, ArchivesArriveUnchangedThenTheTrigger)
{
    START_PEER();
    // The 17 extra bytes keep the size off any round block boundary, so a lost or padded last
    // block would show in the size and the hash.
    QByteArray big(3 * 1048576 + 17, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((qint64(i) * 7919) >> 3);
    const QString a = archive(QStringLiteral("main.fw"), big);
    // This name and the lower-case one below only resemble a fiber archive, so both must go by FTP
    // like the rest.
    const QString b = archive(QStringLiteral("pkg.FiberAmp.fw"), "pkg bytes");
    const QString c = archive(QStringLiteral("fiberamp.fw"), "lower case");
    // In a URL, # would start a fragment, ? a query, and %41 would decode to "A". The name has to
    // be escaped to arrive as it is.
    const QString d = archive(QStringLiteral("odd#name?%41.fw"), "hash");
    UploadFixture f;
    f.page->addArchives({a, b, c, d});
    BoxRecorder boxes;
    QSignalSpy accepted(&f.wizard, &QDialog::accepted);
    f.install();
    ASSERT_TRUE(waitFor([&] { return accepted.count() == 1; }, testpeer::kDeadlineMs));
    EXPECT_EQ(boxes.count(QStringLiteral("Restart System")), 1);
    EXPECT_EQ(boxes.text(QStringLiteral("Restart System")),
              QStringLiteral("Please power cycle the KYR pro for the changes to take effect."));
    EXPECT_EQ(boxes.count(QStringLiteral("Error during transmission")), 0);

    const QStringList log = arrivals();
    // Position of the first log line with this start, or -1. The log is in order of arrival, so
    // positions can be compared to tell what came first.
    auto indexOf = [&](const QString &start) {
        for (int i = 0; i < log.size(); ++i) {
            if (log[i].startsWith(start))
                return i;
        }
        return -1;
    };
    // The line for the beginning of the trigger's upload is used, not the one for its end: each
    // archive must be complete before the trigger is even started.
    const int trigger = indexOf(QStringLiteral("STOR-BEGIN deploy/START_INSTALL"));
    ASSERT_GE(trigger, 0) << log.join(QLatin1Char('\n')).toStdString();
    // The 0 is the size: the trigger is an empty file.
    EXPECT_GE(indexOf(QStringLiteral("FTP deploy/START_INSTALL 0 ")), 0);
    const struct
    {
        QString name;
        QByteArray bytes;
    } expected[] = {{QStringLiteral("main.fw"), big},
                    {QStringLiteral("pkg.FiberAmp.fw"), QByteArray("pkg bytes")},
                    {QStringLiteral("fiberamp.fw"), QByteArray("lower case")},
                    {QStringLiteral("odd#name?%41.fw"), QByteArray("hash")}};
    for (const auto &e : expected) {
        // Each arg() call replaces the lowest-numbered marker left. Once the name is in, its "%41"
        // looks like a marker too, but 2 and 3 are lower, so size and hash go to the right places.
        // A test name containing %1 or %2 would break this.
        const int at = indexOf(QStringLiteral("FTP deploy/%1 %2 %3")
                                   .arg(e.name)
                                   .arg(e.bytes.size())
                                   .arg(QString::fromLatin1(sha256(e.bytes))));
        EXPECT_GE(at, 0) << e.name.toStdString();
        EXPECT_LT(at, trigger) << e.name.toStdString();
    }
    EXPECT_FALSE(arrived(QStringLiteral("HTTP")));
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("deploy/odd#name?%41.fw"))));
}

TEST_F(FirmwareInstallerTest, FiberAmpArchiveIsPostedWithTheCredential)
{
    QTemporaryDir config;
    // On Unix the user's settings directory follows this variable. It is set before the test's
    // first QSettings is built, so the credential goes into a temporary directory.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    {
        // The inner block matters: the settings are written out when the object is destroyed,
        // before the page needs the credential.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kelvane"),
                           QCoreApplication::applicationName() + QLatin1Char('/')
                               + FiberAmpCredential::settingsName);
        settings.setValue(FiberAmpCredential::userNameKey, QStringLiteral("service"));
        // The colon in the password is deliberate. Basic authentication splits at the first colon,
        // so "service:s3cr:t" is still user "service" with password "s3cr:t".
        settings.setValue(FiberAmpCredential::passwordKey, QStringLiteral("s3cr:t"));
    }
    const QByteArray header = "Basic " + QByteArray("service:s3cr:t").toBase64();
    START_PEER({QStringLiteral("--http-auth"), QString::fromLatin1(header)});
    const QByteArray fiberBytes(70000, 'f');
    UploadFixture f;
    f.page->addArchives({archive(QStringLiteral("amp-FiberAmp.fw"), fiberBytes),
                         archive(QStringLiteral("kyr.fw"), "kyr")});
    BoxRecorder boxes;
    QSignalSpy accepted(&f.wizard, &QDialog::accepted);
    f.install();
    ASSERT_TRUE(waitFor([&] { return accepted.count() == 1; }, testpeer::kDeadlineMs));
    EXPECT_EQ(boxes.text(QStringLiteral("Restart System")),
              QStringLiteral("Please power cycle Fiber Amplifier and KYR pro for the changes to take effect."));
    const QString post = QStringLiteral("HTTP /upload/firmware %1 %2 %3 | MELIX-KYRpro | application/octet-stream")
                             .arg(fiberBytes.size())
                             .arg(QString::fromLatin1(sha256(fiberBytes)), QString::fromLatin1(header));
    // The whole line has to match here, unlike with arrived(), so size, hash, authorization and
    // the two trailing fields are all checked together.
    EXPECT_TRUE(arrivals().contains(post)) << arrivals().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(arrived(QStringLiteral("FTP deploy/kyr.fw")));
    EXPECT_FALSE(arrived(QStringLiteral("FTP deploy/amp-FiberAmp.fw")));
    const QFileInfo store(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kelvane"),
                                    QCoreApplication::applicationName() + QLatin1Char('/')
                                        + FiberAmpCredential::settingsName)
                              .fileName());
    // Group and others must have neither read nor write permission on the stored credential:
    // masking with those four bits has to leave nothing.
    EXPECT_EQ(store.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(FirmwareInstallerTest, TransferErrorsAbortAllAndSendNoTrigger)
{
    struct Case
    {
        const char *what;
        QStringList options;
    };
    const Case cases[] = {{"refused log-in", {QStringLiteral("--password"), QStringLiteral("secret")}},
                          {"read-only deploy", {QStringLiteral("--read-only-deploy")}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Ends the services of the previous case, whose fixture is already gone. On the first pass
        // there is no peer and nothing happens.
        TearDown();
        // Lines from the previous case would otherwise count towards this one's sessions and
        // arrivals.
        QFile::remove(logPath());
        START_PEER(c.options);
        UploadFixture f;
        // Two archives, so that two uploads could fail; the user must still see a single error
        // box.
        f.page->addArchives({archive(QStringLiteral("one.fw"), QByteArray(200000, '1')),
                             archive(QStringLiteral("two.fw"), QByteArray(200000, '2'))});
        BoxRecorder boxes;
        f.install();
        ASSERT_TRUE(waitFor([&] { return boxes.count(QStringLiteral("Error during transmission")) >= 1; }));
        // The first box is not the end. Only when no reply is left and pending events have run can
        // a second box be ruled out and the count be final.
        ASSERT_TRUE(waitFor([&] { return f.manager.findChildren<QNetworkReply *>().isEmpty(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.count(QStringLiteral("Error during transmission")), 1);
        EXPECT_EQ(boxes.count(QStringLiteral("Restart System")), 0);
        EXPECT_FALSE(arrived(QStringLiteral("STOR-BEGIN deploy/START_INSTALL")));
        EXPECT_TRUE(f.wizard.isVisible());
    }
}

TEST_F(FirmwareInstallerTest, RefusedTriggerIsReportedWithoutRestart)
{
    START_PEER({QStringLiteral("--refuse-trigger")});
    UploadFixture f;
    f.page->addArchives({archive(QStringLiteral("one.fw"), "one")});
    BoxRecorder boxes;
    f.install();
    ASSERT_TRUE(waitFor([&] { return boxes.count(QStringLiteral("Error during transmission")) == 1; }));
    ASSERT_TRUE(waitFor([&] { return f.manager.findChildren<QNetworkReply *>().isEmpty(); }));
    QCoreApplication::processEvents();
    // The archive itself did arrive, so what is reported is the refused trigger, and no restart
    // may be announced.
    EXPECT_TRUE(arrived(QStringLiteral("FTP deploy/one.fw")));
    EXPECT_TRUE(arrived(QStringLiteral("FTP-REFUSED deploy/START_INSTALL")));
    EXPECT_EQ(boxes.count(QStringLiteral("Restart System")), 0);
    EXPECT_TRUE(f.wizard.isVisible());
}

TEST_F(FirmwareInstallerTest, VanishedFileIsNamedAndNothingIsSent)
{
    // The services run although nothing should reach them; otherwise the empty log at the end
    // would prove nothing.
    START_PEER();
    const QString kept = archive(QStringLiteral("kept.fw"), "kept");
    const QString gone = archive(QStringLiteral("gone.fw"), "gone");
    UploadFixture f;
    f.page->addArchives({kept, gone});
    // Deleted after it was listed and before installing, so the page finds out only when it comes
    // to send.
    ASSERT_TRUE(QFile::remove(gone));
    BoxRecorder boxes;
    f.install();
    ASSERT_TRUE(waitFor([&] { return !boxes.boxes.isEmpty(); }));
    EXPECT_TRUE(boxes.boxes.first().text.contains(QFileInfo(gone).absoluteFilePath()));
    EXPECT_TRUE(f.manager.findChildren<QNetworkReply *>().isEmpty());
    // Not even a session was opened, and kept.fw was not sent ahead of the missing file.
    EXPECT_TRUE(arrivals().isEmpty());
}

TEST_F(FirmwareInstallerTest, ClosingTheProgressCancelsWithoutErrorAndKeepsTheBarInRange)
{
    // Slows the transfer so that the upload is still running when the test closes the progress
    // dialog.
    START_PEER({QStringLiteral("--throttle"), QStringLiteral("65536")});
    // A sparse archive beyond the range of int, and a second one behind it.
    QFile huge(files.filePath(QStringLiteral("huge.fw")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(3221225472LL));
    huge.close();
    UploadFixture f;
    f.page->addArchives({huge.fileName(), archive(QStringLiteral("small.fw"), QByteArray(100000, 's'))});
    BoxRecorder boxes;
    f.install();
    QProgressDialog *progress = f.page->progress();
    ASSERT_TRUE(waitFor([&] { return progress->isVisible() && progress->value() > 0; }, testpeer::kDeadlineMs));
    // Progress bars count in int. The 3221225472 bytes put there unscaled would wrap to
    // -1073741824, so a positive maximum with the value below it shows that the total was brought
    // into range.
    EXPECT_GT(progress->maximum(), 0);
    EXPECT_LT(progress->value(), progress->maximum());
    EXPECT_EQ(progress->labelText(), QStringLiteral("Uploading..."));
    // Closing the window has to act as a cancel, with its own message.
    progress->close();
    ASSERT_TRUE(waitFor([&] { return boxes.count(QStringLiteral("Firmware upload")) == 1; }));
    EXPECT_EQ(boxes.text(QStringLiteral("Firmware upload")), QStringLiteral("The firmware upload has been canceled."));
    ASSERT_TRUE(waitFor([&] { return f.manager.findChildren<QNetworkReply *>().isEmpty(); }));
    QCoreApplication::processEvents();
    // Aborted replies end with an error of their own, which must not be shown on top of the cancel
    // message.
    EXPECT_EQ(boxes.count(QStringLiteral("Error during transmission")), 0);
    EXPECT_FALSE(arrived(QStringLiteral("STOR-BEGIN deploy/START_INSTALL")));
}

} // namespace
