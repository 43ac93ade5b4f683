#ifndef MELIXGUI_DEFAULTSTYLESHEETGUICOMPONENT_H
#define MELIXGUI_DEFAULTSTYLESHEETGUICOMPONENT_H

#include "MelixGui/guicomponent.h"

#include <QString>

namespace melix {

// Component 14: builds the application style sheet in "setup" from the
// integrated instruction file (the default or the compact look), followed by
// an optional instruction file of the application.
class DefaultStyleSheetGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultStyleSheetGuiComponent(ResourcePool *pool, QObject *parent);
    ~DefaultStyleSheetGuiComponent() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    // Instructions whose sheet is appended to the integrated one; empty: none.
    void setStyleSheetInstructionsFile(const QString &file);
    QString styleSheetInstructionsFile() const { return m_styleSheetInstructionsFile; }
    QString integratedStyleSheetFile() const { return m_integratedStyleSheetFile; }

    // Builds the sheet and makes it the application's style sheet.
    virtual void applyStyleSheet();
    virtual void _setup();

public slots:
    // 0: the default look, 1: the compact look; other values change nothing.
    // Takes effect at the next applyStyleSheet.
    void setIntegratedStyleSheet(int sheet);

protected:
    QString m_integratedStyleSheetFile;
    QString m_styleSheetInstructionsFile;
};

} // namespace melix

#endif // MELIXGUI_DEFAULTSTYLESHEETGUICOMPONENT_H
