// The program's main window against the scripted controller serving the
// product's description, for tests that open every window of the catalogue:
// the controller with a system model, the main window connected to it, the
// internal user level, every tool window shown, and the catalogue's dialogs
// (the laser configuration and the lock wizard of each head).

#pragma once

#include <MainWindow/commandlineoptions.h>
#include <MainWindow/laserconfigwindow.h>
#include <MainWindow/lockwizardwindow.h>
#include <MainWindow/mainwindow.h>

#include <DeviceControl/kyrprodevicecontrolbuildercomponent.h>
#include <DeviceControl/laserwindowcustodian.h>
#include <DeviceDescription/devicedescription.h>
#include <WindowComponents/widgetguicomponent.h>

#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>

#include "programaccess.h"
#include "programarguments.h"
#include "testpeer/deadline.h"
#include "testpeer/scriptedcontroller.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace cataloguetest {

// Four heads with Zorf, PDH and PFD boards.
const char FourHeads[] = "0:ZORF1-PDH1-PFD2 1:DL-TA-SHG-FHG 2:DL-TA 3:DL-SHG 4:DL";

inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = testpeer::kDeadlineMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

class CatalogueProgramTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (window) {
            window->close();
            delete window.data();
        }
        // Closing a main window (here or in the test) ended the device
        // controller's service, as the program does when it closes; the next
        // test finds it serving, as the test program's start left it.
        melix::NexalController::instance()->initialize();
        if (peer)
            peer->stop();
    }

    // The controller serving the product's description with the system
    // model given and an identity; further values (literals as on the wire)
    // are set before it starts.
    void startController(const std::string &systemModel,
                         const std::map<std::string, std::string> &values = {})
    {
        DeviceDescription::registerResource();
        peer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromString(DeviceDescription::xml().toStdString()));
        peer->setValue("fw-ver", "\"3.5.2\"");
        peer->setValue("serial-number", "\"SN-0001\"");
        peer->setValue("system-model", "\"" + systemModel + "\"");
        for (const auto &value : values)
            peer->setValue(value.first, value.second);
        peer->setPassword(0, "internal-pw");
        peer->start();
        QCoreApplication::setApplicationName(QStringLiteral("KYRpro"));
        melix::MelixSettings(melix::MainSettingsGroup).clear();
    }

    // The main window, connected to the controller or not, shown.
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data(), testpeer::kDeadlineMs));
    }

    // Connected, with the controller's model built at the internal user
    // level.
    void startAtTheInternalLevel(const QString &systemModel)
    {
        ASSERT_NO_FATAL_FAILURE(start(true));
        ASSERT_TRUE(waitFor([&] { return builder()->systemModel() == systemModel; }));
        system()->changeUserLevel(0, QStringLiteral("internal-pw"));
        ASSERT_TRUE(waitFor([&] { return system()->userLevel() == 0; }));
        // The windows take the level once the view for it is built.
        ASSERT_TRUE(waitFor([&] { return !builder()->isBuilding(); }));
    }

    // Every tool window the model gives, opened one after the other and left
    // open.
    void showToolWindows(QList<QPointer<QWidget>> *opened)
    {
        const QList<WidgetGuiComponent *> components = window->findChildren<WidgetGuiComponent *>();
        for (WidgetGuiComponent *component : components) {
            QWidget *widget = component->widget();
            if (!widget)
                continue;
            widget->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(widget, testpeer::kDeadlineMs))
                << widget->windowTitle().toStdString();
            // A laser window makes its tabs once it is shown.
            if (auto *custodian = qobject_cast<LaserWindowCustodian *>(component)) {
                ASSERT_TRUE(waitFor([&] { return !custodian->isBuildingTabs(); }))
                    << widget->windowTitle().toStdString();
            }
            *opened << widget;
        }
    }

    // The dialogs of the catalogue, each opened by its call (which runs it
    // modally until something closes it): the laser configuration of each
    // head, then the lock wizard of each head.
    QList<std::function<void()>> catalogueDialogs() const
    {
        QList<std::function<void()>> dialogs;
        for (LaserConfigWindow *config : window->findChildren<LaserConfigWindow *>())
            dialogs << [config] { config->open(); };
        for (LockWizardWindow *wizard : window->findChildren<LockWizardWindow *>())
            dialogs << [wizard] { wizard->open(); };
        return dialogs;
    }

    melix::ResourcePool *pool() const { return programtest::poolOf(window); }
    melix::NexalSystem *system() const { return programtest::systemOf(window); }
    KYRProDeviceControlBuilderComponent *builder() const { return programtest::builderOf(window); }

    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<CommandLineOptions> options;
    QPointer<MainWindow> window;
};

} // namespace cataloguetest
