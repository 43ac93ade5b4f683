// The tab-builder base: its close and show signals, the shrink after a
// layout request of a watched child, and the two binding functions.

#include "melixtest/productdevice.h"
#include "testpeer/deadline.h"

#include <DeviceControlBuilder/tabbuilderbase.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A layout request as Qt posts it to a widget whose layout changed.
void requestLayout(QWidget *watched)
{
    // sendEvent delivers synchronously, so the watching filter has already run when this returns,
    // and the event may live on the stack.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(watched, &request);
}

// Returns once every 10 ms timer started before this call has fired: a
// timer of the same interval started now fires after them.
bool settleShrinkTimers()
{
    // The marker is the timer's context object: if the wait gives up early, its destruction
    // cancels the timer, which would otherwise write to a dead local variable.
    QObject marker;
    bool fired = false;
    QTimer::singleShot(10, &marker, [&] { fired = true; });
    return QTest::qWaitFor([&] { return fired; }, testpeer::kDeadlineMs);
}

// Records the sizes a widget is given.
class ResizeRecorder : public QObject
{
public:
    explicit ResizeRecorder(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            // The size is stored before the callback runs, so the callback may change the widget's
            // limits with the record already complete. The event is then passed on, leaving the
            // widget's behaviour unchanged.
            sizes.push_back(static_cast<QResizeEvent *>(event)->size());
            if (onResize)
                onResize(sizes.back());
        }
        return QObject::eventFilter(watched, event);
    }
    std::vector<QSize> sizes;
    std::function<void(QSize)> onResize;
};

TEST(TabBuilderBase, ReportsShowingAndClosing)
{
    TabBuilderBase tab;
    QSignalSpy shown(&tab, &TabBuilderBase::shown);
    QSignalSpy closed(&tab, &TabBuilderBase::closed);

    tab.show();
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(tab.close());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(tab.isVisible());
    // Closing only hides the tab, so it can be shown again and reports that a second time.
    tab.show();
    EXPECT_EQ(shown.count(), 2);
}

TEST(TabBuilderBase, InstallsNoFilterByItself)
{
    QWidget host;
    host.resize(600, 400);
    auto *tab = new TabBuilderBase(&host);
    auto *child = new QWidget(tab);
    tab->setMinimumSize(50, 40);
    tab->resize(300, 200);
    host.show();

    // The minimum of 50 by 40 is well below the current size, so a shrink would be visible. None
    // happens because nobody installed the tab as the child's event filter.
    requestLayout(child);
    ASSERT_TRUE(settleShrinkTimers());
    EXPECT_EQ(tab->size(), QSize(300, 200));
}

TEST(TabBuilderBase, ShrinksToItsMinimumSizeTenMillisecondsAfterALayoutRequest)
{
    QWidget host;
    host.resize(600, 400);
    auto *tab = new TabBuilderBase(&host);
    auto *child = new QWidget(tab);
    // The caller has to install the tab as filter on each child to be watched; the tab does not do
    // so itself.
    child->installEventFilter(tab);
    tab->setMinimumSize(120, 80);
    tab->resize(400, 300);
    host.show();

    requestLayout(child);
    // Not at once: the layout settles first.
    EXPECT_EQ(tab->size(), QSize(400, 300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->size() == QSize(120, 80); }, testpeer::kDeadlineMs));
}

TEST(TabBuilderBase, EveryRequestShrinksOnItsOwnToTheMinimumOfItsMoment)
{
    QWidget host;
    host.resize(600, 400);
    auto *tab = new TabBuilderBase(&host);
    auto *child = new QWidget(tab);
    child->installEventFilter(tab);
    tab->setMinimumSize(200, 150);
    tab->resize(400, 300);
    host.show();

    // Attached after show(), because Qt delivers the resize event of a hidden widget only when it
    // is shown, and that one would be recorded as an extra size.
    ResizeRecorder recorder(tab);
    // When the first shrink has happened, the minimum becomes smaller: only a
    // second timer of its own can reach it.
    recorder.onResize = [&](QSize size) {
        if (size == QSize(200, 150))
            tab->setMinimumSize(100, 60);
    };
    // Both requests are made while the minimum is 200 by 150. The first timer shrinks to that, the
    // callback lowers the minimum to 100 by 60, and the second timer shrinks again. Merged
    // requests would leave one size; a minimum captured at request time would never give 100 by
    // 60.
    requestLayout(child);
    requestLayout(child);
    ASSERT_TRUE(settleShrinkTimers());
    ASSERT_EQ(recorder.sizes.size(), 2u);
    EXPECT_EQ(recorder.sizes[0], QSize(200, 150));
    EXPECT_EQ(recorder.sizes[1], QSize(100, 60));
}

TEST(TabBuilderBase, AMaximizedTabKeepsItsSize)
{
    TabBuilderBase tab;
    auto *child = new QWidget(&tab);
    child->installEventFilter(&tab);
    tab.setMinimumSize(100, 80);
    tab.showMaximized();
    // The screen less the window frame.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // Maximizing may complete after showMaximized() returns, so the reference size is taken only
    // once the window has clearly grown. Half the screen is a loose bound that leaves room for the
    // frame.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return tab.isMaximized() && tab.width() > screen.width() / 2
                   && tab.height() > screen.height() / 2;
        },
        5000));
    const QSize maximized = tab.size();

    requestLayout(child);
    ASSERT_TRUE(settleShrinkTimers());
    EXPECT_EQ(tab.size(), maximized);
}

TEST(TabBuilderBase, TheFilterPassesEveryEventOn)
{
    TabBuilderBase tab;
    QWidget child;
    QEvent request(QEvent::LayoutRequest);
    QEvent other(QEvent::FontChange);
    // Returning false from an event filter lets the event continue to its target, and this holds
    // for the layout request the tab reacts to as well as for others.
    EXPECT_FALSE(tab.eventFilter(&child, &request));
    EXPECT_FALSE(tab.eventFilter(&child, &other));

    // A filtered child still gets its events.
    QCheckBox box;
    box.installEventFilter(&tab);
    box.setChecked(false);
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.isChecked());
}

TEST(TabBuilderBase, ADeletedTabIgnoresItsPendingShrink)
{
    QWidget host;
    auto *tab = new TabBuilderBase(&host);
    auto *child = new QWidget(tab);
    child->installEventFilter(tab);
    host.show();
    requestLayout(child);
    // The tab goes while its 10 ms timer is still pending. The wait then runs past that moment, so
    // a timer still bound to the deleted tab would act within this test.
    delete tab;
    EXPECT_TRUE(settleShrinkTimers());
}

TEST(BindToggledToVisible, HidesTheWidgetUntilTheButtonToggles)
{
    QWidget host;
    auto *button = new QCheckBox(&host);
    auto *panel = new QWidget(&host);
    button->setChecked(true);
    host.show();

    // Binding hides the panel although the button is already checked; only later toggles count, so
    // the button has to go off and on before the panel appears. isHidden() reads the panel's own
    // state, whatever its parent's visibility.
    bindToggledToVisible(button, panel);
    EXPECT_TRUE(panel->isHidden());
    button->setChecked(false);
    EXPECT_TRUE(panel->isHidden());
    button->setChecked(true);
    EXPECT_FALSE(panel->isHidden());
    button->toggle();
    EXPECT_TRUE(panel->isHidden());
}

class BindConnectedToEnabled : public melixtest::ProductDevice
{
};

TEST_F(BindConnectedToEnabled, TheWidgetIsEnabledExactlyWhileConnected)
{
    QWidget panel;
    bindConnectedToEnabled(&panel, system.get());
    // A widget is enabled by default, so this shows that binding applies the current, unconnected
    // state at once.
    EXPECT_FALSE(panel.isEnabled());

    connectToPeer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isEnabled(); }, testpeer::kDeadlineMs));

    // The spy connects after the binding did, and Qt calls directly connected slots in connection
    // order, so the panel is already disabled when the spy has an entry and needs no further wait.
    QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
    ASSERT_TRUE(system->disconnectAsync());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toggled.isEmpty(); }, testpeer::kDeadlineMs));
    EXPECT_FALSE(panel.isEnabled());

    // Bound while connected: enabled at once.
    connectToPeer();
    QWidget second;
    // Disabled beforehand, so that the enabled state below can only come from the binding itself.
    second.setEnabled(false);
    bindConnectedToEnabled(&second, system.get());
    EXPECT_TRUE(second.isEnabled());
}

} // namespace
