#ifndef MELIXMAIN_LOGMESSAGE_H
#define MELIXMAIN_LOGMESSAGE_H

#include <QDateTime>
#include <QString>

namespace melix {

class LogMessageDispatcher;

// Display name of a log level: 0 "Debug", 1 "Info", 2 "Warning", 3 "Error",
// 4 "Fatal Error"; any other value has the empty name.
QString logLevelName(int level);

// One log record. Built in a single expression and handed to a dispatcher:
//   melix::LogMessage(3).setText("Cannot open port").setDetails(reason).publish();
class LogMessage
{
public:
    enum Level { Debug = 0, Info = 1, Warning = 2, Error = 3, FatalError = 4 };

    explicit LogMessage(int level);

    LogMessage &setInternal(bool internal);
    LogMessage &setText(const QString &text);
    LogMessage &setDetails(const QString &details);
    LogMessage &setSource(int line, const QString &function, const QString &file);

    // Hands the record to the given dispatcher, or to the global one when none is
    // given. Filters may rewrite the record. Without any dispatcher the record is
    // dropped silently.
    LogMessage &publish(LogMessageDispatcher *dispatcher = nullptr);

    int level() const { return m_level; }
    QDateTime timestamp() const { return m_timestamp; }
    int sourceLine() const { return m_sourceLine; }
    QString sourceFunction() const { return m_sourceFunction; }
    QString sourceFile() const { return m_sourceFile; }
    bool hasSource() const { return m_hasSource; }
    QString text() const { return m_text; }
    QString details() const { return m_details; }
    bool isInternal() const { return m_internal; }

private:
    int m_level;
    QDateTime m_timestamp;
    int m_sourceLine = -1;
    QString m_sourceFunction;
    QString m_sourceFile;
    bool m_hasSource = false;
    QString m_text;
    QString m_details;
    bool m_internal = false;
};

// Publishes the report of a failed internal condition: an internal Fatal Error
// record with the text "AssertCondition='<condition>'" and the given source
// location, to the global dispatcher.
void publishAssertCondition(const QString &condition, int line, const QString &function,
                            const QString &file);

// Evaluates the condition; when it does not hold, publishes the report above with
// the condition's source text and location. Yields the condition's value.
#define MELIX_ASSERT(condition)                                                          \
    (static_cast<bool>(condition)                                                        \
         ? true                                                                          \
         : (::melix::publishAssertCondition(QStringLiteral(#condition), __LINE__,        \
                                            QString::fromUtf8(Q_FUNC_INFO),              \
                                            QStringLiteral(__FILE__)),                   \
            false))

} // namespace melix

#endif // MELIXMAIN_LOGMESSAGE_H
