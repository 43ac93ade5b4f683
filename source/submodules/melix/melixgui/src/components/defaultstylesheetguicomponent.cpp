/*
 * Builds the application's style sheet from an integrated instructions file and an optional second
 * one, and applies it on the setup job or a direct applyStyleSheet() call. The two setters just
 * store a choice, so a change after setup needs another applyStyleSheet().
 */
#include "MelixGui/defaultstylesheetguicomponent.h"

#include <MelixMain/stylesheet.h>

#include <QApplication>

namespace melix {

DefaultStyleSheetGuiComponent::DefaultStyleSheetGuiComponent(ResourcePool *pool, QObject *parent)
    : GuiComponent(pool, parent)
    , m_integratedStyleSheetFile(DefaultStyleSheetInstructions)
{
}

DefaultStyleSheetGuiComponent::~DefaultStyleSheetGuiComponent() = default;

bool DefaultStyleSheetGuiComponent::canExecute(const char *, bool)
{
    return true;
}

bool DefaultStyleSheetGuiComponent::executeJob(const char *job)
{
    if (isJob(job, jobSetup)) {
        _setup();
        return true;
    }
    return false;
}

void DefaultStyleSheetGuiComponent::setStyleSheetInstructionsFile(const QString &file)
{
    m_styleSheetInstructionsFile = file;
}

void DefaultStyleSheetGuiComponent::applyStyleSheet()
{
    QString sheet = buildStyleSheet(m_integratedStyleSheetFile);
    // The extra sheet comes last, so between rules of equal specificity its rules win.
    if (!m_styleSheetInstructionsFile.isEmpty())
        sheet += buildStyleSheet(m_styleSheetInstructionsFile);
    // Without a QApplication, as under a plain QCoreApplication, the sheet is dropped.
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        application->setStyleSheet(sheet);
}

void DefaultStyleSheetGuiComponent::_setup()
{
    applyStyleSheet();
}

void DefaultStyleSheetGuiComponent::setIntegratedStyleSheet(int sheet)
{
    // Other numbers leave the present choice unchanged.
    if (sheet == 0)
        m_integratedStyleSheetFile = DefaultStyleSheetInstructions;
    else if (sheet == 1)
        m_integratedStyleSheetFile = CompactStyleSheetInstructions;
}

} // namespace melix
