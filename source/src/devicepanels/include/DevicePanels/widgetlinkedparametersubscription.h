#ifndef DEVICEPANELS_WIDGETLINKEDPARAMETERSUBSCRIPTION_H
#define DEVICEPANELS_WIDGETLINKEDPARAMETERSUBSCRIPTION_H

#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;

namespace melix {
class NexalParameter;
} // namespace melix

// Keeps one parameter subscribed while a widget is visible. The object is a
// child and event filter of the widget: created visible it subscribes at once,
// each Show event subscribes and each Hide event unsubscribes it (as its own
// subscriber, without identifier). It dies with the widget; the parameter
// drops the entry of a destroyed subscriber by itself, so the destructor does
// not unsubscribe. A null or vanished parameter makes every step a no-op.
class WidgetLinkedParameterSubscription : public QObject
{
    Q_OBJECT
public:
    WidgetLinkedParameterSubscription(QWidget *widget, melix::NexalParameter *parameter,
                                      unsigned interval, double threshold);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void subscribe();

    QPointer<melix::NexalParameter> m_parameter;
    unsigned m_interval;
    double m_threshold;
};

#endif // DEVICEPANELS_WIDGETLINKEDPARAMETERSUBSCRIPTION_H
