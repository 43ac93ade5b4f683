#include "Interactions/parametergetinteraction.h"

#include <QPointer>
#include <QTimer>

#include <utility>

ParameterGetInteraction::ParameterGetInteraction(melix::NexalParameter *parameter,
                                                 ValueCallback valueCallback, QObject *parent)
    : NexalObjectInteraction(parameter, parent)
    , m_valueCallback(std::move(valueCallback))
{
}

ParameterGetInteraction::~ParameterGetInteraction() = default;

melix::NexalParameter *ParameterGetInteraction::parameter() const
{
    return static_cast<melix::NexalParameter *>(object());
}

void ParameterGetInteraction::start()
{
    melix::NexalParameter *const param = parameter();
    if (!m_connected) {
        // For the life of the step; a second start() does not double it.
        connect(param,
                qOverload<QVariant, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType>(
                    &melix::NexalParameter::valueChanged),
                this, &ParameterGetInteraction::_parameterValueChanged);
        m_connected = true;
    }

    const quint64 deliveriesBefore = m_deliveries;
    const QPointer<ParameterGetInteraction> self(this);
    const bool sent = param->query();
    if (!self)
        return;
    if (!sent && m_deliveries == deliveriesBefore) {
        // No request, so no answer: the parameter has logged why.
        emit finished(QVariant(), false);
    }
}

void ParameterGetInteraction::_parameterValueChanged(QVariant value, QDateTime timestamp,
                                                     melix::NexalRequestError error,
                                                     melix::NexalParameterRequestType request_type)
{
    ++m_deliveries;
    const bool continueSequence = m_valueCallback(value, timestamp, error, request_type);
    // The step ends once this delivery of the value is over: what follows it
    // may open dialogs, which wait for the user in event loops of their own.
    QTimer::singleShot(0, this, [this, continueSequence] { emit finished(QVariant(), continueSequence); });
}
