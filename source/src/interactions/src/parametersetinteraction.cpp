/*
 * Writes the stored value to the parameter and reports the step as done within the same call.
 */
#include "Interactions/parametersetinteraction.h"

#include <utility>

ParameterSetInteraction::ParameterSetInteraction(melix::NexalParameter *parameter, QVariant value,
                                                 QObject *parent)
    : NexalObjectInteraction(parameter, parent)
    , m_value(std::move(value))
{
}

ParameterSetInteraction::~ParameterSetInteraction() = default;

melix::NexalParameter *ParameterSetInteraction::parameter() const
{
    return static_cast<melix::NexalParameter *>(object());
}

void ParameterSetInteraction::start()
{
    parameter()->setValue(m_value);
    // Stays last, because the emission can run the following steps before it returns.
    emit finished(QVariant(), true);
}
