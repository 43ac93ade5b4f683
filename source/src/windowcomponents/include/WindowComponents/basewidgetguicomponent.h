#ifndef WINDOWCOMPONENTS_BASEWIDGETGUICOMPONENT_H
#define WINDOWCOMPONENTS_BASEWIDGETGUICOMPONENT_H

#include <MelixGui/defaultguicomponent.h>

#include <QPointer>
#include <QString>
#include <QWidget>

// The base of every tool window of the program: a component that owns the
// window's top-level widget, creates it lazily (createWidget), and keeps per
// device in the main settings whether the window was shown and its geometry.
// Before a settings group is set the keys carry no group.
class BaseWidgetGuiComponent : public melix::DefaultGuiComponent
{
    Q_OBJECT
public:
    // lastAreaKey is accepted for dock-style subclasses and not used here.
    BaseWidgetGuiComponent(melix::ResourcePool *pool, const QString &title,
                           const QString &shownKeyName, const QString &lastAreaKey,
                           QObject *parent);
    ~BaseWidgetGuiComponent() override;

    // The window's top-level widget, created on the first call; null when the
    // window creates nothing (modal-dialog windows).
    virtual QWidget *createWidget() = 0;

    bool canSetup(bool report) override;
    bool canProcess(bool report) override;
    bool canClose(bool report) override;
    void _setup() override;
    void _process() override;
    void _close() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // The group is made safe with sanitizedSettingsGroup first: a serial
    // number or product name holding "/" stays one group.
    void setSettingsGroup(const QString &group);
    QString settingsGroup() const { return m_settingsGroup; }
    QString shownKey() const { return m_shownKey; }
    QString geometryKey() const { return m_geometryKey; }
    QString shownKeyName() const { return m_shownKeyName; }

    void restoreWindowState();
    void saveWindowState();

    void setShowAtSetup() { m_showAtSetup = true; }
    bool isPreviouslyShown() const { return m_previouslyShown; }

protected:
    // The component's own class name, for the pool's checks.
    bool checkResources(bool report) const;

private:
    void writeWindowState();

    QString m_title;
    QString m_shownKeyName;
    QString m_shownKey;
    QString m_geometryKey;
    QString m_settingsGroup;
    // Owned; guarded so that a widget deleted elsewhere is never deleted twice.
    QPointer<QWidget> m_widget;
    bool m_previouslyShown = false;
    bool m_showAtSetup = false;
};

#endif // WINDOWCOMPONENTS_BASEWIDGETGUICOMPONENT_H
