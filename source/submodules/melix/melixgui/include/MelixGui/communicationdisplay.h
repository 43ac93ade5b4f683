#ifndef MELIXGUI_COMMUNICATIONDISPLAY_H
#define MELIXGUI_COMMUNICATIONDISPLAY_H

#include "MelixGui/trafficpasswordmasker.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QHideEvent;
class QShowEvent;
class QTextEdit;

namespace Ui {
class CommunicationDisplay;
}

namespace melix {

class NexalSystem;

// The raw traffic between the program and one controller: a page for the
// command line and one for the monitoring line, text sent in blue and text
// received in dark red, each view holding the newest 200 paragraphs. "Hold"
// drops what arrives while it is pressed. Lines longer than a limit are cut
// and end in an ellipsis.
//
// The display listens to the system only while it is shown, so a hidden
// display costs nothing and never shows what passed meanwhile. Passwords of
// user-level and password changes never reach the views: they are replaced by
// "****" (the controller still receives the real ones), also when a telegram
// arrives in two records.
class CommunicationDisplay : public QWidget
{
    Q_OBJECT
public:
    CommunicationDisplay(NexalSystem *system, QWidget *parent = nullptr);
    ~CommunicationDisplay() override;

    // Longest line shown before it is cut; 0 shows every line whole.
    void setCommandLineMaxLength(int length);
    void setMonitoringLineMaxLength(int length);
    int commandLineMaxLength() const { return m_commandLineMaxLength; }
    int monitoringLineMaxLength() const { return m_monitoringLineMaxLength; }

    // The text with the password arguments of "change-ul" and of the
    // "change-password" commands replaced by "****": in "(exec '...change-ul"
    // and "(exec '...change-password..." telegrams and in the monitoring
    // line's "(change-ul " telegram, every string literal after the command's
    // name (TrafficPasswordMasker on a text of its own). Other text is
    // returned unchanged.
    static QString maskPasswords(const QString &text);

public slots:
    void _deviceCommunicationCommandLineSlot(bool recvNotSend, QString text);
    void _deviceCommunicationMonitoringLineSlot(bool recvNotSend, QString text);
    void _sendCustomCommand();
    void _toggleCommandOrMonitoringView();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Shows a record whose passwords are masked already.
    void showRecord(QTextEdit *view, bool recvNotSend, const QString &shown, int maxLength,
                    const QString &ellipsis);

    Ui::CommunicationDisplay *ui;
    // Per line, the text sent [0] and received [1]: each stream of records
    // is masked as one text.
    TrafficPasswordMasker m_commandLineMaskers[2];
    TrafficPasswordMasker m_monitoringLineMaskers[2];
    QPointer<NexalSystem> system;
    int m_commandLineMaxLength = 0;
    int m_monitoringLineMaxLength = 0;
};

} // namespace melix

#endif // MELIXGUI_COMMUNICATIONDISPLAY_H
