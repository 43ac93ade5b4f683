/*
 * Drives a status bar component through a test device and reads back its label, its light and the
 * timer that darkens the light. The fixture hands a main window to the pool before the component
 * runs its "setup" job, because the widgets end up in that window's status bar. After that the
 * tests connect and disconnect a peer, or emit connectionActivity themselves, and watch the
 * widgets follow. The timing checks work with bounds and deadlines, not with exact durations.
 */
#include "shelltestdevice.h"
#include "testpeer/deadline.h"

#include <WindowComponents/statusbarguicomponent.h>

#include <MelixMain/stylesheet.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixbistateled.h>

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

namespace {

class StatusBarTest : public shelltest::ShellTestDevice
{
protected:
    void SetUp() override
    {
        shelltest::ShellTestDevice::SetUp();
        window = std::make_unique<QMainWindow>();
        pool->setMainWindow(window.get());
        component = std::make_unique<StatusBarGuiComponent>(pool.get(), nullptr);
        ASSERT_TRUE(component->execute("setup"));
    }

    void TearDown() override
    {
        // The component goes first, while the main window holding its widgets and the pool it was
        // built with still exist.
        component.reset();
        window.reset();
        shelltest::ShellTestDevice::TearDown();
    }

    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<StatusBarGuiComponent> component;
};

TEST_F(StatusBarTest, ACompactAreaWithTheConnectionTextAndAGreenLight)
{
    QLabel *label = component->connectionText();
    MelixBistateLED *led = component->activityLight();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Disconnected"));
    EXPECT_EQ(label->minimumWidth(), 200);
    EXPECT_EQ(led->trueStyle(), MelixLED::GreenOn);
    EXPECT_EQ(led->falseStyle(), MelixLED::GreenOff);

    QWidget *container = label->parentWidget();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(led->parentWidget(), container);
    EXPECT_EQ(container->property(melix::StyleSheetRoleProperty).toString(),
              QStringLiteral("TransparentWidget"));
    EXPECT_EQ(container->parentWidget(), window->statusBar());
    auto *layout = qobject_cast<QHBoxLayout *>(container->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->spacing(), 3);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    ASSERT_EQ(layout->count(), 3);
    EXPECT_NE(layout->itemAt(0)->spacerItem(), nullptr);
    EXPECT_EQ(layout->itemAt(1)->widget(), label);
    EXPECT_EQ(layout->itemAt(2)->widget(), led);
    // None of the framework's captions.
    EXPECT_TRUE(container->findChildren<QLabel *>().size() == 1);

    QTimer *timer = component->activityOffTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 150);
    EXPECT_TRUE(timer->isSingleShot());
}

TEST_F(StatusBarTest, TheLabelFollowsTheConnection)
{
    connectToPeer();
    EXPECT_EQ(component->connectionText()->text(), system->connectionString());
    EXPECT_NE(component->connectionText()->text(), QStringLiteral("Disconnected"));
    disconnectFromPeer();
    EXPECT_EQ(component->connectionText()->text(), QStringLiteral("Disconnected"));
}

TEST_F(StatusBarTest, TheLightIsOnWithTrafficAndDarkAtLeast150MsAfterTheLastLine)
{
    MelixBistateLED *led = component->activityLight();
    connectToPeer();
    // The connect's own traffic has died down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !led->value(); }, testpeer::kDeadlineMs));

    auto *serial = find<melix::NexalStringParameter>(QStringLiteral("serial-number"));
    ASSERT_NE(serial, nullptr);
    QElapsedTimer sinceLastLine;
    // Each activity signal restarts this clock, so elapsed() below counts from the last line of
    // traffic and not from the query.
    QObject::connect(system.get(), &melix::AbstractSystem::connectionActivity,
                     [&] { sinceLastLine.start(); });
    ASSERT_TRUE(serial->query());
    ASSERT_TRUE(QTest::qWaitFor([&] { return led->value(); }, testpeer::kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !led->value(); }, testpeer::kDeadlineMs));
    // The bound lies 10 ms under the timer's 150 ms: a coarse Qt timer may fire 5 % early, which
    // is 7.5 ms here.
    EXPECT_GE(sinceLastLine.elapsed(), 140);
}

TEST_F(StatusBarTest, EveryActivityRestartsTheDarkTimer)
{
    MelixBistateLED *led = component->activityLight();
    QTimer *timer = component->activityOffTimer();
    // No peer is connected in this test, so the signals emitted here are what drives the timer.
    emit system->connectionActivity();
    EXPECT_TRUE(led->value());
    ASSERT_TRUE(timer->isActive());
    // Part of the 150 ms has passed; the next line starts it afresh.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timer->isActive() || timer->remainingTime() < 100; }, testpeer::kDeadlineMs));
    emit system->connectionActivity();
    EXPECT_TRUE(led->value());
    ASSERT_TRUE(timer->isActive());
    // The wait above ended with less than 100 ms left or with the timer stopped. More than 100 ms
    // can therefore only come from a restart, which sets the remaining time back to about 150.
    EXPECT_GT(timer->remainingTime(), 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !led->value(); }, testpeer::kDeadlineMs));
}

} // namespace
