#ifndef TESTPEER_MODALDIALOGHELPER_H
#define TESTPEER_MODALDIALOGHELPER_H

// Answers modal dialogs (and other blocking widgets such as popup menus) in
// widget tests. Header-only; needs a QApplication.
//
//   testpeer::ModalDialogHelper helper([](QWidget *w) {
//       static_cast<QDialog *>(w)->accept();
//   });
//   dialog.exec();                        // the helper accepts it
//   EXPECT_TRUE(helper.done());
//
// The helper polls with a zero-delay timer, so it works inside the nested
// event loop of exec(). It hands the handler the first widget that the finder
// returns (by default QApplication::activeModalWidget()) and that the match
// accepts, then stops. It gives up at its deadline.

#include "testpeer/deadline.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testpeer {

class ModalDialogHelper
{
public:
    using Handler = std::function<void(QWidget *)>;
    using Match = std::function<bool(QWidget *)>;
    using Finder = std::function<QWidget *()>;

    explicit ModalDialogHelper(Handler handler, Match match = Match(), int timeoutMs = testpeer::kDeadlineMs,
                               Finder finder = Finder())
        : m_handler(std::move(handler))
        , m_match(std::move(match))
        , m_finder(finder ? std::move(finder) : Finder([] { return QApplication::activeModalWidget(); }))
        , m_deadline(timeoutMs)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    ModalDialogHelper(const ModalDialogHelper &) = delete;
    ModalDialogHelper &operator=(const ModalDialogHelper &) = delete;

    // The handler ran.
    bool done() const { return m_done; }
    // The deadline passed before a matching widget showed up.
    bool timedOut() const { return m_timedOut; }

    // Accepts (or rejects) the next modal QDialog.
    static Handler accept() { return [](QWidget *w) { static_cast<QDialog *>(w)->accept(); }; }
    static Handler reject() { return [](QWidget *w) { static_cast<QDialog *>(w)->reject(); }; }

    // Clicks "Yes" on a message box: with boxWithYes(), the answer to a
    // question such as whether to replace a file.
    static Handler clickYes()
    {
        return [](QWidget *w) { static_cast<QMessageBox *>(w)->button(QMessageBox::Yes)->click(); };
    }
    static Match boxWithYes()
    {
        return [](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            return box && box->button(QMessageBox::Yes);
        };
    }
    // A message box without a "Yes", such as a failure report.
    static Match boxWithoutYes()
    {
        return [](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            return box && !box->button(QMessageBox::Yes);
        };
    }
    // Accepts a message box and keeps its text (and its title, if asked).
    static Handler acceptKeeping(QString *text, QString *title = nullptr)
    {
        return [text, title](QWidget *w) {
            auto *box = static_cast<QMessageBox *>(w);
            if (text)
                *text = box->text();
            if (title)
                *title = box->windowTitle();
            box->accept();
        };
    }

    // Matches widgets of class T (for example QMessageBox).
    template <class T>
    static Match ofType()
    {
        return [](QWidget *w) { return qobject_cast<T *>(w) != nullptr; };
    }

    // Finds the open popup (for example a menu opened with QMenu::exec).
    static Finder activePopup() { return [] { return QApplication::activePopupWidget(); }; }

private:
    void poll()
    {
        if (m_done)
            return;
        QWidget *widget = m_finder();
        if (widget && widget->isVisible() && (!m_match || m_match(widget))) {
            m_timer.stop();
            m_done = true;
            m_handler(widget);
            return;
        }
        if (m_deadline.hasExpired()) {
            m_timer.stop();
            m_timedOut = true;
        }
    }

    Handler m_handler;
    Match m_match;
    Finder m_finder;
    QDeadlineTimer m_deadline;
    QTimer m_timer;
    bool m_done = false;
    bool m_timedOut = false;
};

} // namespace testpeer

#endif // TESTPEER_MODALDIALOGHELPER_H
