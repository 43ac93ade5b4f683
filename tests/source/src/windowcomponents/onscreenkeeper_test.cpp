// Keeping windows on the screen: moving and shrinking a window into an
// available area, letting content taller than the screen scroll, and the
// keeper that fits every window the program shows.

#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/onscreenkeeper.h>

#include <QApplication>
#include <QPointer>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

bool inside(const QRect &frame, const QRect &available)
{
    return available.contains(frame.topLeft()) && available.contains(frame.bottomRight());
}

// A window whose layout holds a column of buttons with the given minimum
// height each.
std::unique_ptr<QWidget> columnWindow(int rows, int rowHeight, QWidget *window = nullptr)
{
    std::unique_ptr<QWidget> owner(window ? window : new QWidget);
    auto *layout = new QVBoxLayout(owner.get());
    for (int i = 0; i < rows; ++i) {
        auto *button = new QPushButton(QStringLiteral("row %1").arg(i), owner.get());
        button->setObjectName(QStringLiteral("row%1").arg(i));
        button->setMinimumHeight(rowHeight);
        layout->addWidget(button);
    }
    return owner;
}

TEST(FitIntoScreen, MovesAndShrinksAWindowIntoTheArea)
{
    struct Case {
        const char *what;
        QRect geometry;
        QRect available;
        QRect expected;
    };
    const Case cases[] = {
        {"inside stays", QRect(100, 100, 400, 300), QRect(0, 0, 1280, 800), QRect(100, 100, 400, 300)},
        {"past the right edge", QRect(1113, 50, 400, 300), QRect(0, 0, 1280, 800), QRect(880, 50, 400, 300)},
        {"past the bottom", QRect(10, 700, 400, 300), QRect(0, 0, 1280, 800), QRect(10, 500, 400, 300)},
        {"left of and above", QRect(-300, -40, 400, 300), QRect(0, 0, 1280, 800), QRect(0, 0, 400, 300)},
        {"larger than the area", QRect(200, 100, 1920, 1200), QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)},
        {"taller only", QRect(300, 100, 716, 1039), QRect(0, 0, 1280, 800), QRect(300, 0, 716, 800)},
        {"area below a panel", QRect(0, 0, 400, 300), QRect(0, 30, 1280, 770), QRect(0, 30, 400, 300)},
        {"saved on a screen to the right", QRect(2000, 100, 400, 300), QRect(1280, 0, 1920, 1200),
         QRect(2000, 100, 400, 300)},
        {"from a screen to the right", QRect(2000, 100, 400, 300), QRect(0, 0, 1280, 800),
         QRect(880, 100, 400, 300)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setGeometry(c.geometry);
        fitIntoScreen(&window, c.available);
        EXPECT_EQ(window.geometry(), c.expected);
    }
}

TEST(FitIntoScreen, ContentTallerThanTheAreaScrollsInsteadOfForcingTheSize)
{
    // Thirty rows of 40 pixels: a minimum far taller than the area.
    std::unique_ptr<QWidget> window = columnWindow(30, 40);
    window->layout()->activate();
    ASSERT_GT(window->minimumHeight(), 1200);
    window->setGeometry(100, 100, 300, window->minimumHeight());
    const QRect available(0, 0, 1280, 800);

    fitIntoScreen(window.get(), available);

    EXPECT_TRUE(inside(window->frameGeometry(), available)) << window->frameGeometry().y()
                                                            << " " << window->frameGeometry().height();
    EXPECT_LE(window->minimumHeight(), 800);
    auto *area = window->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->widget(), nullptr);
    // Every row now lives in the scrolled content, none was lost or copied.
    for (int i = 0; i < 30; ++i) {
        auto *row = window->findChild<QPushButton *>(QStringLiteral("row%1").arg(i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_TRUE(area->widget()->isAncestorOf(row)) << i;
    }
    EXPECT_EQ(window->findChildren<QPushButton *>().size(), 30);
    // The content keeps its own minimum: it scrolls, it is not squeezed.
    window->show();
    QApplication::processEvents();
    EXPECT_GE(area->widget()->height(), 1200);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());

    // Fitting again into a smaller area reuses the scroll area.
    fitIntoScreen(window.get(), QRect(0, 0, 800, 600));
    EXPECT_EQ(window->findChildren<QScrollArea *>().size(), 1);
    EXPECT_TRUE(inside(window->frameGeometry(), QRect(0, 0, 800, 600)));
}

TEST(FitIntoScreen, AContentThatFitsStaysWhereItIs)
{
    std::unique_ptr<QWidget> window = columnWindow(3, 40);
    window->setGeometry(50, 50, 300, 200);
    fitIntoScreen(window.get(), QRect(0, 0, 1280, 800));
    EXPECT_EQ(window->geometry(), QRect(50, 50, 300, 200));
    EXPECT_EQ(window->findChild<QScrollArea *>(), nullptr);
    EXPECT_EQ(window->findChild<QPushButton *>(QStringLiteral("row0"))->parentWidget(), window.get());
}

TEST(FitIntoScreen, AShrinkingRibbonWindowShrinksToWhatFits)
{
    // The laser windows shrink to their minimum whenever their content
    // changes its layout; a scrolled content must not make that minimum tiny
    // or let it grow past the area again.
    auto *ribbon = new ColoredRibbonWidget(1, true, nullptr);
    std::unique_ptr<QWidget> owner(ribbon);
    std::unique_ptr<QWidget> content = columnWindow(30, 40);
    ribbon->setWidget(content.release());
    ribbon->layout()->activate();
    ASSERT_GT(ribbon->minimumHeight(), 1200);
    const QRect available(0, 0, 1280, 800);
    ribbon->move(0, 0);
    fitIntoScreen(ribbon, available);
    EXPECT_EQ(ribbon->minimumHeight(), 800);
    EXPECT_GT(ribbon->minimumWidth(), 100);
    ribbon->resize(ribbon->minimumSize());
    EXPECT_TRUE(inside(ribbon->frameGeometry(), available));
}

class OnScreenKeeperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mainWindow = std::make_unique<QWidget>();
        mainWindow->setGeometry(QRect(available().topLeft() + QPoint(10, 10), QSize(200, 100)));
        keeper = new OnScreenKeeper(mainWindow.get());
    }

    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    std::unique_ptr<QWidget> mainWindow;
    OnScreenKeeper *keeper = nullptr;
};

TEST_F(OnScreenKeeperTest, EveryWindowShownLandsInsideTheMainWindowsScreen)
{
    EXPECT_EQ(keeper->availableGeometry(), available());
    // A dialog of the main window and a window of its own, both placed past
    // the bottom right corner.
    QDialog dialog(mainWindow.get());
    dialog.setGeometry(QRect(available().bottomRight() - QPoint(50, 50), QSize(300, 200)));
    QWidget window;
    window.setGeometry(QRect(available().bottomRight() - QPoint(50, 50), QSize(300, 200)));
    mainWindow->show();
    dialog.show();
    window.show();
    EXPECT_TRUE(inside(dialog.frameGeometry(), available())) << dialog.frameGeometry().x();
    EXPECT_TRUE(inside(window.frameGeometry(), available())) << window.frameGeometry().x();

    // A window shown again after being moved off screen is moved back.
    window.hide();
    window.move(available().right() + 100, 0);
    window.show();
    EXPECT_TRUE(inside(window.frameGeometry(), available())) << window.frameGeometry().x();
}

TEST_F(OnScreenKeeperTest, PopupsAndChildWidgetsAreLeftAlone)
{
    const QPoint offScreen = available().bottomRight() - QPoint(50, 50);
    QLabel tip(QStringLiteral("tip"), nullptr, Qt::ToolTip);
    tip.setGeometry(QRect(offScreen, QSize(300, 200)));
    tip.show();
    EXPECT_EQ(tip.geometry(), QRect(offScreen, QSize(300, 200)));

    QWidget parent;
    parent.setGeometry(QRect(available().topLeft(), QSize(200, 200)));
    QWidget child(&parent);
    child.setGeometry(150, 150, 300, 300);
    parent.show();
    EXPECT_EQ(child.geometry(), QRect(150, 150, 300, 300));
}

TEST_F(OnScreenKeeperTest, TheKeeperGoesWithTheMainWindow)
{
    QPointer<OnScreenKeeper> guarded(keeper);
    mainWindow.reset();
    EXPECT_TRUE(guarded.isNull());
    // Windows shown afterwards are no longer touched.
    QWidget window;
    const QPoint offScreen = available().bottomRight() - QPoint(50, 50);
    window.setGeometry(QRect(offScreen, QSize(300, 200)));
    window.show();
    EXPECT_EQ(window.geometry(), QRect(offScreen, QSize(300, 200)));
}

} // namespace
