#ifndef PLOTTESTSUPPORT_H
#define PLOTTESTSUPPORT_H

#include "testpeer/deadline.h"
#include "testpeer/modaldialoghelper.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include <qwt_plot.h>
#include <qwt_scale_widget.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace plottest {

// The entry texts of a menu in order: separators as "-", submenus by title.
inline QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// The checked entries of a menu, by text.
inline QStringList checkedEntries(const QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions) {
        if (action->isCheckable() && action->isChecked())
            texts.append(action->text());
    }
    return texts;
}

inline QAction *findEntry(const QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Clicks an entry of an open menu as a user would; a submenu entry is
// selected, which opens its submenu.
inline bool clickEntry(QMenu *menu, const QString &text)
{
    QAction *action = findEntry(menu, text);
    if (!action)
        return false;
    if (action->menu()) {
        menu->setActiveAction(action);
        return true;
    }
    const QPoint centre = menu->actionGeometry(action).center();
    QTest::mouseMove(menu, centre);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, centre);
    return true;
}

// Watches for the next popup menu, optionally one with the given title.
class PopupWatcher
{
public:
    using Handler = std::function<void(QMenu *)>;

    explicit PopupWatcher(Handler handler, const QString &title = QString())
        : m_helper(
            [handler](QWidget *w) { handler(static_cast<QMenu *>(w)); },
            [title](QWidget *w) {
                auto *menu = qobject_cast<QMenu *>(w);
                return menu && (title.isNull() || menu->title() == title);
            },
            kTimeoutMs, testpeer::ModalDialogHelper::activePopup())
    {
        // A menu that never matched is closed, so that a failing test ends
        // instead of waiting in the menu's event loop.
        m_watchdog.setSingleShot(true);
        QObject::connect(&m_watchdog, &QTimer::timeout, [this] {
            if (m_helper.done())
                return;
            while (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
        m_watchdog.start(kTimeoutMs + 500);
    }

    bool done() const { return m_helper.done(); }

private:
    static constexpr int kTimeoutMs = testpeer::kDeadlineMs;
    testpeer::ModalDialogHelper m_helper;
    QTimer m_watchdog;
};

// Opens the scale menu of an axis by a right click on its axis widget. The
// handler gets the open menu; it must close it or choose an entry. Returns
// whether a menu opened.
inline bool openAxisMenu(QwtPlot *plot, int axis, const PopupWatcher::Handler &handler)
{
    PopupWatcher watcher(handler);
    QwtScaleWidget *widget = plot->axisWidget(axis);
    const QPoint pos(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    return watcher.done();
}

// Opens an axis menu, reads its entries and closes it.
inline QStringList axisMenuTexts(QwtPlot *plot, int axis, QStringList *checked = nullptr)
{
    QStringList texts;
    openAxisMenu(plot, axis, [&](QMenu *menu) {
        texts = menuTexts(menu);
        if (checked)
            *checked = checkedEntries(menu);
        menu->close();
    });
    return texts;
}

// Chooses an entry of an axis menu, or an entry of one of its submenus.
inline bool chooseAxisMenuEntry(QwtPlot *plot, int axis, const QString &entry,
                                const QString &subEntry = QString())
{
    bool chosen = false;
    std::unique_ptr<PopupWatcher> subWatcher;
    const bool opened = openAxisMenu(plot, axis, [&](QMenu *menu) {
        if (subEntry.isNull()) {
            chosen = clickEntry(menu, entry);
            return;
        }
        subWatcher.reset(new PopupWatcher(
            [&](QMenu *submenu) { chosen = clickEntry(submenu, subEntry); }, entry));
        if (!clickEntry(menu, entry))
            menu->close();
    });
    return opened && chosen;
}

inline void sendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button,
                      Qt::MouseButtons buttons, const QPoint &pos)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A per-user INI store of its own, empty at the start.
class IniStore
{
public:
    explicit IniStore(const QString &name)
        : m_settings(new QSettings(QSettings::IniFormat, QSettings::UserScope,
                                   QStringLiteral("MelixPlotTests"), name))
    {
        m_settings->clear();
        m_settings->sync();
    }

    QSettings *settings() const { return m_settings.get(); }
    QString fileName() const { return m_settings->fileName(); }

    // A second store over the same file, as a later run of the program opens it.
    std::unique_ptr<QSettings> reopen() const
    {
        return std::make_unique<QSettings>(m_settings->fileName(), QSettings::IniFormat);
    }

    QString text() const
    {
        m_settings->sync();
        QFile file(m_settings->fileName());
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    void writeText(const QString &text)
    {
        // An empty store has no file yet, nor perhaps its folder.
        QDir().mkpath(QFileInfo(m_settings->fileName()).absolutePath());
        QFile file(m_settings->fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
        m_settings->sync();
    }

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace plottest

#endif // PLOTTESTSUPPORT_H
