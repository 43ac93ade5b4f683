#ifndef SYSTEMMESSAGES_SYSTEMMESSAGE_H
#define SYSTEMMESSAGES_SYSTEMMESSAGE_H

#include <QDateTime>
#include <QObject>
#include <QString>

// One system message of the controller. Its values are set once, when the
// parser creates it; nothing changes them later, so the change signals are
// never emitted.
class SystemMessage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QDateTime dateTime READ dateTime NOTIFY dateTimeChanged)
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(int priority READ priority NOTIFY priorityChanged)
    Q_PROPERTY(int id READ id NOTIFY idChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
public:
    // priority: 0 info, 1 warning, 2 error, 3 alert.
    SystemMessage(const QDateTime &dateTime, const QString &state, int priority, int id,
                  const QString &text, QObject *parent = nullptr);
    ~SystemMessage() override;

    QDateTime dateTime() const { return m_dateTime; }
    QString state() const { return m_state; }
    int priority() const { return m_priority; }
    int id() const { return m_id; }
    QString text() const { return m_text; }

signals:
    void dateTimeChanged(QDateTime dateTime);
    void stateChanged(QString state);
    void priorityChanged(int priority);
    void idChanged(int id);
    void textChanged(QString text);

private:
    QDateTime m_dateTime;
    QString m_state;
    int m_priority;
    int m_id;
    QString m_text;
};

// The name of a message priority: 0 "Info", 1 "Warning", 2 "Error",
// 3 "Alert", any other value "Unknown".
QString systemMessagePriorityName(int priority);

#endif // SYSTEMMESSAGES_SYSTEMMESSAGE_H
