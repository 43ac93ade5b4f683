// Every window of the program on a small screen: on an X display of
// 1280 x 800, every window that a four-head model with Zorf, PDH and PFD
// boards offers at the internal user level, the dialogs included, lies inside
// the screen, and a main window saved past the screen's right edge comes back.

#include "../catalogueprogram.h"
#include "testpeer/modaldialoghelper.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>

namespace {

using cataloguetest::waitFor;

const QRect smallScreen(0, 0, 1280, 800);

bool inside(const QRect &frame)
{
    return smallScreen.contains(frame.topLeft()) && smallScreen.contains(frame.bottomRight());
}

QString describe(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    return QStringLiteral("%1 (%2): %3,%4 %5x%6")
        .arg(window->windowTitle(), QString::fromLatin1(window->metaObject()->className()))
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

class OnScreenTest : public cataloguetest::CatalogueProgramTest
{
protected:
    void SetUp() override
    {
        // The test means the small screen; a larger one would prove nothing.
        ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), smallScreen)
            << "run on an X display of 1280 x 800 (CTest starts one)";
        startController(cataloguetest::FourHeads);
    }
};

TEST_F(OnScreenTest, EveryWindowOfAFourHeadModelAtTheInternalLevelLiesInsideTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(startAtTheInternalLevel(QLatin1String(cataloguetest::FourHeads)));

    // Every tool window the model gives, opened one after the other and
    // left open.
    QStringList outside;
    QList<QPointer<QWidget>> opened;
    ASSERT_NO_FATAL_FAILURE(showToolWindows(&opened));
    // The keeper fits a window as it is shown; windows that shrink to their
    // content do so after a moment and must stay inside as well.
    opened << window.data();
    const bool allInside = waitFor([&] {
        for (const QPointer<QWidget> &widget : opened)
            if (widget && !inside(widget->frameGeometry()))
                return false;
        return true;
    });
    for (const QPointer<QWidget> &widget : opened) {
        ASSERT_FALSE(widget.isNull());
        if (!inside(widget->frameGeometry()))
            outside << describe(widget);
    }
    // Four heads with their signal displays, laser control, diagnosis, Bode
    // plot and SMC windows, and the controller's eight windows.
    EXPECT_GE(opened.size(), 30);
    EXPECT_TRUE(allInside);
    EXPECT_TRUE(outside.isEmpty()) << outside.join(QLatin1Char('\n')).toStdString();

    // The dialogs of the catalogue: the laser configuration and the lock
    // wizard of each head.
    const QList<std::function<void()>> dialogs = catalogueDialogs();
    ASSERT_EQ(dialogs.size(), 8);
    for (const std::function<void()> &open : dialogs) {
        testpeer::ModalDialogHelper helper([&](QWidget *dialog) {
            if (!inside(dialog->frameGeometry()))
                outside << describe(dialog);
            // Closed without the wizard's questions on cancelling.
            static_cast<QDialog *>(dialog)->done(QDialog::Rejected);
        });
        open();
        EXPECT_TRUE(helper.done());
    }
    EXPECT_TRUE(outside.isEmpty()) << outside.join(QLatin1Char('\n')).toStdString();
}

TEST_F(OnScreenTest, AMainWindowSavedPastTheRightEdgeComesBackInside)
{
    // A geometry saved with the window reaching 400 pixels past the right edge.
    QWidget probe;
    probe.setGeometry(1080, 120, 600, 500);
    melix::MelixSettings(melix::MainSettingsGroup)
        .setValue(melix::SettingsKeys::MainWindowGeometry, probe.saveGeometry());
    start(false);
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(inside(frame)) << describe(window).toStdString();
    // Moved to the left, not put back into a corner.
    EXPECT_LT(frame.x(), 1080) << describe(window).toStdString();
    EXPECT_GT(frame.x(), 0) << describe(window).toStdString();
}

} // namespace
