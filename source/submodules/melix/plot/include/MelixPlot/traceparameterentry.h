#ifndef MELIXPLOT_TRACEPARAMETERENTRY_H
#define MELIXPLOT_TRACEPARAMETERENTRY_H

#include <QString>

namespace melix {
class NexalParameter;
}

// One parameter of a parameter trace; an empty label titles its curve with
// the parameter's full name.
struct TraceParameterEntry
{
    melix::NexalParameter *parameter = nullptr;
    QString label;
};

#endif // MELIXPLOT_TRACEPARAMETERENTRY_H
