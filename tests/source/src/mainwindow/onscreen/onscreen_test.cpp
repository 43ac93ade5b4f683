// Every window of the program on a small screen: on an X display of
// 1280 x 800, every window that a four-head model with Zorf, PDH and PFD
// boards offers at the internal user level, the dialogs included, lies inside
// the screen, and a main window saved past the screen's right edge comes back.

#include <MainWindow/commandlineoptions.h>
#include <MainWindow/laserconfigwindow.h>
#include <MainWindow/lockwizardwindow.h>
#include <MainWindow/mainwindow.h>

#include <DeviceControlBuilder/kyrprodevicecontrolbuildercomponent.h>
#include <DeviceDescription/devicedescription.h>
#include <WindowComponents/widgetguicomponent.h>

#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalsystem.h>

#include "../programarguments.h"
#include "testpeer/modaldialoghelper.h"
#include "testpeer/scriptedcontroller.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QRect smallScreen(0, 0, 1280, 800);
const char fourHeads[] = "0:ZORF1-PDH1-PFD2 1:DL-TA-SHG-FHG 2:DL-TA 3:DL-SHG 4:DL";

bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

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

class OnScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test means the small screen; a larger one would prove nothing.
        ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), smallScreen)
            << "run on an X display of 1280 x 800 (CTest starts one)";
        DeviceDescription::registerResource();
        peer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromString(DeviceDescription::xml().toStdString()));
        peer->setValue("fw-ver", "\"3.5.2\"");
        peer->setValue("serial-number", "\"SN-0001\"");
        peer->setValue("system-model", std::string("\"") + fourHeads + "\"");
        peer->setPassword(0, "internal-pw");
        peer->start();
        QCoreApplication::setApplicationName(QStringLiteral("KYRpro"));
        melix::MelixSettings(melix::MainSettingsGroup).clear();
    }

    void TearDown() override
    {
        if (window) {
            window->close();
            delete window.data();
        }
        peer->stop();
    }

    void start(bool connect)
    {
        options = std::make_unique<CommandLineOptions>();
        ASSERT_EQ(options->parseArguments(programArguments(*peer, connect)), int(CommandLineOptions::Ready));
        window = new MainWindow(options.get());
        ASSERT_TRUE(waitFor([&] { return builder() && builder()->windowNameUpdater(); }));
        if (connect) {
            ASSERT_TRUE(waitFor([&] { return system() && system()->isConnected(); }));
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    }

    melix::ResourcePool *pool() const { return window ? window->resourcePool() : nullptr; }
    melix::NexalSystem *system() const
    {
        return pool() ? qobject_cast<melix::NexalSystem *>(pool()->system<QObject>(0)) : nullptr;
    }
    KYRProDeviceControlBuilderComponent *builder() const
    {
        return pool() && pool()->hasResource(4) ? KYRProDeviceControlBuilderComponent::instance(pool())
                                                : nullptr;
    }

    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<CommandLineOptions> options;
    QPointer<MainWindow> window;
};

TEST_F(OnScreenTest, EveryWindowOfAFourHeadModelAtTheInternalLevelLiesInsideTheScreen)
{
    start(true);
    ASSERT_TRUE(waitFor([&] { return builder()->systemModel() == QLatin1String(fourHeads); }));
    system()->changeUserLevel(0, QStringLiteral("internal-pw"));
    ASSERT_TRUE(waitFor([&] { return system()->userLevel() == 0; }));
    // The windows take the level once the view for it is built.
    ASSERT_TRUE(waitFor([&] { return !builder()->isBuilding(); }));

    // Every tool window the model gives, opened one after the other and
    // left open.
    QStringList outside;
    QList<QPointer<QWidget>> opened;
    const QList<WidgetGuiComponent *> components = window->findChildren<WidgetGuiComponent *>();
    for (WidgetGuiComponent *component : components) {
        QWidget *widget = component->widget();
        if (!widget)
            continue;
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget)) << describe(widget).toStdString();
        opened << widget;
    }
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
    const QList<LaserConfigWindow *> configs = window->findChildren<LaserConfigWindow *>();
    const QList<LockWizardWindow *> wizards = window->findChildren<LockWizardWindow *>();
    ASSERT_EQ(configs.size(), 4);
    ASSERT_EQ(wizards.size(), 4);
    QList<std::function<void()>> dialogs;
    for (LaserConfigWindow *config : configs)
        dialogs << [config] { config->open(); };
    for (LockWizardWindow *wizard : wizards)
        dialogs << [wizard] { wizard->open(); };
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
