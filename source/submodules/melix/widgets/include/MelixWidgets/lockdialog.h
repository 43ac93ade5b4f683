#ifndef MELIXWIDGETS_LOCKDIALOG_H
#define MELIXWIDGETS_LOCKDIALOG_H

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

class QLabel;
class QMessageBox;

// The wait dialog shown while a command runs: a centred text, no buttons. The
// user cannot close it: trying shows "Please wait until the process has
// finished", and keys do nothing. It closes by accept(), which the response
// of the command (or the end of the waiting) calls.
//
// With a time-out set, timedOut() is emitted once when the dialog has been
// shown for that long, so that its owner can stop waiting.
class LockDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LockDialog(QWidget *parent);
    ~LockDialog() override;

    void setText(const QString &text);
    QString text() const;

    // Milliseconds from showing to timedOut(); 0 or less: none.
    void setTimeout(int milliseconds);
    int timeout() const { return m_timeoutMs; }

    // The "Please wait" box while it is shown, else null.
    QMessageBox *pleaseWaitBox() const;

public slots:
    // Closes the "Please wait" box, then the dialog.
    void accept() override;

signals:
    void timedOut();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_label;
    QPointer<QMessageBox> m_pleaseWaitBox;
    QTimer m_timeoutTimer;
    int m_timeoutMs = 0;
};

#endif // MELIXWIDGETS_LOCKDIALOG_H
