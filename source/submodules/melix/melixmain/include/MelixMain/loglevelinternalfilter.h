#ifndef MELIXMAIN_LOGLEVELINTERNALFILTER_H
#define MELIXMAIN_LOGLEVELINTERNALFILTER_H

#include "MelixMain/logmessagefilter.h"

namespace melix {

// Lets every record through that is not marked internal; internal records only
// when their level is at least the minimum level.
class LogLevelInternalFilter : public LogMessageFilter
{
public:
    explicit LogLevelInternalFilter(int minLevel);

    QString name() const override;
    bool accept(LogMessage &record) override;
    ~LogLevelInternalFilter() override;

    int minLevel() const { return m_minLevel; }

private:
    int m_minLevel;
};

} // namespace melix

#endif // MELIXMAIN_LOGLEVELINTERNALFILTER_H
