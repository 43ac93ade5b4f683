#ifndef MELIXMAIN_LOGMESSAGEFILTER_H
#define MELIXMAIN_LOGMESSAGEFILTER_H

#include <QString>

namespace melix {

class LogMessage;

// A test that a record must pass on its way through a dispatcher or handler.
// A filter may rewrite the record it accepts.
class LogMessageFilter
{
public:
    LogMessageFilter() = default;
    LogMessageFilter(const LogMessageFilter &) = delete;
    LogMessageFilter &operator=(const LogMessageFilter &) = delete;

    virtual QString name() const = 0;
    virtual bool accept(LogMessage &record) = 0;
    virtual ~LogMessageFilter();
};

} // namespace melix

#endif // MELIXMAIN_LOGMESSAGEFILTER_H
