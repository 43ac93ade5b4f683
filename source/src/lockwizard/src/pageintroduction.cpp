/*
 * Shows a fixed rich-text summary of the wizard's steps in a single label and, having nothing to
 * read from or write to the laser, reports success as soon as the page is finished.
 */
#include "LockWizard/pageintroduction.h"

#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

PageIntroduction::PageIntroduction(LockWizardSessionData *session, QWidget *parent)
    : LockWizardPage(QStringLiteral("Introduction"), session, parent)
{
}

PageIntroduction::~PageIntroduction() = default;

// Depends on no session or laser state, so the text is the same on each call.
QString PageIntroduction::introductionText()
{
    // The item for the tuning mode stays open until its nested lists have ended, which makes
    // Automatic and Manual its children; closing it earlier would change the nesting. The
    // ampersand in the tab name is written as an entity because the label parses the text as HTML.
    const QStringList pieces = {
        QStringLiteral("<html><head><style>li {margin-top: 0.5em;}</style></head><body>"),
        QStringLiteral("<p align=\"justify\">"),
        QStringLiteral("The Lock Wizard will guide you through the necessary steps to establish a top-of-fringe "
                       "frequency lock "),
        QStringLiteral("between your laser and an external reference, such as an atomic line or a cavity "
                       "resonance. It supports "),
        QStringLiteral("lock scenarios that can be configured in the Scan&amp;Lock Tab. "),
        QStringLiteral("The configuration consists of the following sections:"),
        QStringLiteral("</p>"),
        QStringLiteral("<ul type=\"circle\">"),
        QStringLiteral("  <li>Selection of the Lock Input signal</li>"),
        QStringLiteral("  <li>Configuration of the scan parameters</li>"),
        QStringLiteral("  <li>Configuration of the Lock-In</li>"),
        QStringLiteral("  <li>Selection of the lockpoint</li>"),
        QStringLiteral("  <li>Selection of the PID controller tuning mode"),
        QStringLiteral("    <ul type=\"square\">"),
        QStringLiteral("      <li>Automatic"),
        QStringLiteral("        <ul type=\"square\">"),
        QStringLiteral("          <li>Configuration of the Initial Lock</li>"),
        QStringLiteral("          <li>Configuration of the Automatic Optimization</li>"),
        QStringLiteral("        </ul>"),
        QStringLiteral("      </li>"),
        QStringLiteral("      <li>Manual"),
        QStringLiteral("        <ul type=\"square\">"),
        QStringLiteral("          <li>Configuration of the PID controllers</li>"),
        QStringLiteral("        </ul>"),
        QStringLiteral("      </li>"),
        QStringLiteral("    </ul>"),
        QStringLiteral("  </li>"),
        QStringLiteral("  <li>Configuration of the Lock Detection</li>"),
        QStringLiteral("  <li>Configuration of the ReLock</li>"),
        QStringLiteral("</ul>"),
        QStringLiteral("</body></html>"),
    };
    // Joined without a separator, so a sentence split over two pieces needs its space inside one
    // of them, as after "frequency lock".
    return pieces.join(QString());
}

void PageIntroduction::setupContent(QVBoxLayout *layout)
{
    auto *label = new QLabel(introductionText(), this);
    // Set explicitly, so that the label need not guess from the text whether it is HTML.
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    layout->addWidget(label);
}

void PageIntroduction::finishPage()
{
    emit pageFinished(true);
}
