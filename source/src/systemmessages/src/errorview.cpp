/*
 * Runs the system message dialog by sending controller commands and drawing their responses. A
 * view button or the show event executes one or two commands; each response arrives in a receive
 * slot, is parsed into records, replaces one of two lists and has the tree redrawn from both. The
 * shown list supplies the rows, the new list only decides which of them are unticked. Apply sends
 * the codes of the ticked rows back and asks for the new messages again, while the export writes
 * what the tree holds at that moment. The dialog owns the records in both lists.
 */
#include "SystemMessages/errorview.h"

#include "SystemMessages/systemmessage.h"
#include "SystemMessages/systemmessageparser.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/wholefilewriter.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/nexalcommand.h>

#include <nexal.h>

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSpacerItem>
#include <QTimer>
#include <QTreeWidget>

namespace {

const char *const kMarkAsRead = "system-messages:mark-as-read";
const char *const kShowAll = "system-messages:show-all";
const char *const kShowNew = "system-messages:show-new";
const char *const kShowLog = "system-messages:show-log";
const char *const kShowPersistent = "system-messages:show-persistent";

// The row keeps the message's own time stamp here, so that the export writes
// it in full (the Date column shows the locale's short form only).
const int kStampRole = Qt::UserRole;

QString shortDateTime(const QDateTime &dateTime)
{
    return QLocale::system().toString(dateTime, QLocale::ShortFormat);
}

} // namespace

ErrorView::ErrorView(melix::ResourcePool *pool, QWidget *parent)
    : QDialog(parent)
    , m_pool(pool)
{
    // The form comes first, because the connections below need its buttons.
    setupForm();

    if (pool) {
        QObject *system = pool->systemOrFail<melix::AbstractSystem>(0);
        auto find = [system](const char *path) {
            return melix::findNexalObjectOrFail<melix::NexalCommand>(system, QString::fromLatin1(path));
        };
        m_markAsRead = find(kMarkAsRead);
        m_showAll = find(kShowAll);
        m_showNew = find(kShowNew);
        m_showLog = find(kShowLog);
        m_showPersistent = find(kShowPersistent);
    }

    connect(m_exportButton, &QPushButton::clicked, this, &ErrorView::_exportTextFile);
    // The current view needs both answers: show-all brings the rows and show-new tells which are
    // unread. They may arrive in either order, as each one redraws the tree from both lists.
    connect(m_currentButton, &QPushButton::clicked, this, [this] {
        m_buttonBox->button(QDialogButtonBox::Apply)->show();
        execute(m_showAll);
        execute(m_showNew);
    });
    connect(m_logButton, &QPushButton::clicked, this, [this] {
        m_buttonBox->button(QDialogButtonBox::Apply)->hide();
        execute(m_showLog);
    });
    connect(m_persistentButton, &QPushButton::clicked, this, [this] {
        m_buttonBox->button(QDialogButtonBox::Apply)->hide();
        execute(m_showPersistent);
    });
    connect(m_buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &ErrorView::_markMessagesAsRead);
    // The receive slots are virtual, so a connection made here still reaches the override of a
    // derived class.
    if (m_showAll)
        connect(m_showAll.data(), &melix::NexalCommand::responseReceived, this, &ErrorView::_receiveSystemMessages);
    if (m_showNew)
        connect(m_showNew.data(), &melix::NexalCommand::responseReceived, this, &ErrorView::_receiveNewMessages);
    if (m_showLog)
        connect(m_showLog.data(), &melix::NexalCommand::responseReceived, this,
                &ErrorView::_receiveLogSystemMessages);
    // The log and the persistent messages share a slot, since the response text is taken from
    // whichever command sent the signal.
    if (m_showPersistent)
        connect(m_showPersistent.data(), &melix::NexalCommand::responseReceived, this,
                &ErrorView::_receiveLogSystemMessages);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ErrorView::~ErrorView()
{
    qDeleteAll(m_shownMessages);
    qDeleteAll(m_newMessages);
}

void ErrorView::setupForm()
{
    setWindowTitle(QStringLiteral("System Messages"));
    resize(512, 286);

    // The view buttons and the tree span both columns. In the last row a stretching spacer fills
    // column 0 and keeps the button box at the right.
    auto *grid = new QGridLayout(this);
    auto *viewButtons = new QHBoxLayout;
    viewButtons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto makeViewButton = [this, viewButtons](const QString &text) {
        auto *button = new QPushButton(text, this);
        button->setMinimumWidth(120);
        viewButtons->addWidget(button);
        return button;
    };
    m_currentButton = makeViewButton(QStringLiteral("Current Messages"));
    m_logButton = makeViewButton(QStringLiteral("Message Log"));
    m_persistentButton = makeViewButton(QStringLiteral("Persistent Messages"));
    grid->addLayout(viewButtons, 0, 0, 1, 2);

    m_tree = new QTreeWidget(this);
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    m_tree->setColumnCount(5);
    m_tree->setHeaderLabels({QStringLiteral("Checked"), QStringLiteral("Date"), QStringLiteral("Priority"),
                             QStringLiteral("Code"), QStringLiteral("Description")});
    m_tree->setColumnWidth(CheckedColumn, 60);
    m_tree->setColumnWidth(DateColumn, 130);
    m_tree->setColumnWidth(PriorityColumn, 60);
    m_tree->setColumnWidth(CodeColumn, 50);
    // Matches the current view, which is the one requested when the dialog is shown.
    m_tree->setColumnHidden(DateColumn, true);
    m_tree->setRootIsDecorated(false);
    m_tree->setSortingEnabled(true);
    grid->addWidget(m_tree, 1, 0, 1, 2);

    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0);
    m_buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Apply | QDialogButtonBox::Close);
    m_buttonBox->setCenterButtons(false);
    // A button with the apply role makes the box emit neither accepted nor rejected, so exporting
    // leaves the dialog open. Close has the reject role and ends it.
    m_exportButton = m_buttonBox->addButton(QStringLiteral("Export"), QDialogButtonBox::ApplyRole);
    grid->addWidget(m_buttonBox, 2, 1);
    grid->setColumnStretch(0, 1);
}

void ErrorView::execute(melix::NexalCommand *command, const QVariant &argument)
{
    if (command)
        command->exec(argument, QByteArray(), nullptr);
}

void ErrorView::_receiveSystemMessages(QVariant result, melix::NexalRequestError error)
{
    m_tree->setColumnHidden(DateColumn, true);
    m_tree->setColumnHidden(CheckedColumn, false);
    _setShownMessages(result, error);
}

void ErrorView::_receiveLogSystemMessages(QVariant result, melix::NexalRequestError error)
{
    m_tree->setColumnHidden(DateColumn, false);
    m_tree->setColumnHidden(CheckedColumn, true);
    _setShownMessages(result, error);
}

bool ErrorView::parseResponse(const melix::NexalRequestError &error, QList<SystemMessage *> *parsed)
{
    // Only negative codes count as failure; with 0 or a positive code the output is parsed.
    if (error.code() < 0)
        return false;
    // sender() is valid only while a slot runs for a signal. The receive slots call down to here
    // directly, so it still gives the command that answered. Without such a sender the output is
    // empty, which parses to no records and counts as success, so the caller's list becomes empty.
    auto *command = qobject_cast<melix::NexalCommand *>(sender());
    const QByteArray output = command ? command->responseOutput() : QByteArray();
    SystemMessageParser parser;
    parser.messagesRetrieved(QString::fromUtf8(output));
    // The parser leaves its records to whoever takes the list over.
    const QList<QObject *> records = parser.messages();
    // The list was taken over from the parser, so a record that is not passed on has to be deleted
    // here.
    for (QObject *record : records) {
        if (auto *message = qobject_cast<SystemMessage *>(record))
            parsed->append(message);
        else
            delete record;
    }
    return true;
}

void ErrorView::_setShownMessages(QVariant result, melix::NexalRequestError error)
{
    Q_UNUSED(result)
    QList<SystemMessage *> parsed;
    if (!parseResponse(error, &parsed))
        return;
    // The old records are deleted last, when the member holds the new list and the tree has been
    // redrawn from it. The rows copy the values they show and keep no pointer to a record.
    const QList<SystemMessage *> previous = m_shownMessages;
    m_shownMessages = parsed;
    _fillTree();
    qDeleteAll(previous);
}

void ErrorView::_receiveNewMessages(QVariant result, melix::NexalRequestError error)
{
    Q_UNUSED(result)
    QList<SystemMessage *> parsed;
    if (!parseResponse(error, &parsed))
        return;
    // Replaces the new list only. The redraw keeps the same messages as rows and changes which of
    // them are unticked, and the old records go once nothing reads them.
    const QList<SystemMessage *> previous = m_newMessages;
    m_newMessages = parsed;
    _fillTree();
    qDeleteAll(previous);
}

void ErrorView::_fillTree()
{
    m_tree->clear();
    // Sorting while items are added would move them as they come.
    const bool sorting = m_tree->isSortingEnabled();
    m_tree->setSortingEnabled(false);
    for (const SystemMessage *message : qAsConst(m_shownMessages)) {
        auto *item = new QTreeWidgetItem(m_tree);
        // Without the enabled flag the row is greyed and its tick cannot be changed by the user.
        // This is the state of a message that is not new.
        item->setFlags(Qt::ItemIsUserCheckable);
        item->setCheckState(CheckedColumn, Qt::Checked);
        item->setText(CodeColumn, QString::number(message->id()));
        item->setText(DescriptionColumn, message->text());
        item->setText(PriorityColumn, systemMessagePriorityName(message->priority()));
        item->setText(DateColumn, shortDateTime(message->dateTime()));
        item->setData(DateColumn, kStampRole, message->dateTime());
    }
    for (const SystemMessage *message : qAsConst(m_newMessages)) {
        // The code is compared as whole text, so 42 does not match 420. With rows 17, 42 and 42
        // and a new message 42, both rows 42 become unticked and can be ticked by the user, while
        // 17 stays ticked and greyed. A new message whose code has no row changes nothing.
        const QList<QTreeWidgetItem *> rows =
            m_tree->findItems(QString::number(message->id()), Qt::MatchExactly, CodeColumn);
        for (QTreeWidgetItem *row : rows) {
            row->setCheckState(CheckedColumn, Qt::Unchecked);
            row->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        }
    }
    // Switching sorting back on also sorts the finished rows at once by the column chosen in the
    // header.
    m_tree->setSortingEnabled(sorting);
}

void ErrorView::_markMessagesAsRead()
{
    // Mode 0 keeps every queued execution of the same command.
    const int previousMode = d_set_req_cancel_mode(0);
    // One command is sent per ticked row, with the code read back from the text that _fillTree
    // wrote as a plain decimal number.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_tree->topLevelItem(i);
        if (item->checkState(CheckedColumn) == Qt::Checked)
            execute(m_markAsRead, item->text(CodeColumn).toInt());
    }
    // The earlier mode is restored before show-new is sent, so mode 0 covers only the mark-as-read
    // commands. The answer to show-new then redraws the ticks from what the controller still
    // reports as new.
    d_set_req_cancel_mode(previousMode);
    execute(m_showNew);
}

void ErrorView::_exportTextFile()
{
    const QString path = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save to file..."),
                                                      QStringLiteral("./error_messages.txt"),
                                                      QStringLiteral("Text files (*.txt)"));
    // Cancelling the file dialog gives an empty path, and nothing is written.
    if (path.isEmpty())
        return;
    // An earlier file of that name keeps its contents unless the new ones
    // were written whole.
    melix::WholeFileWriter file(path);
    if (!file.open()) {
        QMessageBox::warning(this, QStringLiteral("Error during File Access"),
                             QStringLiteral("Cannot open the file ") + path + QStringLiteral(" for writing."),
                             QMessageBox::Ok);
        return;
    }
    // Rows are written in the order the tree shows them, with the same fields in every view,
    // because hidden columns keep their text.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_tree->topLevelItem(i);
        // The message's own stamp, seconds and century included; a row
        // without one falls back to what its Date cell shows.
        QDateTime stamp = item->data(DateColumn, kStampRole).toDateTime();
        if (!stamp.isValid())
            stamp = QLocale::system().toDateTime(item->text(DateColumn), QLocale::ShortFormat);
        // A warning with code 42 and the text "Fan slow" gives its stamp followed by " x Warning
        // (42) Fan slow". The priority is written as a name and the code without padding, so this
        // is not the fixed-column form that parseSystemMessageLine reads.
        const QString line = stamp.toString(Qt::ISODate) + QStringLiteral(" x ") + item->text(PriorityColumn)
                             + QStringLiteral(" (") + item->text(CodeColumn) + QStringLiteral(") ")
                             + item->text(DescriptionColumn) + QStringLiteral("\r\n");
        file.device()->write(line.toUtf8());
    }
    if (!file.commit())
        melix::showCannotWriteFile(this, path, file.errorString());
}

void ErrorView::showEvent(QShowEvent *event)
{
    // A missing pool, a missing system and a disconnected system are all reported to the user in
    // the same way.
    auto *system = m_pool ? m_pool->system<melix::AbstractSystem>(0) : nullptr;
    if (!system || !system->isConnected()) {
        QMessageBox::warning(this, QStringLiteral("Connection Error"), QStringLiteral("Not connected to any device"),
                             QMessageBox::Ok);
        // The dialog is still being shown here, so the rejection waits for the event loop instead
        // of closing it in the middle of its own show event.
        QTimer::singleShot(1, this, &QDialog::reject);
    }
    if (m_showAll && m_showNew) {
        execute(m_showAll);
        execute(m_showNew);
    }
    if (QWidget *owner = parentWidget()) {
        // Places the dialog a quarter of the way into its parent: for a parent at (100, 80) sized
        // 800 by 600 it moves to (300, 230). Without a parent widget it is not moved.
        const QRect area = owner->geometry();
        move(area.x() + area.width() / 4, area.y() + area.height() / 4);
    }
    QDialog::showEvent(event);
}
