#ifndef MELIXMAIN_DEFAULTLOGMESSAGEFORMATTER_H
#define MELIXMAIN_DEFAULTLOGMESSAGEFORMATTER_H

#include "MelixMain/logmessageformatter.h"

namespace melix {

// One line per record:
//   <time> <level padded to 7>[ (Internal)] <text>[ - <details>][ (<file>, <line>, <function>)]
class DefaultLogMessageFormatter : public LogMessageFormatter
{
public:
    DefaultLogMessageFormatter();
    ~DefaultLogMessageFormatter() override;

    QString format(const LogMessage &record) const override;

    bool appendNewline() const { return m_appendNewline; }
    void setAppendNewline(bool append) { m_appendNewline = append; }

private:
    bool m_appendNewline = false;
};

} // namespace melix

#endif // MELIXMAIN_DEFAULTLOGMESSAGEFORMATTER_H
