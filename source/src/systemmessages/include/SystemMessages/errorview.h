#ifndef SYSTEMMESSAGES_ERRORVIEW_H
#define SYSTEMMESSAGES_ERRORVIEW_H

#include <MelixNexal/nexalrequesterror.h>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QVariant>

class QDialogButtonBox;
class QPushButton;
class QShowEvent;
class QTreeWidget;
class SystemMessage;

namespace melix {
class NexalCommand;
class ResourcePool;
} // namespace melix

// The "System Messages" dialog: the controller's current, logged and
// persistent messages in a tree, new messages ticked and marked as read with
// Apply, and the list exported to a text file.
//
// Views: "Current Messages" (Checked column shown, Date hidden, Apply shown),
// "Message Log" and "Persistent Messages" (Date shown, Checked hidden, Apply
// hidden). The columns follow the last response received, the Apply button the
// last view button clicked.
class ErrorView : public QDialog
{
    Q_OBJECT
public:
    enum Column { CheckedColumn = 0, DateColumn = 1, PriorityColumn = 2, CodeColumn = 3, DescriptionColumn = 4 };

    // The commands are looked up below system 0 of the pool; without a pool
    // the dialog has none and executes nothing.
    explicit ErrorView(melix::ResourcePool *pool, QWidget *parent = nullptr);
    ~ErrorView() override;

    QTreeWidget *tree() const { return m_tree; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }
    QPushButton *exportButton() const { return m_exportButton; }
    QPushButton *currentMessagesButton() const { return m_currentButton; }
    QPushButton *messageLogButton() const { return m_logButton; }
    QPushButton *persistentMessagesButton() const { return m_persistentButton; }

public slots:
    virtual void _receiveSystemMessages(QVariant result, melix::NexalRequestError error);
    virtual void _receiveNewMessages(QVariant result, melix::NexalRequestError error);
    virtual void _receiveLogSystemMessages(QVariant result, melix::NexalRequestError error);
    virtual void _exportTextFile();
    virtual void _setShownMessages(QVariant result, melix::NexalRequestError error);
    virtual void _fillTree();
    void _markMessagesAsRead();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupForm();
    // The records of the response being delivered by the sending command, or
    // false when it failed (the lists then stay as they are).
    bool parseResponse(const melix::NexalRequestError &error, QList<SystemMessage *> *parsed);
    static void execute(melix::NexalCommand *command, const QVariant &argument = QVariant());

    QPointer<melix::ResourcePool> m_pool;
    QPointer<melix::NexalCommand> m_markAsRead;
    QPointer<melix::NexalCommand> m_showAll;
    QPointer<melix::NexalCommand> m_showNew;
    QPointer<melix::NexalCommand> m_showLog;
    QPointer<melix::NexalCommand> m_showPersistent;
    QList<SystemMessage *> m_shownMessages;
    QList<SystemMessage *> m_newMessages;
    QDialogButtonBox *m_buttonBox = nullptr;
    QTreeWidget *m_tree = nullptr;
    QPushButton *m_currentButton = nullptr;
    QPushButton *m_logButton = nullptr;
    QPushButton *m_persistentButton = nullptr;
    QPushButton *m_exportButton = nullptr;
};

#endif // SYSTEMMESSAGES_ERRORVIEW_H
