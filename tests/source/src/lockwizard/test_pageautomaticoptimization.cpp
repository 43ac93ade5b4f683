// The lock wizard's automatic optimisation page with the stand-in tuning
// program (its own process, started by the page) and the scripted controller:
// the frames the program sends drive the bars, the status line and the lamps;
// its results are written into the controller.

#include "lockwizardfixture.h"

#include <Gainlor/gainlorclient.h>
#include <LockWizard/lockwizard.h>
#include <LockWizard/pageautomaticoptimizationconfiguration.h>
#include <MelixPlot/linkedaxisadapter.h>
#include <MelixPlot/melixplot.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixled.h>
#include <SignalDisplay/quorixmonitor.h>

#include "testpeer/gainlorstandin.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <qwt_plot_curve.h>

#include <memory>

namespace {

using lockwizardtest::BoxAnswerer;
using lockwizardtest::waitFor;
using testpeer::GainlorStandIn;

QByteArray message(const QByteArray &method, const QByteArray &params)
{
    return GainlorStandIn::frame("{\"jsonrpc\": \"2.0\", \"method\": \"" + method + "\", \"params\": " + params + "}");
}

QByteArray progress(const char *stage, int percent, int status, const char *text)
{
    return message(stage, "{\"progress-percent\": " + QByteArray::number(percent)
                              + ", \"status\": " + QByteArray::number(status) + ", \"message\": \"" + text + "\"}");
}

class PageAutomaticOptimizationTest : public lockwizardtest::LockWizardTest
{
protected:
    void TearDown() override
    {
        page.reset();
        wizard.reset();
        LockWizardTest::TearDown();
    }

    // The wizard (for its display area) on laser 1 and the page on its
    // session, set up and shown; waits until the tuning program is connected.
    void makePage()
    {
        wizard = std::make_unique<LockWizard>(systemModel(QStringLiteral("1:DL*")), system.get(), 1);
        wizard->createLaserDisplays();
        page = std::make_unique<PageAutomaticOptimizationConfiguration>(wizard->sessionData(), wizard.get());
        page->setupPage();
        page->show();
        client = page->findChild<GainlorClient *>();
        ASSERT_NE(client, nullptr);
    }
    void makeConnectedPage()
    {
        makePage();
        ASSERT_TRUE(waitFor([&] { return client->isAvailable(); }));
        ASSERT_TRUE(standIn.waitForMessages(1));
        ASSERT_EQ(standIn.error(), QString());
        ASSERT_TRUE(start(page.get()).successful);
    }

    template <typename T>
    T *child(const char *name) const
    {
        return page->findChild<T *>(QString::fromLatin1(name));
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    MelixLED *led(const char *name) const { return child<MelixLED>(name); }
    QString status() const { return child<QLineEdit>("statusEdit")->text(); }
    int startsReceived() const { return standIn.methods().count(QStringLiteral("start")); }

    // Start pressed and heard by the tuning program.
    void pressStart()
    {
        const int before = startsReceived();
        button("startButton")->click();
        ASSERT_TRUE(waitFor([&] { return startsReceived() == before + 1; }));
    }

    // A frame after the others, waited for, so the earlier ones were handled.
    void sync()
    {
        ASSERT_TRUE(standIn.send(message("disturbance-suppression", "{\"frequency\": [7], \"magnitude\": [-7]}")));
        ASSERT_TRUE(waitFor([&] { return wizard->magnitudeCurve()->curve()->dataSize() == 1; }));
    }

    GainlorStandIn standIn;
    std::unique_ptr<LockWizard> wizard;
    std::unique_ptr<PageAutomaticOptimizationConfiguration> page;
    GainlorClient *client = nullptr;
};

TEST_F(PageAutomaticOptimizationTest, FramesDriveBarsStatusAndBlinkingLamps)
{
    makeConnectedPage();
    BoxAnswerer boxes;
    EXPECT_EQ(led("analysisLed")->ledStyle(), MelixLED::GreenOff);
    EXPECT_EQ(led("optimizationLed")->ledStyle(), MelixLED::GreenOff);
    // The PID groups show the controller's values read-only.
    const QList<MelixDoubleSpinBox *> gains = page->findChildren<MelixDoubleSpinBox *>();
    ASSERT_EQ(gains.size(), 8);
    for (MelixDoubleSpinBox *box : gains)
        EXPECT_TRUE(box->isReadOnly());
    for (MelixCheckBox *box : page->findChildren<MelixCheckBox *>())
        EXPECT_TRUE(box->testAttribute(Qt::WA_TransparentForMouseEvents));

    pressStart();
    ASSERT_TRUE(standIn.send(progress("analysis-progress", 40, 1, "Analysing")));
    ASSERT_TRUE(waitFor([&] { return child<QProgressBar>("analysisProgressBar")->value() == 40; }));
    EXPECT_EQ(status(), QStringLiteral("Analysing"));
    // The lamp blinks: off and on again.
    EXPECT_TRUE(waitFor([&] { return led("analysisLed")->ledStyle() == MelixLED::GreenOff; }));
    EXPECT_TRUE(waitFor([&] { return led("analysisLed")->ledStyle() == MelixLED::GreenOn; }));

    // While it runs, Cancel and Back are refused.
    const lockwizardtest::Answer refused = cancel(page.get());
    EXPECT_TRUE(refused.came());
    EXPECT_FALSE(refused.successful);
    EXPECT_TRUE(page->handleBackRequest());
    EXPECT_EQ(boxes.count(QStringLiteral("Optimization in progress")), 2);

    // Stage 1 done: its lamp stays on, nothing runs until stage 2 reports.
    ASSERT_TRUE(standIn.send(progress("analysis-progress", 100, 2, "Analysis done")));
    ASSERT_TRUE(waitFor([&] { return status() == QStringLiteral("Analysis done"); }));
    EXPECT_EQ(led("analysisLed")->ledStyle(), MelixLED::GreenOn);
    EXPECT_FALSE(page->handleBackRequest());

    ASSERT_TRUE(standIn.send(progress("optimization-progress", 30, 1, "Optimizing")));
    ASSERT_TRUE(waitFor([&] { return child<QProgressBar>("optimizationProgressBar")->value() == 30; }));
    EXPECT_TRUE(waitFor([&] { return led("optimizationLed")->ledStyle() == MelixLED::GreenOff; }));
    EXPECT_TRUE(waitFor([&] { return led("optimizationLed")->ledStyle() == MelixLED::GreenOn; }));
    EXPECT_EQ(led("analysisLed")->ledStyle(), MelixLED::GreenOn);

    ASSERT_TRUE(standIn.send(progress("optimization-progress", 60, 3, "Optimization failed")));
    ASSERT_TRUE(waitFor([&] { return status() == QStringLiteral("Optimization failed"); }));
    EXPECT_EQ(led("optimizationLed")->ledStyle(), MelixLED::RedOn);
    EXPECT_FALSE(page->handleBackRequest());

    // Any other status: off, and no more blinking.
    ASSERT_TRUE(standIn.send(progress("optimization-progress", 61, 1, "Again")));
    ASSERT_TRUE(waitFor([&] { return status() == QStringLiteral("Again"); }));
    ASSERT_TRUE(standIn.send(progress("optimization-progress", 62, 0, "Stopped")));
    ASSERT_TRUE(waitFor([&] { return status() == QStringLiteral("Stopped"); }));
    EXPECT_EQ(led("optimizationLed")->ledStyle(), MelixLED::GreenOff);
    // Neither lamp's blink timer runs any more.
    for (const QTimer *timer : page->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(timer->isActive());
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    EXPECT_EQ(led("optimizationLed")->ledStyle(), MelixLED::GreenOff);
    const lockwizardtest::Answer allowed = cancel(page.get());
    EXPECT_TRUE(allowed.successful);

    // A new visit starts from a clean display.
    ASSERT_TRUE(start(page.get()).successful);
    EXPECT_EQ(child<QProgressBar>("analysisProgressBar")->value(), 0);
    EXPECT_EQ(child<QProgressBar>("optimizationProgressBar")->value(), 0);
    EXPECT_EQ(led("analysisLed")->ledStyle(), MelixLED::GreenOff);
    EXPECT_EQ(status(), QString());
}

TEST_F(PageAutomaticOptimizationTest, SuccessAllowsNextAndRefusesStartUntilAbort)
{
    makeConnectedPage();
    BoxAnswerer boxes;

    const lockwizardtest::Answer early = finish(page.get());
    EXPECT_FALSE(early.successful);
    EXPECT_EQ(boxes.titles(), QStringList{QStringLiteral("Valid optimization required")});

    pressStart();
    ASSERT_TRUE(standIn.send(progress("optimization-progress", 100, 2, "Optimization done")));
    ASSERT_TRUE(waitFor([&] { return status() == QStringLiteral("Optimization done"); }));
    EXPECT_EQ(led("optimizationLed")->ledStyle(), MelixLED::GreenOn);

    const lockwizardtest::Answer next = finish(page.get());
    EXPECT_EQ(next.count, 1);
    EXPECT_TRUE(next.successful);

    button("startButton")->click();
    ASSERT_TRUE(boxes.waitForBox(QStringLiteral("Start of optimization procedure not possible")));

    button("abortButton")->click();
    ASSERT_TRUE(standIn.waitForMessages(3));
    // The refused Start sent nothing.
    EXPECT_EQ(standIn.methods(), QStringList({"init", "start", "abort"}));
    const lockwizardtest::Answer afterAbort = finish(page.get());
    EXPECT_FALSE(afterAbort.successful);
    EXPECT_EQ(boxes.count(QStringLiteral("Valid optimization required")), 2);
}

TEST_F(PageAutomaticOptimizationTest, ResultsAreWrittenAndDoNotMoveTheWizard)
{
    makeConnectedPage();
    BoxAnswerer boxes;
    QSignalSpy finished(page.get(), &LockWizardPage::pageFinished);
    const std::size_t before = mark();

    ASSERT_TRUE(standIn.send(message("optimization-result", "{\"index\": 1, \"gain\": 2.5, \"p\": 0.125, \"i\": 3.5, "
                                                            "\"d\": -0.25, \"sign-postive\": true}")));
    ASSERT_TRUE(waitFor([&] { return writes(before).size() >= 5; }));
    EXPECT_EQ(writes(before), (std::vector<std::string>{"set laser1:dl:lock:pid1:gain:all 2.5",
                                                        "set laser1:dl:lock:pid1:gain:p 0.125",
                                                        "set laser1:dl:lock:pid1:gain:i 3.5",
                                                        "set laser1:dl:lock:pid1:gain:d -0.25",
                                                        "set laser1:dl:lock:pid1:sign #t"}));

    // A gain no double holds, and a PID the laser lacks: nothing written and
    // no box; the tuning client drops the second with a Warning record.
    ASSERT_TRUE(standIn.send(message("optimization-result", "{\"index\": 2, \"gain\": 1e999, \"p\": 1, \"i\": 1, "
                                                            "\"d\": 1, \"sign-postive\": false}")));
    ASSERT_TRUE(standIn.send(message("optimization-result", "{\"index\": 3, \"gain\": 1, \"p\": 1, \"i\": 1, "
                                                            "\"d\": 1, \"sign-postive\": false}")));
    sync();
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(writes(before).size(), 5u);
    EXPECT_TRUE(boxes.titles().isEmpty());
    EXPECT_EQ(log.withText(QStringLiteral("A result of the tuning program was dropped"), melix::LogMessage::Warning)
                  .size(),
              1u);

    // Only Next answers for the page.
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(PageAutomaticOptimizationTest, GainUnitsFollowEachPidsOutputChannel)
{
    makeConnectedPage();
    const QList<MelixDoubleSpinBox *> boxes = page->findChildren<MelixDoubleSpinBox *>();
    ASSERT_EQ(boxes.size(), 8);
    ASSERT_EQ(boxes.at(5)->nexalObjectName(), QStringLiteral("laser1:dl:lock:pid2:gain:p"));
    ASSERT_TRUE(subscribed("laser1:dl:lock:pid2:output-channel"));
    push("laser1:dl:lock:pid2:output-channel", "50");
    ASSERT_TRUE(waitFor([&] { return boxes.at(5)->suffix() == QStringLiteral(" V/V"); }));
    EXPECT_EQ(boxes.at(6)->suffix(), QStringLiteral(" V/V/ms"));
    EXPECT_EQ(boxes.at(7)->suffix(), QString::fromUtf8(" V/V*\xc2\xb5s"));
    // The gain has no unit, and PID 1 keeps its own channel's.
    EXPECT_EQ(boxes.at(4)->suffix(), QString());
    push("laser1:dl:lock:pid1:output-channel", "51");
    ASSERT_TRUE(waitFor([&] { return boxes.at(1)->suffix() == QStringLiteral(" mA/V"); }));
    EXPECT_EQ(boxes.at(5)->suffix(), QStringLiteral(" V/V"));
}

TEST_F(PageAutomaticOptimizationTest, DisturbanceSuppressionInTheWizardsBodePlot)
{
    makeConnectedPage();
    ASSERT_TRUE(standIn.send(message("disturbance-suppression",
                                     "{\"frequency\": [10, 100, 1000], \"magnitude\": [-3, -20, -40]}")));
    ASSERT_TRUE(waitFor([&] { return wizard->magnitudeCurve()->curve()->dataSize() == 3; }));
    EXPECT_EQ(wizard->magnitudeCurve()->curve()->sample(1), QPointF(100, -20));

    auto *show = child<QCheckBox>("disturbanceCheckBox");
    show->setChecked(true);
    EXPECT_EQ(wizard->displayArea()->currentWidget(), static_cast<QWidget *>(wizard->magnitudePlot()));

    // Away the box is unchecked and the monitor shown; back, checked again.
    page->hide();
    EXPECT_FALSE(show->isChecked());
    EXPECT_EQ(wizard->displayArea()->currentWidget(), static_cast<QWidget *>(wizard->monitor()));
    page->show();
    EXPECT_TRUE(show->isChecked());
    EXPECT_EQ(wizard->displayArea()->currentWidget(), static_cast<QWidget *>(wizard->magnitudePlot()));

    // A new visit clears the curve.
    ASSERT_TRUE(start(page.get()).successful);
    EXPECT_EQ(wizard->magnitudeCurve()->curve()->dataSize(), 0u);
}

TEST_F(PageAutomaticOptimizationTest, WithoutTheProgramStartSaysSoAndCancelWorks)
{
    qputenv("GAINLOR_STANDIN_REFUSE", "1");
    makePage();
    qunsetenv("GAINLOR_STANDIN_REFUSE");
    ASSERT_TRUE(standIn.started());
    ASSERT_TRUE(start(page.get()).successful);
    BoxAnswerer boxes;

    button("startButton")->click();
    EXPECT_EQ(status(), QStringLiteral("Tuning program not available."));
    EXPECT_FALSE(page->handleBackRequest());
    const lockwizardtest::Answer canceled = cancel(page.get());
    EXPECT_TRUE(canceled.successful);
    EXPECT_TRUE(boxes.titles().isEmpty());
}

TEST_F(PageAutomaticOptimizationTest, TheProgramIsToldDoneWhenThePageGoes)
{
    makeConnectedPage();
    pressStart();
    page.reset();
    EXPECT_EQ(standIn.methods(), QStringList({"init", "start", "done"}));
    EXPECT_EQ(standIn.error(), QString());
}

} // namespace
