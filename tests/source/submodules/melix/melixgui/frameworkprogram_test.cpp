// A framework program assembled from the default factory, started as a
// program starts: a main window whose components build the device system from
// the product's compiled-in description, connect in "process" with the stored
// connection settings to the scripted controller serving that description,
// log in to the user level stored for the controller's serial number, build
// the device-control area for the saved and then for the device's model, and
// shut down in order when the window closes.

#include "frameworktestsupport.h"
#include "melixtest/controllerwaits.h"
#include "melixtest/subscriptions.h"

#include <DeviceDescription/devicedescription.h>
#include <MelixGui/basedevicecontrolbuilder.h>
#include <MelixGui/defaultguicomponentfactory.h>
#include <MelixGui/defaultguicomposer.h>
#include <MelixGui/defaultnexalsystemguicomponent.h>
#include <MelixGui/melixmainwindow.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/userlevelsettings.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using frameworktest::waitFor;
using melix::LogMessage;
using testpeer::Line;
using namespace std::chrono_literals;
namespace Keys = melix::SettingsKeys;

const QString ApplicationName = QStringLiteral("melixgui-framework-test"); // ":/product.ini"
constexpr const char *Serial = "SN-FW-0815";
constexpr const char *Password = "service & more";

// The application's device-control builder: notes the models it is asked to build.
class ProgramBuilder : public melix::BaseDeviceControlBuilder
{
public:
    using melix::BaseDeviceControlBuilder::BaseDeviceControlBuilder;
    bool build(QWidget *, QString systemModel) override
    {
        models.append(systemModel);
        return true;
    }
    QStringList models;
};

// The default factory with the application's builder as id 13 and the
// product's description for the system.
class ProgramFactory : public melix::DefaultGuiComponentFactory
{
public:
    using melix::DefaultGuiComponentFactory::DefaultGuiComponentFactory;
    melix::GuiComponent *createComponent(int id) override
    {
        if (id == 13)
            return builder = new ProgramBuilder(pool.data(), this);
        melix::GuiComponent *component = melix::DefaultGuiComponentFactory::createComponent(id);
        if (auto *system = qobject_cast<melix::DefaultNexalSystemGuiComponent *>(component))
            system->setDeviceXmlFile(DeviceDescription::resourcePath());
        return component;
    }
    QPointer<ProgramBuilder> builder;
};

class ProgramWindow : public melix::MelixMainWindow
{
public:
    ProgramWindow()
    {
        area = new QWidget(this);
        setCentralWidget(area);
        probe = new frameworktest::ProbeWidget(QStringLiteral("serial-number"), area);
    }

    melix::ResourcePool *resourcePool() const { return pool.data(); }
    ProgramFactory *programFactory() const { return static_cast<ProgramFactory *>(factory.data()); }
    melix::NexalSystem *system() const
    {
        return pool ? qobject_cast<melix::NexalSystem *>(pool->system<QObject>(0)) : nullptr;
    }

    QWidget *area;
    frameworktest::ProbeWidget *probe;

protected:
    void registerResources(melix::ResourcePool *pool) override
    {
        melix::MelixMainWindow::registerResources(pool);
        pool->addResource(area, 3);
    }
    melix::GuiComponentFactory *createGuiComponentFactory(melix::ResourcePool *pool,
                                                          QObject *parent) override
    {
        return new ProgramFactory(pool, parent);
    }
    melix::GuiComposer *createGuiComposer(melix::GuiComponentFactory *factory,
                                          QObject *parent) override
    {
        return new melix::DefaultGuiComposer(factory, parent);
    }
};

class FrameworkProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeviceDescription::registerResource();
        melix::LogMessageDispatcher::destroy();
        peer = frameworktest::startController(
            frameworktest::productDescriptionPath(), [](testpeer::ScriptedController &p) {
                p.setValue("serial-number", frameworktest::quoted(Serial));
                p.setValue("system-type", frameworktest::quoted("KYR pro"));
                p.setValue("system-model", frameworktest::quoted("0:PDH1 1:DL-TA"));
                p.setPassword(1, Password);
            });

        melix::MelixSettings settings(melix::MainSettingsGroup);
        settings.setValue(Keys::ConnectionAutoConnect, true);
        settings.setValue(Keys::ConnectionIpNotSerial, true);
        settings.setValue(Keys::ConnectionIpAddress, QStringLiteral("127.0.0.1"));
        settings.setValue(Keys::ConnectionCommandPort, peer->commandPort());
        settings.setValue(Keys::ConnectionMonitoringPort, peer->monitorPort());
        settings.setValue(Keys::DeviceControlBuildLastModel, QStringLiteral("1:DL-PRO"));
        settings.setValue(Keys::MainWindowGeometry, geometryOf(QRect(30, 40, 720, 510)));
    }
    void TearDown() override
    {
        if (window) {
            window->close();
            delete window;
        }
        peer->stop();
        melix::NexalController::instance()->initialize();
    }

    static QByteArray geometryOf(const QRect &rect)
    {
        QWidget widget;
        widget.setGeometry(rect);
        return widget.saveGeometry();
    }

    static void storeAutoLogin(const QString &serial, int level, const QString &password)
    {
        melix::UserLevelSettings store;
        store.storePassword(serial, level, password);
        store.setAutosetUserLevel(serial, level, true);
    }

    // Starts the program and waits until it is set up, then listens to its log.
    void start()
    {
        window = new ProgramWindow();
        ASSERT_FALSE(window->resourcePool()) << "nothing is set up before the event loop runs";
        ASSERT_TRUE(waitFor([&] { return window->isVisible(); }));
        ASSERT_NE(melix::LogMessageDispatcher::instance(), nullptr);
        recorder = new melixguitest::RecordingHandler();
        melix::LogMessageDispatcher::instance()->addHandler(recorder);
    }

    bool logged(const QString &text) const
    {
        for (const LogMessage &record : recorder->records) {
            if (record.text() == text)
                return true;
        }
        return false;
    }

    frameworktest::SettingsSandbox sandbox{ApplicationName};
    std::unique_ptr<testpeer::ScriptedController> peer;
    ProgramWindow *window = nullptr;
    melixguitest::RecordingHandler *recorder = nullptr; // owned by the dispatcher
};

TEST_F(FrameworkProgram, StartsConnectsLogsInAndBuildsForTheDevice)
{
    storeAutoLogin(QString::fromLatin1(Serial), 1, QString::fromLatin1(Password));
    ASSERT_NO_FATAL_FAILURE(start());

    // Set up from the stored settings, before any connection.
    EXPECT_EQ(QCoreApplication::applicationName(), ApplicationName);
    EXPECT_EQ(window->size(), QSize(720, 510)) << "geometry restored";
    melix::NexalSystem *system = window->system();
    ASSERT_NE(system, nullptr);
    for (int head = 1; head <= 4; ++head) {
        EXPECT_NE(system->findNexalObject(QStringLiteral("laser%1:dl:cc:current-set").arg(head),
                                          &melix::NexalRealParameter::staticMetaObject),
                  nullptr)
            << "the tree comes from the product's description, head " << head;
    }
    ProgramBuilder *builder = window->programFactory()->builder;
    ASSERT_NE(builder, nullptr);
    ASSERT_FALSE(builder->models.isEmpty());
    EXPECT_EQ(builder->models.first(), QStringLiteral("1:DL-PRO")) << "the saved model first";

    // Connected in "process", logged in, built for the device.
    ASSERT_TRUE(waitFor([&] { return system->isConnected(); }));
    ASSERT_TRUE(waitFor([&] { return system->userLevel() == 1; }));
    EXPECT_EQ(peer->commandUserLevel(), 1);
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("Userlevel successfully autoset to 'SERVICE'")); }));
    ASSERT_TRUE(waitFor([&] { return builder->models.size() == 2; }));
    EXPECT_EQ(builder->models.last(), QStringLiteral("0:PDH1 1:DL-TA"));
    ASSERT_TRUE(waitFor([&] { return !window->probe->values.isEmpty(); }))
        << "the integrator bound the window's widgets and queried them on connect";
    EXPECT_EQ(window->probe->values.last().toString(), QString::fromLatin1(Serial));

    // The device's model changes: the area is rebuilt and the model remembered.
    ASSERT_TRUE(melixtest::waitForSubscription(*peer, "system-model"));
    peer->setValue("system-model", frameworktest::quoted("0:PDH1 2:DL-SHG"));
    peer->push("system-model");
    ASSERT_TRUE(waitFor([&] { return builder->models.size() == 3; }));
    EXPECT_EQ(builder->models.last(), QStringLiteral("0:PDH1 2:DL-SHG"));
    for (const LogMessage &record : recorder->records) {
        EXPECT_LT(record.level(), LogMessage::Error) << record.text().toStdString();
        EXPECT_FALSE(record.details().contains(QLatin1String(Password)));
    }

    // Closing runs "close": geometry saved, system deleted (which disconnects).
    window->resize(640, 470);
    window->close();
    EXPECT_EQ(window->resourcePool(), nullptr);
    EXPECT_TRUE(melixtest::waitForClosed(*peer, Line::Command));
    EXPECT_EQ(melix::LogMessageDispatcher::instance(), nullptr) << "logging ended last";
    melix::MelixSettings settings(melix::MainSettingsGroup);
    EXPECT_EQ(settings.value(Keys::DeviceControlBuildLastModel).toString(),
              QStringLiteral("0:PDH1 2:DL-SHG"));
    QWidget restored;
    restored.restoreGeometry(settings.value(Keys::MainWindowGeometry).toByteArray());
    EXPECT_EQ(restored.size(), QSize(640, 470));
}

TEST_F(FrameworkProgram, TheLevelOfAnotherDeviceIsNotApplied)
{
    storeAutoLogin(QStringLiteral("SN-SOMEONE-ELSE"), 1, QString::fromLatin1(Password));
    storeAutoLogin(QString(), 1, QString::fromLatin1(Password));
    ASSERT_NO_FATAL_FAILURE(start());
    melix::NexalSystem *system = window->system();
    ASSERT_NE(system, nullptr);
    ProgramBuilder *builder = window->programFactory()->builder;
    ASSERT_TRUE(waitFor([&] { return system->isConnected(); }));
    // The serial number is read when the connection comes up, before the
    // builder asks for the model.
    ASSERT_TRUE(waitFor([&] { return builder->models.size() == 2; }));
    // The serial number is read by the program: the round trip reads another
    // parameter.
    ASSERT_TRUE(melixtest::roundTrip(*system, QStringLiteral("ssw-ver")));
    EXPECT_EQ(peer->received(Line::Command).find("change-ul"), std::string::npos);
    EXPECT_EQ(peer->received(Line::Monitor).find("change-ul"), std::string::npos);
    EXPECT_EQ(system->userLevel(), 3);
    EXPECT_FALSE(logged(QStringLiteral("Userlevel successfully autoset to 'SERVICE'")));
}

} // namespace
