#ifndef INTERACTIONS_PARAMETERSETINTERACTION_H
#define INTERACTIONS_PARAMETERSETINTERACTION_H

#include "Interactions/nexalobjectinteraction.h"

#include <MelixNexal/nexalparameter.h>

#include <QVariant>

// A step that writes a parameter value and lets the sequence go on at once:
// finished(invalid, true) is emitted inside start(). The sequence does not
// wait for the device's answer, and a failed write never stops it; the
// write's error takes the parameter's own error path.
class ParameterSetInteraction : public NexalObjectInteraction
{
    Q_OBJECT
public:
    ParameterSetInteraction(melix::NexalParameter *parameter, QVariant value,
                            QObject *parent = nullptr);
    ~ParameterSetInteraction() override;

    melix::NexalParameter *parameter() const;
    QVariant value() const { return m_value; }

public slots:
    void start() override;

private:
    QVariant m_value;
};

#endif // INTERACTIONS_PARAMETERSETINTERACTION_H
