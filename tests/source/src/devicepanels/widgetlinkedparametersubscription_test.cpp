// The subscription that follows a widget's visibility, seen as the scripted
// controller's subscription table.

#include "melixtest/productdevice.h"

#include <DevicePanels/picturebutton.h>
#include <DevicePanels/widgetlinkedparametersubscription.h>

#include <QEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

const char statePath[] = "laser1:wide-scan:state";
const char progressPath[] = "laser1:wide-scan:progress";

// Counts the Show and Hide events a widget receives itself.
class EventCounter : public QObject
{
public:
    int shows = 0;
    int hides = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        else if (event->type() == QEvent::Hide)
            ++hides;
        // Returning false lets the event continue to the other filters and to the widget, so
        // counting does not change what is being tested.
        return false;
    }
};

// The tests call connectToPeer themselves before they build a subscription. The helpers judge by
// the peer's table, that is, by what has reached the controller, not by the state of the
// subscription object.
class WidgetLinkedParameterSubscriptionTest : public melixtest::ProductDevice
{
protected:
    melix::NexalParameter *state() { return find(QString::fromLatin1(statePath)); }
    melix::NexalParameter *progress() { return find(QString::fromLatin1(progressPath)); }

    // Both wait while the event loop runs: the device layer writes some
    // telegrams from its poll.
    bool subscribed(const char *path) { return waitFor([&] { return hasSubscription(path); }); }
    // Is true at once when the path was not in the table to begin with, so the tests first assert
    // that it was subscribed. A wait that runs out gives false.
    bool unsubscribed(const char *path) { return waitFor([&] { return !hasSubscription(path); }); }

    bool hasSubscription(const char *path) const
    {
        for (const testpeer::Subscription &entry : peer->subscriptions()) {
            if (entry.path == path)
                return true;
        }
        return false;
    }
};

TEST_F(WidgetLinkedParameterSubscriptionTest, HiddenWidgetNeverSubscribes)
{
    connectToPeer();
    QWidget hidden;
    // The pointer is not kept, because the subscription goes with the widget it is given. The same
    // holds for the other subscriptions in these tests.
    new WidgetLinkedParameterSubscription(&hidden, state(), 300, 0.0);

    // A later subscription on the same monitoring line marks the point by
    // which an earlier one would have arrived.
    QWidget shown;
    new WidgetLinkedParameterSubscription(&shown, progress(), 300, 0.0);
    shown.show();
    // This must be an assertion: without the later subscription in the table, the missing state
    // entry below would prove nothing.
    ASSERT_TRUE(subscribed(progressPath));
    EXPECT_FALSE(hasSubscription(statePath));
}

TEST_F(WidgetLinkedParameterSubscriptionTest, VisibleWidgetSubscribesAtConstructionWithInterval)
{
    connectToPeer();
    QWidget widget;
    // The widget is shown before the subscription exists, so no Show event will follow. The
    // constructor has to look at the current visibility by itself.
    widget.show();
    new WidgetLinkedParameterSubscription(&widget, state(), 300, 0.0);
    ASSERT_TRUE(subscribed(statePath));
    // The assertion above makes sure that the loop meets at least one matching entry; otherwise
    // the interval could go unchecked.
    for (const testpeer::Subscription &entry : peer->subscriptions()) {
        if (entry.path == statePath) {
            EXPECT_EQ(entry.intervalMs, 300);
        }
    }
}

TEST_F(WidgetLinkedParameterSubscriptionTest, TabSwitchUnsubscribesAndResubscribes)
{
    connectToPeer();
    QTabWidget tabs;
    auto *first = new QWidget();
    auto *second = new QWidget();
    // The watched widget sits inside the page instead of being the page, so the test covers
    // visibility that changes through a parent.
    auto *watched = new QWidget(first);
    new QVBoxLayout(first);
    first->layout()->addWidget(watched);
    tabs.addTab(first, QStringLiteral("one"));
    tabs.addTab(second, QStringLiteral("two"));
    new WidgetLinkedParameterSubscription(watched, state(), 300, 0.0);
    tabs.show();
    ASSERT_TRUE(subscribed(statePath));

    // Hides the first page and with it the watched widget, which receives a Hide event although
    // nobody called hide() on it.
    tabs.setCurrentIndex(1);
    EXPECT_TRUE(unsubscribed(statePath));
    // The search text stops after the path, so whatever follows it in the telegram does not
    // matter.
    EXPECT_NE(peer->received(testpeer::Line::Monitor).find("(remove 'laser1:wide-scan:state"), std::string::npos);

    tabs.setCurrentIndex(0);
    EXPECT_TRUE(subscribed(statePath));
}

TEST_F(WidgetLinkedParameterSubscriptionTest, OtherWidgetKeepsParameterSubscribed)
{
    connectToPeer();
    QWidget one;
    QWidget two;
    // Two subscriptions share one parameter. The controller's entry has to stay as long as either
    // widget is visible and go when the second one is hidden.
    new WidgetLinkedParameterSubscription(&one, state(), 300, 0.0);
    new WidgetLinkedParameterSubscription(&two, state(), 300, 0.0);
    one.show();
    two.show();
    ASSERT_TRUE(subscribed(statePath));

    one.hide();
    // The end of a subscription of another parameter marks the point by
    // which a removal of the first would have arrived.
    QWidget marker;
    // The marker goes through a full cycle of its own: its entry must be seen in the table first,
    // or waiting for its removal would succeed at once and mark nothing.
    marker.show();
    auto *markerSubscription = new WidgetLinkedParameterSubscription(&marker, progress(), 300, 0.0);
    ASSERT_TRUE(subscribed(progressPath));
    marker.hide();
    ASSERT_TRUE(unsubscribed(progressPath));
    Q_UNUSED(markerSubscription)
    EXPECT_TRUE(hasSubscription(statePath));

    // With the last visible widget gone, the shared entry must now disappear.
    two.hide();
    EXPECT_TRUE(unsubscribed(statePath));
}

TEST_F(WidgetLinkedParameterSubscriptionTest, DeletedShownWidgetLeavesTheTable)
{
    connectToPeer();
    // Held by a smart pointer so that the widget can be destroyed in the middle of the test while
    // the fixture and its connection live on.
    auto widget = std::make_unique<QWidget>();
    // Qt treats the widget as visible after show() without putting a window on the screen.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->show();
    auto *subscription = new WidgetLinkedParameterSubscription(widget.get(), state(), 300, 0.0);
    ASSERT_TRUE(subscribed(statePath));

    // No Hide event reaches the subscription: it goes with its widget.
    widget->removeEventFilter(subscription);
    // With the filter removed, the subscription's own destruction is what has to take the entry
    // out of the table.
    widget.reset();
    EXPECT_TRUE(unsubscribed(statePath));
}

TEST_F(WidgetLinkedParameterSubscriptionTest, EventsReachTheWidgetAndNullParameterIsHarmless)
{
    connectToPeer();
    QWidget widget;
    EventCounter counter;
    // Built without a parameter and then taken through the same show and hide calls as the working
    // subscription on this widget.
    new WidgetLinkedParameterSubscription(&widget, nullptr, 300, 0.0);
    new WidgetLinkedParameterSubscription(&widget, state(), 300, 0.0);
    widget.installEventFilter(&counter);
    widget.show();
    widget.hide();
    // Ending on a visible widget gives two Show events and one Hide, and leaves the state
    // parameter subscribed for the last expectation.
    widget.show();
    EXPECT_EQ(counter.shows, 2);
    EXPECT_EQ(counter.hides, 1);
    EXPECT_TRUE(widget.isVisible());
    EXPECT_TRUE(subscribed(statePath));
}

TEST_F(WidgetLinkedParameterSubscriptionTest, VanishedParameterIsIgnored)
{
    connectToPeer();
    auto *parameter = state();
    QWidget widget;
    new WidgetLinkedParameterSubscription(&widget, parameter, 300, 0.0);
    // The parameter goes while the subscription still exists and before its first Show event. Both
    // calls below would reach a dangling pointer if the subscription did not notice the deletion.
    delete parameter;
    widget.show();
    widget.hide();
    // Counts records of every level, so even a minor message about the lost parameter would fail
    // the test.
    EXPECT_EQ(log.records().size(), 0u);
}

TEST(PictureButton, TakesThePictureSizeAndTheThreeRules)
{
    QPushButton button;
    // Set before apply so that the startsWith check below can show that existing rules are kept
    // and the new ones added after them.
    button.setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
    PictureButton::apply(&button, QStringLiteral(":/images/icon-stop-ohne-hg.png"));
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.iconSize(), QSize(36, 28));
    // Equal minimum and maximum sizes pin the button to the picture, so a layout can neither
    // stretch nor squeeze it.
    EXPECT_EQ(button.minimumSize(), QSize(36, 28));
    EXPECT_EQ(button.maximumSize(), QSize(36, 28));
    EXPECT_TRUE(button.styleSheet().startsWith(QStringLiteral("QPushButton { border: none; }")));
    EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("QPushButton:pressed { background-color: #ad0039; }")));
    EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("QPushButton:checked { background-color: #ad0039; }")));
    EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("QPushButton:disabled { background-color: transparent; }")));
}

} // namespace
