/*
 * Turns a retrieved block of text into message objects, one per line that parses; other lines,
 * such as the empty one after a final newline, are dropped. Each retrieval replaces the whole
 * list.
 */
#include "SystemMessages/systemmessageparser.h"

#include "SystemMessages/systemmessage.h"
#include "SystemMessages/systemmessageline.h"

#include <QStringList>

SystemMessageParser::SystemMessageParser(QObject *parent)
    : QObject(parent)
{
}

SystemMessageParser::~SystemMessageParser() = default;

QList<QObject *> SystemMessageParser::messages() const
{
    return m_messages;
}

void SystemMessageParser::messagesRetrieved(QString text)
{
    QList<QObject *> parsed;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (const QString &line : lines) {
        SystemMessageLine fields;
        if (parseSystemMessageLine(line, &fields))
            parsed.append(new SystemMessage(fields.dateTime, fields.state, fields.priority,
                                            fields.id, fields.text));
    }

    const QList<QObject *> previous = m_messages;
    m_messages = parsed;
    emit messagesChanged(m_messages);
    // The old objects go only after the signal, so directly connected receivers can let go of them
    // first.
    qDeleteAll(previous);
}
