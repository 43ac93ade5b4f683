// The lock wizard's introduction page: its explanation and its answer.

#include <gtest/gtest.h>

#include <LockWizard/lockwizardsessiondata.h>
#include <LockWizard/pageintroduction.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTextDocument>

TEST(PageIntroductionTest, ExplainsTheStepsAndLetsTheUserGoOnAtOnce)
{
    LockWizardSessionData session;
    PageIntroduction page(&session);
    EXPECT_EQ(page.title(), QStringLiteral("Introduction"));
    page.setupPage();

    const QList<QLabel *> labels = page.findChildren<QLabel *>();
    const QLabel *explanation = nullptr;
    for (const QLabel *label : labels)
        if (label->text() == PageIntroduction::introductionText())
            explanation = label;
    ASSERT_NE(explanation, nullptr);
    EXPECT_TRUE(explanation->wordWrap());

    // What a reader sees: the paragraph in one piece, then the sections with
    // the tuning modes nested under their choice.
    QTextDocument document;
    document.setHtml(explanation->text());
    const QString shown = document.toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral(
        "The Lock Wizard will guide you through the necessary steps to establish a top-of-fringe frequency lock "
        "between your laser and an external reference, such as an atomic line or a cavity resonance. It supports "
        "lock scenarios that can be configured in the Scan&Lock Tab. The configuration consists of the following "
        "sections:")))
        << shown.toStdString();
    QStringList order = {"Selection of the Lock Input signal", "Configuration of the scan parameters",
                         "Configuration of the Lock-In", "Selection of the lockpoint",
                         "Selection of the PID controller tuning mode", "Automatic",
                         "Configuration of the Initial Lock", "Configuration of the Automatic Optimization",
                         "Manual", "Configuration of the PID controllers", "Configuration of the Lock Detection",
                         "Configuration of the ReLock"};
    int at = 0;
    for (const QString &item : order) {
        const int found = shown.indexOf(item, at);
        EXPECT_GE(found, 0) << item.toStdString();
        at = qMax(at, found);
    }
    const QString html = explanation->text();
    EXPECT_TRUE(html.contains(QStringLiteral("li {margin-top: 0.5em;}")));
    EXPECT_TRUE(html.contains(QStringLiteral("<ul type=\"circle\">")));
    EXPECT_EQ(html.count(QStringLiteral("<ul type=\"square\">")), 3);

    QSignalSpy started(&page, &LockWizardPage::pageStarted);
    QSignalSpy finished(&page, &LockWizardPage::pageFinished);
    QSignalSpy canceled(&page, &LockWizardPage::pageCanceled);
    page.startPage();
    page.finishPage();
    page.cancelPage();
    ASSERT_EQ(started.count(), 1);
    ASSERT_EQ(finished.count(), 1);
    ASSERT_EQ(canceled.count(), 1);
    EXPECT_TRUE(started.first().at(0).toBool());
    EXPECT_TRUE(finished.first().at(0).toBool());
    EXPECT_TRUE(canceled.first().at(0).toBool());
}
