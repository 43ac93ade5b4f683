#include "WindowComponents/onscreenkeeper.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMargins>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

namespace {

const QString scrollAreaName = QStringLiteral("onScreenScrollArea");
const QString scrollContentName = QStringLiteral("onScreenContent");

// The frame around the window's client area; empty while the platform has
// not framed the window yet.
QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

bool fits(const QSize &size, const QSize &room)
{
    return size.width() <= room.width() && size.height() <= room.height();
}

// Windows a user moves and sizes; pop-ups, tool tips, splash screens and the
// desktop are none of them.
bool isKeptWindow(const QWidget *widget)
{
    if (!widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

// Puts the window's content (its layout with the widgets it manages) into a
// scroll area that fills the window, once; the window's minimum becomes as
// much of the content's minimum as the room holds, with room for the scroll
// bar the content then needs. A main window's layout is its own: it stays.
void scrollContent(QWidget *window, const QSize &room)
{
    auto *area = window->findChild<QScrollArea *>(scrollAreaName, Qt::FindDirectChildrenOnly);
    if (!area) {
        QLayout *layout = window->layout();
        if (!layout || qobject_cast<QMainWindow *>(window))
            return;
        auto *content = new QWidget;
        content->setObjectName(scrollContentName);
        // Takes the layout over from the window, and with it the widgets it
        // manages.
        content->setLayout(layout);
        area = new QScrollArea(window);
        area->setObjectName(scrollAreaName);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setWidget(content);
        auto *outer = new QVBoxLayout(window);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(area);
        area->show();
        // A window whose layout fixed its size keeps the size in its content.
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    QWidget *content = area->widget();
    if (!content)
        return;
    QSize needed = content->minimumSizeHint().expandedTo(content->minimumSize());
    if (needed.height() > room.height())
        needed.rwidth() += area->verticalScrollBar()->sizeHint().width();
    if (needed.width() > room.width())
        needed.rheight() += area->horizontalScrollBar()->sizeHint().height();
    window->setMinimumSize(needed.boundedTo(room));
}

} // namespace

void fitIntoScreen(QWidget *window, const QRect &available)
{
    if (!window || !available.isValid())
        return;
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QMargins margins = frameMargins(window);
    const QSize room = available.marginsRemoved(margins).size();
    if (room.isEmpty())
        return;
    if (QLayout *layout = window->layout())
        layout->activate();
    if (!fits(window->minimumSize(), room))
        scrollContent(window, room);

    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    // A window's position is its frame's top left corner.
    const QSize frame = size.grownBy(margins);
    const QPoint from = window->pos();
    const QPoint to(qBound(available.left(), from.x(), available.right() + 1 - frame.width()),
                    qBound(available.top(), from.y(), available.bottom() + 1 - frame.height()));
    if (to != from)
        window->move(to);
}

OnScreenKeeper::OnScreenKeeper(QWidget *mainWindow)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
{
    if (qApp)
        qApp->installEventFilter(this);
}

OnScreenKeeper::~OnScreenKeeper()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QRect OnScreenKeeper::availableGeometry() const
{
    QScreen *screen = nullptr;
    if (m_mainWindow) {
        screen = QGuiApplication::screenAt(m_mainWindow->frameGeometry().center());
        if (!screen)
            screen = m_mainWindow->screen();
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void OnScreenKeeper::keepOnScreen(QWidget *window) const
{
    fitIntoScreen(window, availableGeometry());
}

bool OnScreenKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (isKeptWindow(widget))
            keepOnScreen(widget);
    }
    return QObject::eventFilter(watched, event);
}
