#ifndef WINDOWCOMPONENTS_KYRPROHELPFILEBUTTONGUICOMPONENT_H
#define WINDOWCOMPONENTS_KYRPROHELPFILEBUTTONGUICOMPONENT_H

#include <MelixGui/defaulthelpfilebuttonguicomponent.h>

#include <QPointer>
#include <QString>

class QWidget;
class SystemModel;

// Component 9: the help button (resource 2) opens a menu with "Manual", the
// user manual that matches the connected system, and "Shortcuts", the page of
// the main window's keyboard shortcuts.
class KyrProHelpFileButtonGuiComponent : public melix::DefaultHelpFileButtonGuiComponent
{
    Q_OBJECT
public:
    KyrProHelpFileButtonGuiComponent(melix::ResourcePool *pool, QObject *parent);
    ~KyrProHelpFileButtonGuiComponent() override;

    // The build step: role "HelpButton" and the menu on the button.
    void _setup() override;

    // The product-information key of the manual for the builder's current
    // system model: "HelpFileNameBrelvox" for a DPSS laser head 1,
    // "HelpFileNameBrelvox405" with the Orvalin automatic-mode fitting, else
    // "HelpFileName".
    QString manualKey() const;
    static QString manualKeyFor(const SystemModel &model);
    // The shortcuts page once it was opened.
    QWidget *shortcutsWindow() const { return m_shortcutsWindow.data(); }

public slots:
    void _showSystemModelDependentHelpFile();
    void _showShortcutsInfo();

private:
    QPointer<QWidget> m_shortcutsWindow;
};

#endif // WINDOWCOMPONENTS_KYRPROHELPFILEBUTTONGUICOMPONENT_H
