/*
 * Gives a log handler the formatter passed at construction and offers no setter to replace it
 * afterwards.
 */
#ifndef MELIXMAIN_LOGMESSAGEFORMATTERINTERFACE_H
#define MELIXMAIN_LOGMESSAGEFORMATTERINTERFACE_H

namespace melix {

class LogMessageFormatter;

// Mix-in of handlers that format their records; owns its formatter.
class LogMessageFormatterInterface
{
public:
    explicit LogMessageFormatterInterface(LogMessageFormatter *formatter);
    // Copying is barred because two owners would end up holding the same formatter pointer.
    LogMessageFormatterInterface(const LogMessageFormatterInterface &) = delete;
    LogMessageFormatterInterface &operator=(const LogMessageFormatterInterface &) = delete;
    virtual ~LogMessageFormatterInterface();

    // Ownership stays here, so callers must not delete the result.
    LogMessageFormatter *formatter() const { return m_formatter; }

private:
    LogMessageFormatter *m_formatter;
};

} // namespace melix

#endif // MELIXMAIN_LOGMESSAGEFORMATTERINTERFACE_H
