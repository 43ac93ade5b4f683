/*
 * Stores the fields of one system message as given, without checking them, and separately turns a
 * priority number into a name: 2 gives "Error", while a number outside 0 to 3 gives "Unknown"
 * instead of failing.
 */
#include "SystemMessages/systemmessage.h"

SystemMessage::SystemMessage(const QDateTime &dateTime, const QString &state, int priority, int id,
                             const QString &text, QObject *parent)
    : QObject(parent)
    , m_dateTime(dateTime)
    , m_state(state)
    , m_priority(priority)
    , m_id(id)
    , m_text(text)
{
}

SystemMessage::~SystemMessage() = default;

QString systemMessagePriorityName(int priority)
{
    switch (priority) {
    case 0:
        return QStringLiteral("Info");
    case 1:
        return QStringLiteral("Warning");
    case 2:
        return QStringLiteral("Error");
    case 3:
        return QStringLiteral("Alert");
    default:
        return QStringLiteral("Unknown");
    }
}
