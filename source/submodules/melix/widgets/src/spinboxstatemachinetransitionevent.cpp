#include "MelixWidgets/spinboxstatemachinetransitionevent.h"

namespace {
// Registered when the library is loaded, so that every machine shares it.
const QEvent::Type registeredType = static_cast<QEvent::Type>(QEvent::registerEventType());
} // namespace

SpinBoxStateMachineTransitionEvent::SpinBoxStateMachineTransitionEvent(int transitionType)
    : QEvent(eventType())
    , m_transitionType(transitionType)
{
}

SpinBoxStateMachineTransitionEvent::~SpinBoxStateMachineTransitionEvent() = default;

QEvent::Type SpinBoxStateMachineTransitionEvent::eventType()
{
    return registeredType;
}
