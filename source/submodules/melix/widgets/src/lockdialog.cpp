/*
 * Shows a modal wait message that the user can't dismiss: key presses are swallowed and a close
 * request opens a second box asking for patience. The owner ends the wait through accept(), which
 * also closes that box. An optional single-shot timer, armed when the dialog is shown, emits
 * timedOut and leaves the dialog open.
 */
#include "MelixWidgets/lockdialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

LockDialog::LockDialog(QWidget *parent)
    : QDialog(parent)
    , m_label(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    layout->addStretch();

    m_timeoutTimer.setSingleShot(true);
    connect(&m_timeoutTimer, &QTimer::timeout, this, &LockDialog::timedOut);
}

LockDialog::~LockDialog() = default;

void LockDialog::setText(const QString &text)
{
    m_label->setText(text);
}

QString LockDialog::text() const
{
    return m_label->text();
}

void LockDialog::setTimeout(int milliseconds)
{
    m_timeoutMs = milliseconds;
}

QMessageBox *LockDialog::pleaseWaitBox() const
{
    return m_pleaseWaitBox.data();
}

void LockDialog::accept()
{
    // Stopped first, so timedOut can't fire for a wait that has already ended.
    m_timeoutTimer.stop();
    if (m_pleaseWaitBox)
        m_pleaseWaitBox->accept();
    QDialog::accept();
}

void LockDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (!m_pleaseWaitBox) {
        m_pleaseWaitBox = new QMessageBox(QMessageBox::Warning, QStringLiteral("Please wait"),
                                          QStringLiteral("Please wait until the process has finished"),
                                          QMessageBox::Ok, this);
        m_pleaseWaitBox->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Modal to the wait dialog, without an event loop of its own: the
    // response that closes the wait dialog must find nothing of it running.
    m_pleaseWaitBox->open();
}

void LockDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject itself on Escape; accepting the event without calling the base class
    // prevents that.
    event->accept();
}

void LockDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Zero or a negative time means no limit. A repeated show event leaves a running timer alone,
    // so the wait isn't prolonged.
    if (m_timeoutMs > 0 && !m_timeoutTimer.isActive())
        m_timeoutTimer.start(m_timeoutMs);
}
