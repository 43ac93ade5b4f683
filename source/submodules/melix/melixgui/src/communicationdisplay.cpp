/*
 * Shows the traffic with the device in two text views, one for the command line and one for the
 * monitoring line. Showing the widget connects the system's two traffic signals and hiding it
 * disconnects them, so records that arrive while it is hidden are not picked up later. Each record
 * passes a password masker kept per line and per direction, then the hold buttons, then
 * showRecord(), which colours it and cuts long lines.
 */
#include "MelixGui/communicationdisplay.h"

#include "ui_communicationdisplay.h"

#include <MelixMain/stylesheet.h>
#include <MelixNexal/nexalsystem.h>

#include <QMessageBox>
#include <QTextCursor>
#include <QTextDocument>

namespace melix {

namespace {

// The document drops its oldest blocks beyond this count, so a long session does not grow a view
// without bound.
const int kMaximumParagraphs = 200;

// The text in lines, each up to and including its line feed; the last one
// may lack it.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    int start = 0;
    while (start < text.size()) {
        const int feed = text.indexOf(QLatin1Char('\n'), start);
        // For "a\nbc" the first pass takes "a\n" (feed 1, end 2) and the second takes "bc",
        // because a missing feed sets the end to the text size. An empty text gives an empty list.
        const int end = feed < 0 ? text.size() : feed + 1;
        lines.append(text.mid(start, end - start));
        start = end;
    }
    return lines;
}

} // namespace

CommunicationDisplay::CommunicationDisplay(NexalSystem *system, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CommunicationDisplay)
    , system(system)
{
    ui->setupUi(this);

    for (QTextEdit *view : {ui->_CommunicationTextEditCommand, ui->_CommunicationTextEditMonitoring}) {
        view->setReadOnly(true);
        view->document()->setMaximumBlockCount(kMaximumParagraphs);
        view->setMinimumHeight(10);
    }

    connect(ui->_SendButton, &QPushButton::clicked, this,
            &CommunicationDisplay::_sendCustomCommand);
    connect(ui->_ToggleCmdMon, &QPushButton::clicked, this,
            &CommunicationDisplay::_toggleCommandOrMonitoringView);
    connect(ui->_ToggleMonCmd, &QPushButton::clicked, this,
            &CommunicationDisplay::_toggleCommandOrMonitoringView);

    // The controls for custom commands stay hidden; _sendCustomCommand() has nothing to send and
    // just shows a notice.
    ui->_CommandLineEdit->hide();
    ui->_SendButton->hide();
    ui->_OnlyCustomButtonCommand->hide();

    setStyleSheetRole(ui->page, StyleSheetRole::TransparentWidget);
    setStyleSheetRole(ui->page_2, StyleSheetRole::TransparentWidget);
    setStyleSheetRole(ui->stackedWidget, StyleSheetRole::TransparentWidget);
}

CommunicationDisplay::~CommunicationDisplay()
{
    delete ui;
}

// A length of 0 switches the cutting off for this view; see showRecord().
void CommunicationDisplay::setCommandLineMaxLength(int length)
{
    m_commandLineMaxLength = length;
}

void CommunicationDisplay::setMonitoringLineMaxLength(int length)
{
    m_monitoringLineMaxLength = length;
}

// A fresh masker carries nothing over from earlier text, unlike the member maskers of the two
// slots.
QString CommunicationDisplay::maskPasswords(const QString &text)
{
    TrafficPasswordMasker masker;
    return masker.mask(text);
}

// Received text uses masker 1 and sent text masker 0, so a telegram cut in one direction is not
// continued with text of the other.
void CommunicationDisplay::_deviceCommunicationCommandLineSlot(bool recvNotSend, QString text)
{
    // Held records pass the masker too, so that a telegram it cut keeps its
    // password hidden after the hold.
    const QString shown = m_commandLineMaskers[recvNotSend ? 1 : 0].mask(text);
    if (ui->_HoldButtonCommand->isChecked() || ui->_OnlyCustomButtonCommand->isChecked())
        return;
    showRecord(ui->_CommunicationTextEditCommand, recvNotSend, shown, m_commandLineMaxLength,
               QStringLiteral("...\n"));
}

void CommunicationDisplay::_deviceCommunicationMonitoringLineSlot(bool recvNotSend, QString text)
{
    const QString shown = m_monitoringLineMaskers[recvNotSend ? 1 : 0].mask(text);
    if (ui->_HoldButtonMonitoring->isChecked())
        return;
    // Monitoring-line records open a bracket; the ellipsis closes it.
    showRecord(ui->_CommunicationTextEditMonitoring, recvNotSend, shown,
               m_monitoringLineMaxLength, QStringLiteral("...)\n"));
}

void CommunicationDisplay::showRecord(QTextEdit *view, bool recvNotSend, const QString &shown,
                                      int maxLength, const QString &ellipsis)
{
    // insertPlainText() writes at the cursor and replaces a selection, and the user may have
    // clicked or selected text in the view. The move comes before the colour, since moving the
    // cursor also changes the current text format.
    view->moveCursor(QTextCursor::End);
    view->setTextColor(recvNotSend ? QColor(Qt::darkRed) : QColor(Qt::blue));
    if (maxLength == 0) {
        view->insertPlainText(shown);
        return;
    }
    for (const QString &line : splitLines(shown)) {
        // The cut takes the line feed away with the tail, and the ellipsis brings one back. With a
        // limit of 5, "abcdefgh\n" becomes "abcde...\n" in the command view.
        if (line.size() > maxLength)
            view->insertPlainText(line.left(maxLength) + ellipsis);
        else
            view->insertPlainText(line);
    }
}

void CommunicationDisplay::_sendCustomCommand()
{
    QMessageBox::warning(this, QStringLiteral("Sorry"),
                         QStringLiteral("Sorry, custom commands are not yet implemented"),
                         QMessageBox::Ok);
}

void CommunicationDisplay::_toggleCommandOrMonitoringView()
{
    ui->stackedWidget->setCurrentIndex(ui->stackedWidget->currentIndex() == 0 ? 1 : 0);
}

// A show event can come again without a hide event between, for example when a minimized window is
// restored. The unique connections keep each record from being printed twice then.
void CommunicationDisplay::showEvent(QShowEvent *event)
{
    if (system) {
        connect(system.data(), &NexalSystem::plainDeviceCommunicationCommandLine, this,
                &CommunicationDisplay::_deviceCommunicationCommandLineSlot, Qt::UniqueConnection);
        connect(system.data(), &NexalSystem::plainDeviceCommunicationMonitoringLine, this,
                &CommunicationDisplay::_deviceCommunicationMonitoringLineSlot,
                Qt::UniqueConnection);
    }
    QWidget::showEvent(event);
}

void CommunicationDisplay::hideEvent(QHideEvent *event)
{
    if (system) {
        disconnect(system.data(), &NexalSystem::plainDeviceCommunicationCommandLine, this,
                   &CommunicationDisplay::_deviceCommunicationCommandLineSlot);
        disconnect(system.data(), &NexalSystem::plainDeviceCommunicationMonitoringLine, this,
                   &CommunicationDisplay::_deviceCommunicationMonitoringLineSlot);
    }
    QWidget::hideEvent(event);
}

} // namespace melix
