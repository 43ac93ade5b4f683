#ifndef MELIXMAIN_LOGLEVELFILTER_H
#define MELIXMAIN_LOGLEVELFILTER_H

#include "MelixMain/logmessagefilter.h"

namespace melix {

// Lets records through whose level is at least the minimum level.
class LogLevelFilter : public LogMessageFilter
{
public:
    explicit LogLevelFilter(int minLevel);

    QString name() const override;
    bool accept(LogMessage &record) override;
    ~LogLevelFilter() override;
    virtual void setMinLevel(int minLevel);

    int minLevel() const { return m_minLevel; }

private:
    int m_minLevel;
};

} // namespace melix

#endif // MELIXMAIN_LOGLEVELFILTER_H
