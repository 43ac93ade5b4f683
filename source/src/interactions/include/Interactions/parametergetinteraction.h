#ifndef INTERACTIONS_PARAMETERGETINTERACTION_H
#define INTERACTIONS_PARAMETERGETINTERACTION_H

#include "Interactions/nexalobjectinteraction.h"

#include <MelixNexal/nexalparameter.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>

#include <QDateTime>
#include <QVariant>

#include <functional>

// A step that queries a parameter and lets a callback judge the value.
//
// At start the step connects to the parameter's four-argument valueChanged
// and calls query(). Every value the parameter delivers from then on, for as
// long as the step lives, goes to the callback, and the step emits
// finished(invalid, <the callback's result>) for each, once the delivery of
// the value is over; the sequencer hears only the first. That first value need not be the answer to this query (a
// monitoring update, the read-back of a write), so callbacks look at the
// request type and the error themselves.
//
// A query that cannot be sent ends the step at once with
// finished(invalid, false): the sequence stops rather than wait for a value
// that no request will bring.
//
// The callback is required: a value arriving with an empty one throws
// std::bad_function_call.
class ParameterGetInteraction : public NexalObjectInteraction
{
    Q_OBJECT
public:
    using ValueCallback = std::function<bool(const QVariant &value, const QDateTime &timestamp,
                                             const melix::NexalRequestError &error,
                                             const melix::NexalParameterRequestType &request_type)>;

    ParameterGetInteraction(melix::NexalParameter *parameter, ValueCallback valueCallback,
                            QObject *parent = nullptr);
    ~ParameterGetInteraction() override;

    melix::NexalParameter *parameter() const;

public slots:
    void start() override;

private slots:
    void _parameterValueChanged(QVariant value, QDateTime timestamp, melix::NexalRequestError error,
                                melix::NexalParameterRequestType request_type);

private:
    ValueCallback m_valueCallback;
    bool m_connected = false;
    // Counts the values delivered, to tell whether one came while query() ran.
    quint64 m_deliveries = 0;
};

#endif // INTERACTIONS_PARAMETERGETINTERACTION_H
