/*
 * Starts and stops a parameter's subscription with the Show and Hide events of the parent widget.
 */
#include "DevicePanels/widgetlinkedparametersubscription.h"

#include <MelixNexal/nexalparameter.h>

#include <QEvent>
#include <QWidget>

WidgetLinkedParameterSubscription::WidgetLinkedParameterSubscription(QWidget *widget,
                                                                     melix::NexalParameter *parameter,
                                                                     unsigned interval,
                                                                     double threshold)
    : QObject(widget)
    , m_parameter(parameter)
    , m_interval(interval)
    , m_threshold(threshold)
{
    if (!widget)
        return;
    widget->installEventFilter(this);
    // A widget that is already visible sends no Show event now, so the first subscription is made
    // here.
    if (widget->isVisible())
        subscribe();
}

bool WidgetLinkedParameterSubscription::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Show) {
            subscribe();
        } else if (event->type() == QEvent::Hide) {
            // Subscriber and identifier must match those used in subscribe().
            if (m_parameter)
                m_parameter->unsubscribe(this, nullptr);
        }
    }
    // The event is only observed; the widget still handles it.
    return false;
}

void WidgetLinkedParameterSubscription::subscribe()
{
    if (m_parameter)
        m_parameter->subscribe(this, nullptr, m_interval, m_threshold);
}
