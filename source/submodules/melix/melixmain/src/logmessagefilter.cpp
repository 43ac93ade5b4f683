/*
 * Holds the destructor of the base class through which filters are deleted.
 */
#include "MelixMain/logmessagefilter.h"

namespace melix {

LogMessageFilter::~LogMessageFilter() = default;

} // namespace melix
