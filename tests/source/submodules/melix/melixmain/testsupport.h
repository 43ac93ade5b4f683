/*
 * Supplies test helpers that make log traffic, modal message boxes, event loop results and
 * standard output visible to assertions. Handlers and filters can write to one shared journal, so
 * its entries show the order in which a dispatcher asked, delivered and deleted. The guard empties
 * and destroys the global dispatcher at both ends of a test. The box answerer and the output
 * capture start working when constructed, so they must exist before the code they observe runs.
 */
#ifndef MELIXMAIN_TESTS_TESTSUPPORT_H
#define MELIXMAIN_TESTS_TESTSUPPORT_H

#include "testpeer/deadline.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/logmessagefilter.h>
#include <MelixMain/logmessagehandler.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace melixtest {

// A shared journal that handlers and filters write to, so tests can check order.
struct Journal
{
    QStringList entries;
};

// Handler that keeps a copy of each record it handles and notes its name in the journal.
class RecordingHandler : public melix::LogMessageHandler
{
public:
    explicit RecordingHandler(QString name = QStringLiteral("handler"), Journal *journal = nullptr,
                              bool *deleted = nullptr)
        : m_name(std::move(name))
        , m_journal(journal)
        , m_deleted(deleted)
    {
    }
    // Runs before the base class destructor, so dispatchers() still answers. The "attached="
    // number shows whether the handler was still registered while being deleted. Journal and flag
    // are borrowed pointers and must outlive the handler.
    ~RecordingHandler() override
    {
        if (m_journal)
            m_journal->entries << QStringLiteral("deleted %1 attached=%2")
                                      .arg(m_name)
                                      .arg(dispatchers().size());
        if (m_deleted)
            *m_deleted = true;
    }
    void handle(melix::LogMessage &record) override
    {
        // The copy is taken before onHandle runs, so changes the callback makes through the
        // reference do not show up in records.
        records.push_back(record);
        if (m_journal)
            m_journal->entries << m_name + QStringLiteral(": ") + record.text();
        if (onHandle)
            onHandle(record);
    }

    std::vector<melix::LogMessage> records;
    std::function<void(melix::LogMessage &)> onHandle;

private:
    QString m_name;
    Journal *m_journal;
    bool *m_deleted;
};

// Filter with a fixed answer that notes each question in the journal.
class RecordingFilter : public melix::LogMessageFilter
{
public:
    RecordingFilter(QString name, bool answer, Journal *journal, bool *deleted = nullptr)
        : m_name(std::move(name))
        , m_answer(answer)
        , m_journal(journal)
        , m_deleted(deleted)
    {
    }
    ~RecordingFilter() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    QString name() const override { return m_name; }
    bool accept(melix::LogMessage &) override
    {
        // The question is noted whatever the answer is, so a refusing filter also leaves its name
        // in the journal.
        if (m_journal)
            m_journal->entries << m_name;
        return m_answer;
    }

private:
    QString m_name;
    bool m_answer;
    Journal *m_journal;
    bool *m_deleted;
};

// Leaves no global dispatcher behind, whatever the test did.
class GlobalDispatcherGuard
{
public:
    GlobalDispatcherGuard() { reset(); }
    ~GlobalDispatcherGuard() { reset(); }
    static void reset()
    {
        // With no dispatcher there is nothing to empty, but destroy() is called either way.
        // Filters and handlers go first, while the dispatcher still exists.
        if (melix::LogMessageDispatcher *dispatcher = melix::LogMessageDispatcher::instance()) {
            dispatcher->clearFilters();
            dispatcher->clearHandlers();
        }
        melix::LogMessageDispatcher::destroy();
    }
};

// What a message box showed.
struct ShownBox
{
    bool seen = false;
    QString title;
    QString text;
    QString detailedText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat textFormat = Qt::AutoText;
    bool modal = false;
    // Starts as true, so a record that was not filled in does not pass for a box without a parent.
    bool hasParent = true;
};

// Waits (polling, with a deadline) for the next modal message box, notes what
// it shows and closes it with OK.
class MessageBoxAnswerer
{
public:
    // Create it before the call that opens the box: a modal exec() blocks the test, and the timer
    // fires inside that nested event loop. The deadline counts from here and is not restarted for
    // later boxes.
    explicit MessageBoxAnswerer(int deadlineMs = testpeer::kDeadlineMs)
        : m_deadlineMs(deadlineMs)
    {
        m_clock.start();
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    std::vector<ShownBox> boxes;
    // Raise this before the first box is answered when several will follow; with 1, polling stops
    // after the first.
    int expected = 1;

private:
    void poll()
    {
        // The cast gives null both for no modal widget and for another kind of dialog; such a tick
        // just goes on to the deadline check.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            ShownBox shown;
            shown.seen = true;
            shown.title = box->windowTitle();
            shown.text = box->text();
            shown.detailedText = box->detailedText();
            shown.icon = box->icon();
            shown.buttons = box->standardButtons();
            shown.textFormat = box->textFormat();
            shown.modal = box->isModal();
            shown.hasParent = box->parentWidget() != nullptr;
            // Everything is copied before the box is closed, since closing it lets the blocked
            // caller continue and dispose of it.
            boxes.push_back(shown);
            // A box without an OK button is rejected instead, so that its exec() still returns.
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
            if (static_cast<int>(boxes.size()) >= expected)
                m_timer.stop();
            return;
        }
        if (m_clock.elapsed() > m_deadlineMs)
            m_timer.stop();
    }

    int m_deadlineMs;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

// Runs the application's event loop with a deadline; returns its exit code, or
// 99 when the deadline passed.
inline int runEventLoop(int deadlineMs = testpeer::kDeadlineMs)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(deadlineMs);
    const int rc = QCoreApplication::exec();
    watchdog.stop();
    return rc;
}

// Captures what is written to the standard output between start and stop.
class StdoutCapture
{
public:
    // Works on the file descriptor, so output that bypasses stdio is caught too. Flushing first
    // sends text buffered earlier to the real output and keeps it out of the capture.
    StdoutCapture()
    {
        std::fflush(stdout);
        m_file = std::tmpfile();
        m_saved = dup(fileno(stdout));
        dup2(fileno(m_file), fileno(stdout));
    }
    ~StdoutCapture() { stop(); }
    std::string stop()
    {
        // A second call, such as the one from the destructor, returns the text already read.
        if (m_saved < 0)
            return m_text;
        // Text still buffered must reach the temporary file before the descriptor is switched
        // back, or it would appear on the real output.
        std::fflush(stdout);
        dup2(m_saved, fileno(stdout));
        close(m_saved);
        m_saved = -1;
        // The redirected descriptor shares its file offset with m_file, which therefore stands at
        // the end of what was written.
        std::rewind(m_file);
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            m_text.append(buffer, n);
        std::fclose(m_file);
        return m_text;
    }

private:
    FILE *m_file = nullptr;
    int m_saved = -1;
    std::string m_text;
};

} // namespace melixtest

#endif // MELIXMAIN_TESTS_TESTSUPPORT_H
