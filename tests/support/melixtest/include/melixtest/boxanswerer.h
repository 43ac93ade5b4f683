#ifndef MELIXTEST_BOXANSWERER_H
#define MELIXTEST_BOXANSWERER_H

// Answers every modal message box from a zero-delay timer while it lives
// (also inside the nested event loop of exec()), with the button given for
// its title (else Ok, else the escape button), and records each one. Other
// modal dialogs go to answerOtherDialog: by default a QDialog is recorded by
// its class name and rejected while rejectOtherDialogs is set. Header-only;
// needs a QApplication.

#include "melixtest/eventloop.h"
#include "testpeer/deadline.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

namespace melixtest {

class BoxAnswerer
{
public:
    struct Box
    {
        QString title;
        QString text;
        QString informativeText;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        bool plainText;
        bool hasParent;
    };

    BoxAnswerer()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    virtual ~BoxAnswerer() = default;
    BoxAnswerer(const BoxAnswerer &) = delete;
    BoxAnswerer &operator=(const BoxAnswerer &) = delete;

    // The button to press for boxes of a title.
    std::map<QString, QMessageBox::StandardButton> answers;
    // Called for each box before it is answered (checks of the state then).
    std::function<void(const Box &)> onBox;
    std::vector<Box> boxes;

    QStringList titles() const
    {
        QStringList result;
        for (const Box &box : boxes)
            result.append(box.title);
        return result;
    }
    int count(const QString &title) const { return titles().count(title); }
    bool waitForBox(const QString &title, int timeoutMs = testpeer::kDeadlineMs) const
    {
        return waitFor([&] { return count(title) > 0; }, timeoutMs);
    }
    // Modal widgets other than message boxes (such as the export dialog) are
    // rejected when set.
    bool rejectOtherDialogs = true;
    QStringList otherDialogs;

protected:
    // A modal widget that is no message box.
    virtual void answerOtherDialog(QWidget *widget)
    {
        if (!rejectOtherDialogs)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(widget)) {
            otherDialogs.append(QString::fromLatin1(dialog->metaObject()->className()));
            dialog->reject();
        }
    }

private:
    void poll()
    {
        QWidget *widget = QApplication::activeModalWidget();
        if (!widget || !widget->isVisible())
            return;
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box) {
            answerOtherDialog(widget);
            return;
        }
        const Box seen{box->windowTitle(),
                       box->text(),
                       box->informativeText(),
                       box->icon(),
                       box->standardButtons(),
                       box->textFormat() == Qt::PlainText,
                       box->parentWidget() != nullptr};
        boxes.push_back(seen);
        if (onBox)
            onBox(seen);
        const auto answer = answers.find(seen.title);
        QAbstractButton *button = nullptr;
        if (answer != answers.end())
            button = box->button(answer->second);
        if (!button)
            button = box->button(QMessageBox::Ok);
        if (!button)
            button = box->escapeButton();
        if (button)
            button->click();
        else
            box->reject();
    }

    QTimer m_timer;
};

} // namespace melixtest

#endif // MELIXTEST_BOXANSWERER_H
