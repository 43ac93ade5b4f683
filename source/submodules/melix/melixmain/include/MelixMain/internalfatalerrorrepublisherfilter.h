#ifndef MELIXMAIN_INTERNALFATALERRORREPUBLISHERFILTER_H
#define MELIXMAIN_INTERNALFATALERRORREPUBLISHERFILTER_H

#include "MelixMain/logmessagefilter.h"

namespace melix {

// Accepts every record. An internal Fatal Error is rewritten first so that the
// user sees an apology, with the original text and details moved into the details.
class InternalFatalErrorRepublisherFilter : public LogMessageFilter
{
public:
    InternalFatalErrorRepublisherFilter();

    QString name() const override;
    bool accept(LogMessage &record) override;
    ~InternalFatalErrorRepublisherFilter() override;
};

} // namespace melix

#endif // MELIXMAIN_INTERNALFATALERRORREPUBLISHERFILTER_H
