/*
 * Owns a list of filters and asks them in the order added; the first refusal ends the search, and
 * an empty list accepts everything.
 */
#include "MelixMain/logmessagefilterinterface.h"

#include "MelixMain/logmessagefilter.h"

namespace melix {

LogMessageFilterInterface::~LogMessageFilterInterface()
{
    deleteFilters();
}

void LogMessageFilterInterface::addFilter(LogMessageFilter *filter)
{
    if (filter)
        m_filters.append(filter);
}

bool LogMessageFilterInterface::accept(LogMessage &record)
{
    for (LogMessageFilter *filter : qAsConst(m_filters)) {
        if (!filter->accept(record))
            return false;
    }
    return true;
}

void LogMessageFilterInterface::deleteFilters()
{
    const QList<LogMessageFilter *> filters = m_filters;
    // Emptied before the deletes, so the list never holds dead filters.
    m_filters.clear();
    qDeleteAll(filters);
}

} // namespace melix
