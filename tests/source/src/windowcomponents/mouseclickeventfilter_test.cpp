/*
 * Sends simulated presses and releases to a push button with the filter installed and checks,
 * through two signal spies, that only left presses count as clicks while the button still receives
 * them.
 */
#include <WindowComponents/mouseclickeventfilter.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(MouseClickEventFilter, ALeftPressIsAClickAndStillReachesTheWidget)
{
    QPushButton button(QStringLiteral("status"));
    button.show();
    MouseClickEventFilter filter;
    button.installEventFilter(&filter);
    QSignalSpy clicked(&filter, &MouseClickEventFilter::clicked);
    QSignalSpy pressed(&button, &QPushButton::pressed);

    const struct {
        Qt::MouseButton button;
        int clicks;
    } cases[] = {{Qt::LeftButton, 1}, {Qt::RightButton, 0}, {Qt::MiddleButton, 0}};
    for (const auto &c : cases) {
        // Emptied for each row so the count belongs to one mouse button; the other spy keeps
        // adding up over all rows.
        clicked.clear();
        QTest::mousePress(&button, c.button);
        QTest::mouseRelease(&button, c.button);
        EXPECT_EQ(clicked.size(), c.clicks) << int(c.button);
    }
    // The left press went on to the button.
    EXPECT_EQ(pressed.size(), 1);
    // A release or a double click alone is no press.
    clicked.clear();
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_TRUE(clicked.isEmpty());
}

} // namespace
