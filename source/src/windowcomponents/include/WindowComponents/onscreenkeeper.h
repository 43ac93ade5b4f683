#ifndef WINDOWCOMPONENTS_ONSCREENKEEPER_H
#define WINDOWCOMPONENTS_ONSCREENKEEPER_H

#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

// Moves a top-level window into the given available screen area and, when it
// is larger, shrinks it to fit (its frame included, as far as the platform
// knows the frame). A window whose minimum size does not fit gets its content
// put into a scroll area first, so that it can be made smaller than its
// content. Maximised, full-screen and minimised windows are left alone.
void fitIntoScreen(QWidget *window, const QRect &available);

// Keeps every top-level window of the application (the main window, tool
// windows, dialogs and wizards) inside the available geometry of the screen
// that holds the main window: each is fitted when it is shown. Menus, tool
// tips and other pop-ups are not windows in this sense. The keeper filters
// the application's events while it lives; the main window owns it.
class OnScreenKeeper : public QObject
{
    Q_OBJECT
public:
    explicit OnScreenKeeper(QWidget *mainWindow);
    ~OnScreenKeeper() override;

    // The available geometry of the screen that holds the main window (the
    // primary screen's when there is no main window).
    QRect availableGeometry() const;
    // Fits the window into availableGeometry().
    void keepOnScreen(QWidget *window) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_mainWindow;
};

#endif // WINDOWCOMPONENTS_ONSCREENKEEPER_H
