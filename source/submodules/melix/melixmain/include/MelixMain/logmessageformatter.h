#ifndef MELIXMAIN_LOGMESSAGEFORMATTER_H
#define MELIXMAIN_LOGMESSAGEFORMATTER_H

#include <QString>
#include <qnamespace.h>

namespace melix {

class LogMessage;

// Turns a record into text.
class LogMessageFormatter
{
public:
    LogMessageFormatter();
    LogMessageFormatter(const LogMessageFormatter &) = delete;
    LogMessageFormatter &operator=(const LogMessageFormatter &) = delete;
    virtual ~LogMessageFormatter();

    virtual QString format(const LogMessage &record) const = 0;

    // The record's time stamp rendered with timeFormat (month names always in
    // English) or, when useTimeFormat is off, with dateFormat.
    QString formatTime(const LogMessage &record) const;

    QString timeFormat() const { return m_timeFormat; }
    void setTimeFormat(const QString &format) { m_timeFormat = format; }
    Qt::DateFormat dateFormat() const { return m_dateFormat; }
    void setDateFormat(Qt::DateFormat format) { m_dateFormat = format; }
    bool useTimeFormat() const { return m_useTimeFormat; }
    void setUseTimeFormat(bool use) { m_useTimeFormat = use; }
    bool showSource() const { return m_showSource; }
    void setShowSource(bool show) { m_showSource = show; }

private:
    QString m_timeFormat;
    Qt::DateFormat m_dateFormat = Qt::ISODate;
    bool m_useTimeFormat = true;
    bool m_showSource = true;
};

} // namespace melix

#endif // MELIXMAIN_LOGMESSAGEFORMATTER_H
