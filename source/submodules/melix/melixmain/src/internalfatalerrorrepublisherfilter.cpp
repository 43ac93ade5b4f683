/*
 * Replaces the text of internal fatal errors with a general apology and moves the technical text
 * into the details. No record is held back.
 */
#include "MelixMain/internalfatalerrorrepublisherfilter.h"

#include "MelixMain/logmessage.h"

namespace melix {

InternalFatalErrorRepublisherFilter::InternalFatalErrorRepublisherFilter() = default;

InternalFatalErrorRepublisherFilter::~InternalFatalErrorRepublisherFilter() = default;

QString InternalFatalErrorRepublisherFilter::name() const
{
    return QStringLiteral("InternalFatalErrorRepublisherFilter");
}

bool InternalFatalErrorRepublisherFilter::accept(LogMessage &record)
{
    if (record.isInternal() && record.level() == LogMessage::FatalError) {
        // The old text is joined in here, before setText() overwrites it; the record changes in
        // place, so whoever gets it next sees the apology.
        const QString details = QStringLiteral("Internal Error Details:\n") + record.text()
                                + QStringLiteral("\n") + record.details();
        record.setDetails(details);
        record.setText(QStringLiteral("A fatal error has occurred and the program needs to "
                                      "close. Sorry, this should not have happened!"));
    }
    return true;
}

} // namespace melix
