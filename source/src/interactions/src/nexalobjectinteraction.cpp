/*
 * Stores the device object pointer for a step without taking ownership, and by default contributes
 * no text to the sequence's messages.
 */
#include "Interactions/nexalobjectinteraction.h"

#include <MelixNexal/nexalobject.h>

NexalObjectInteraction::NexalObjectInteraction(melix::NexalObject *object, QObject *parent)
    : QObject(parent)
    , m_object(object)
{
}

NexalObjectInteraction::~NexalObjectInteraction() = default;

QString NexalObjectInteraction::errorText(const QVariant &return_value)
{
    Q_UNUSED(return_value);
    return QString();
}
