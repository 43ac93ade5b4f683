#ifndef SYSTEMMESSAGES_SYSTEMMESSAGEPARSER_H
#define SYSTEMMESSAGES_SYSTEMMESSAGEPARSER_H

#include <QList>
#include <QObject>
#include <QString>

// Turns the controller's system-message text into SystemMessage records, one
// per line (separated by LF) of the fixed-column form that
// parseSystemMessageLine reads; other lines are skipped silently.
//
// The records of the last parse belong to the parser until the next parse
// replaces and deletes them. The parser's destructor does not delete them: a
// caller that takes the list over owns the records from then on.
class SystemMessageParser : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<QObject *> messages READ messages NOTIFY messagesChanged)
public:
    explicit SystemMessageParser(QObject *parent = nullptr);
    ~SystemMessageParser() override;

    // A copy of the list of the last parse (SystemMessage records).
    QList<QObject *> messages() const;

public slots:
    // Parses the text, replaces the list, emits messagesChanged with the new
    // list, then deletes the records of the old list.
    void messagesRetrieved(QString text);

signals:
    void messagesChanged(QList<QObject *> messages);

private:
    QList<QObject *> m_messages;
};

#endif // SYSTEMMESSAGES_SYSTEMMESSAGEPARSER_H
