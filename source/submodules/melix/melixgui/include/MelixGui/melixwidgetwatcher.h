#ifndef MELIXGUI_MELIXWIDGETWATCHER_H
#define MELIXGUI_MELIXWIDGETWATCHER_H

#include <QObject>

class QEvent;
class QWidget;

namespace melix {

// Turns the show and hide events of a widget into signals, for code that
// reacts to a widget's visibility without subclassing it. The watcher is a
// child of the watched widget and goes with it.
class MelixWidgetWatcher : public QObject
{
    Q_OBJECT
public:
    explicit MelixWidgetWatcher(QWidget *watched);
    ~MelixWidgetWatcher() override;

    // Reports the present state once, as a show or hide event would; call it
    // after connecting to learn the initial state.
    void emitVisibility();

    bool eventFilter(QObject *object, QEvent *event) override;

signals:
    void widgetHidden();
    void widgetShown();
    void widgetVisibilityChanged(bool visible);

private:
    QWidget *watched;
};

} // namespace melix

#endif // MELIXGUI_MELIXWIDGETWATCHER_H
