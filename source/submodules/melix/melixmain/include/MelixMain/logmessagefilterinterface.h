#ifndef MELIXMAIN_LOGMESSAGEFILTERINTERFACE_H
#define MELIXMAIN_LOGMESSAGEFILTERINTERFACE_H

#include <QList>

namespace melix {

class LogMessage;
class LogMessageFilter;

// Common base of the dispatcher and the handlers: an ordered chain of filters,
// owned by this object.
class LogMessageFilterInterface
{
public:
    LogMessageFilterInterface() = default;
    LogMessageFilterInterface(const LogMessageFilterInterface &) = delete;
    LogMessageFilterInterface &operator=(const LogMessageFilterInterface &) = delete;
    virtual ~LogMessageFilterInterface();

    // Appends the filter and takes ownership; a null pointer is ignored.
    void addFilter(LogMessageFilter *filter);

    // Asks the filters in the order they were added; the first refusal gives
    // false. An empty chain accepts everything.
    bool accept(LogMessage &record);

    QList<LogMessageFilter *> filters() const { return m_filters; }

protected:
    // Deletes every filter and empties the chain.
    void deleteFilters();

    QList<LogMessageFilter *> m_filters;
};

} // namespace melix

#endif // MELIXMAIN_LOGMESSAGEFILTERINTERFACE_H
