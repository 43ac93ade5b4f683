#ifndef DEVICECONTROLBUILDER_TABBUILDERBASE_H
#define DEVICECONTROLBUILDER_TABBUILDERBASE_H

#include <QWidget>

class QCloseEvent;
class QEvent;
class QShowEvent;

namespace melix {
class NexalSystem;
} // namespace melix

// Base of every tab of the device-control area and of every body of a device
// tool window. It reports closing and showing, and it can shrink back to its
// minimum size when the layout of a child changes: a tab installs itself as
// event filter on the children whose size changes (it does so nowhere by
// itself).
class TabBuilderBase : public QWidget
{
    Q_OBJECT
public:
    explicit TabBuilderBase(QWidget *parent = nullptr);

    // A layout request of a watched object while the tab is not maximized
    // resizes the tab to its minimum size of that moment 10 ms later (each
    // request with its own timer; none once the tab is gone). The event is
    // never consumed.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void closed();
    void shown();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

// The widget is enabled exactly while the system is connected: set now, and
// again at every connectedToggled of the system.
void bindConnectedToEnabled(QWidget *widget, melix::NexalSystem *system);

// The widget is shown while the button (any object with a toggled(bool)
// signal) is on: hidden now, whatever the button's state, and set at every
// toggle of the button.
void bindToggledToVisible(QObject *button, QWidget *widget);

#endif // DEVICECONTROLBUILDER_TABBUILDERBASE_H
