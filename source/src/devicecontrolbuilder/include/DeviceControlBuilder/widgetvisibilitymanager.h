#ifndef DEVICECONTROLBUILDER_WIDGETVISIBILITYMANAGER_H
#define DEVICECONTROLBUILDER_WIDGETVISIBILITYMANAGER_H

#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QVariant>

class QWidget;

// Shows the widgets registered for the present value of a device parameter
// and hides every other registered widget. A widget registered for several
// values is shown whenever one of them is present; a value without an entry
// hides them all. The first change comes with the parameter's next
// valueChanged(QVariant): the present value is not read.
//
// The manager owns neither the widgets nor the parameter. A registered widget
// that is deleted is forgotten.
class WidgetVisibilityManager : public QObject
{
    Q_OBJECT
public:
    // Follows the valueChanged(QVariant) signal of the observed parameter; a
    // null parameter leaves the manager inert.
    WidgetVisibilityManager(QObject *observedParameter, QObject *parent);
    ~WidgetVisibilityManager() override;

    // The widgets to show for the value (QVariant equality, so numbers of
    // different numeric types compare by value). A value registered again
    // has its set replaced, not merged. Changes no widget's visibility.
    void registerWidgets(const QVariant &value, const QSet<QWidget *> &widgets);

public slots:
    // Shows the widgets of every entry equal to the value, then hides the
    // other registered widgets.
    void observedValueChanged(QVariant value);

private:
    void forgetWidget(QWidget *widget);

    // In the order of first registration.
    QList<QPair<QVariant, QSet<QWidget *>>> m_entries;
    // Every widget ever registered (until it is deleted).
    QSet<QWidget *> m_allWidgets;
};

#endif // DEVICECONTROLBUILDER_WIDGETVISIBILITYMANAGER_H
