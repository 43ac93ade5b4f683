// The device-control builder base against the scripted controller: the build
// from the last saved model while not connected, the build for the
// controller's "system-model" after connecting, and the rebuild when the
// model changes.

#include "frameworktestsupport.h"
#include "melixtest/controllerwaits.h"
#include "melixtest/subscriptions.h"

#include <MelixGui/basedevicecontrolbuilder.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using frameworktest::SettingsSandbox;
using frameworktest::waitFor;
using melix::LogMessage;
using melix::ResourcePool;
using melixguitest::LogCapture;
using namespace std::chrono_literals;

// Runs a recording subclass of the builder through the setup job and compares its journal of
// initialize and build calls, the stored last model and the captured log with what the connection
// state calls for. The fixture joins a settings sandbox, a scripted peer, a system tree and a
// resource pool; the pool is the builder's way to settings, system and area. A saved model is
// written to the settings before execute, because setup reads it when no device is connected.
// Device models arrive later through the event loop, so builds are waited for, and a check that
// nothing more was built comes after a round trip.
const QString Localhost = QStringLiteral("127.0.0.1");
const QString LastModelKey = melix::SettingsKeys::DeviceControlBuildLastModel;
// Searched for in the captured log by the failed-read test, so it has to match the text the
// builder logs.
const QString ReadFailure =
    QStringLiteral("Cannot get system-model parameter to build device control user interface");

// Notes every build and the initialisation in order; build answers buildResult.
class RecordingBuilder : public melix::BaseDeviceControlBuilder
{
public:
    using melix::BaseDeviceControlBuilder::BaseDeviceControlBuilder;

    // An empty model leaves the bare entry "build:" in the journal, which still counts as a build.
    // Returning buildResult lets a test play a build that was not applied.
    bool build(QWidget *area, QString systemModel) override
    {
        areas.append(area);
        journal.append(QStringLiteral("build:") + systemModel);
        return buildResult;
    }
    void initialize() override { journal.append(QStringLiteral("initialize")); }

    // The anchored prefix drops "initialize" and keeps the order, so size() and last() on the
    // result speak of builds alone.
    QStringList builds() const { return journal.filter(QRegExp(QStringLiteral("^build:"))); }

    QStringList journal;
    QList<QWidget *> areas;
    // Read at each build, so it has to be set before the execute or the connect whose build is
    // meant to fail.
    bool buildResult = true;
};

// Members are destroyed in reverse order: builder, pool, area, system, settings, peer. The pool
// holds plain pointers to the system, the area and the settings, so it must stay declared after
// all three.
class DeviceControlBuilder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        melix::NexalController::instance()->initialize();
        // The device's model is "1:DL-PRO" in all tests here unless one changes it; saved models
        // differ from it where a second build is expected.
        peer = frameworktest::startController(
            testpeer::ScriptedController::testDescriptionPath(), [](testpeer::ScriptedController &p) {
                p.setValue("system-model", frameworktest::quoted("1:DL-PRO"));
            });
        settings = std::make_unique<melix::MelixSettings>(melix::MainSettingsGroup);
        // The tree comes from the description file the peer was started with, so both sides know
        // the same parameters.
        QFile file(QString::fromStdString(testpeer::ScriptedController::testDescriptionPath()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(system.buildTreeFromXml(file.readAll()));
        pool.setMainSettings(settings.get());
        pool.setSystem(&system, 0);
        // The builder looks for its area under id 3; without that resource its checks fail, as the
        // last test shows.
        pool.addResource(&area, 3);
        builder = std::make_unique<RecordingBuilder>(&pool, nullptr);
    }
    // The builder goes first, so it sees nothing of the disconnect, and the peer stops only after
    // the system was told to let go.
    void TearDown() override
    {
        builder.reset();
        system.disconnect();
        peer->stop();
    }

    // The spy must exist before the connect starts. QSignalSpy::wait counts only signals that
    // arrive while it waits, so this relies on connected coming from the event loop. False means a
    // refused start or 10 seconds without a connection.
    bool connectSystem()
    {
        QSignalSpy connected(&system, &melix::AbstractSystem::connected);
        return system.connectTcpAsync(Localhost, peer->commandPort(), peer->monitorPort())
               && connected.wait(10000);
    }

    // The static_cast checks nothing and relies on the meta object passed to the lookup; a null
    // result stays null.
    melix::NexalParameter *modelParameter() const
    {
        return static_cast<melix::NexalParameter *>(
            system.findNexalObject(QStringLiteral("system-model"), &melix::NexalParameter::staticMetaObject));
    }

    SettingsSandbox sandbox;
    LogCapture log;
    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<melix::MelixSettings> settings;
    melix::NexalSystem system;
    QWidget area;
    ResourcePool pool{nullptr};
    std::unique_ptr<RecordingBuilder> builder;
};

TEST_F(DeviceControlBuilder, WithoutConnectionAndStoredModelItBuildsOnceForTheEmptyModel)
{
    // Until setup has found the parameter, the name is a placeholder.
    EXPECT_EQ(builder->systemModelParameterName(), QStringLiteral("<SYSTEM-MODEL-NOTFOUND>"));
    ASSERT_TRUE(builder->execute(melix::jobSetup));
    EXPECT_EQ(builder->systemModelParameterName(), QStringLiteral("system-model"));
    // The order counts: initialize has to run before the first build.
    EXPECT_EQ(builder->journal, (QStringList{QStringLiteral("initialize"), QStringLiteral("build:")}));
    EXPECT_EQ(builder->areas, QList<QWidget *>{&area});
    EXPECT_EQ(area.property(melix::StyleSheetRoleProperty).toString(),
              melix::StyleSheetRole::TransparentWidget);
    EXPECT_FALSE(settings->contains(LastModelKey)) << "a build before connecting stores nothing";
    EXPECT_TRUE(log.records().empty());
}

// One builder goes through the saved model, the device's model and a changed model. Each model
// that came from the device and was built is also written back to the settings.
TEST_F(DeviceControlBuilder, BuildsTheSavedModelThenTheDevicesAndFollowsItsChanges)
{
    settings->setValue(LastModelKey, QStringLiteral("0:PDH1 1:DL*"));
    ASSERT_TRUE(builder->execute(melix::jobSetup));
    EXPECT_EQ(builder->builds(), QStringList{QStringLiteral("build:0:PDH1 1:DL*")});
    EXPECT_EQ(builder->systemModel(), QStringLiteral("0:PDH1 1:DL*"));

    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(waitFor([&] { return builder->builds().size() == 2; }));
    EXPECT_EQ(builder->builds().last(), QStringLiteral("build:1:DL-PRO"));
    EXPECT_EQ(settings->value(LastModelKey).toString(), QStringLiteral("1:DL-PRO"));

    // The model is monitored every 100 ms.
    ASSERT_TRUE(melixtest::waitForSubscription(*peer, "system-model"));
    // One local list, because begin, end and the iterator found must all belong to the same
    // vector.
    const std::vector<testpeer::Subscription> subscriptions = peer->subscriptions();
    const auto subscription =
        std::find_if(subscriptions.begin(), subscriptions.end(),
                     [](const testpeer::Subscription &s) { return s.path == "system-model"; });
    ASSERT_NE(subscription, subscriptions.end());
    EXPECT_EQ(subscription->intervalMs, 100);

    // A changed model rebuilds; the same model pushed again does not.
    peer->setValue("system-model", frameworktest::quoted("0:ZORF1 2:DL-SHG"));
    peer->push("system-model");
    ASSERT_TRUE(waitFor([&] { return builder->builds().size() == 3; }));
    EXPECT_EQ(builder->builds().last(), QStringLiteral("build:0:ZORF1 2:DL-SHG"));
    EXPECT_EQ(settings->value(LastModelKey).toString(), QStringLiteral("0:ZORF1 2:DL-SHG"));
    // Counting starts after the third build was seen, so the two updates awaited are the two
    // pushes below.
    melixtest::MonitorUpdates pushed(modelParameter());
    peer->push("system-model");
    peer->push("system-model");
    ASSERT_TRUE(pushed.waitFor(2));
    // Lets whatever the two updates set off run before the builds are counted.
    ASSERT_TRUE(melixtest::roundTrip(system));
    EXPECT_EQ(builder->builds().size(), 3);

    EXPECT_TRUE(builder->rebuild());
    EXPECT_EQ(builder->builds().last(), QStringLiteral("build:0:ZORF1 2:DL-SHG"));
    EXPECT_TRUE(log.records().empty());
}

// Saved and reported model are both "1:DL-PRO", so the read's answer and the first push each bring
// a model that is already built.
TEST_F(DeviceControlBuilder, ADeviceWithTheSavedModelIsNotBuiltTwice)
{
    settings->setValue(LastModelKey, QStringLiteral("1:DL-PRO"));
    ASSERT_TRUE(builder->execute(melix::jobSetup));
    // Created before connecting, so the push that follows the subscription cannot be missed.
    melixtest::MonitorUpdates pushed(modelParameter());
    ASSERT_TRUE(connectSystem());
    // The model reaches the builder by a read and by a push. Both are awaited, as a count of one
    // build proves nothing earlier.
    ASSERT_TRUE(melixtest::waitForReceived(*peer, testpeer::Line::Command, "(param-ref 'system-model)"));
    // The controller pushes the model once when it is subscribed.
    ASSERT_TRUE(pushed.waitFor(1));
    ASSERT_TRUE(melixtest::roundTrip(system));
    EXPECT_EQ(builder->builds(), QStringList{QStringLiteral("build:1:DL-PRO")});
}

// A build that returns false separates two states: systemModel() moves on to "1:DL-PRO" while the
// settings keep "0:PDH1".
TEST_F(DeviceControlBuilder, AModelThatWasNotAppliedIsCurrentButNotRemembered)
{
    settings->setValue(LastModelKey, QStringLiteral("0:PDH1"));
    // The build from the saved model fails too, yet execute still succeeds.
    builder->buildResult = false;
    ASSERT_TRUE(builder->execute(melix::jobSetup));
    melixtest::MonitorUpdates pushed(modelParameter());
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(waitFor([&] { return builder->builds().size() == 2; }));
    EXPECT_EQ(builder->systemModel(), QStringLiteral("1:DL-PRO"));
    EXPECT_EQ(settings->value(LastModelKey).toString(), QStringLiteral("0:PDH1"));
    // Once when subscribed, once more now.
    peer->push("system-model");
    ASSERT_TRUE(pushed.waitFor(2));
    ASSERT_TRUE(melixtest::roundTrip(system));
    EXPECT_EQ(builder->builds().size(), 2) << "the same model again is no change";
}

TEST_F(DeviceControlBuilder, AFailedReadIsReportedAndChangesNothing)
{
    settings->setValue(LastModelKey, QStringLiteral("0:PDH1"));
    // Both ways to the model fail: this covers the read, the push error below the monitored value.
    peer->script(testpeer::Verb::ParamRef, "system-model",
                 testpeer::Reply::error(testpeer::errors::kNotReadable, "parameter not readable"));
    peer->setPushError("system-model", testpeer::errors::kNotReadable, "parameter not readable");
    ASSERT_TRUE(builder->execute(melix::jobSetup));
    melixtest::MonitorUpdates pushed(modelParameter());
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(waitFor([&] { return !log.withText(ReadFailure).empty(); }));
    EXPECT_EQ(log.withText(ReadFailure).front().level(), LogMessage::Error);
    // The error pushed when the model is subscribed has arrived too.
    ASSERT_TRUE(pushed.waitFor(1));
    ASSERT_TRUE(melixtest::roundTrip(system));
    EXPECT_EQ(builder->builds(), QStringList{QStringLiteral("build:0:PDH1")});
    EXPECT_EQ(builder->systemModel(), QStringLiteral("0:PDH1"));
    EXPECT_EQ(settings->value(LastModelKey).toString(), QStringLiteral("0:PDH1"));
}

// The saved "0:PDH1" is passed over when a device is there to ask; it never shows up in the
// journal.
TEST_F(DeviceControlBuilder, SetupWhileConnectedAsksTheDeviceInstead)
{
    settings->setValue(LastModelKey, QStringLiteral("0:PDH1"));
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(builder->execute(melix::jobSetup));
    // Checked before the event loop runs again, so the answer to the read has not been handled
    // yet.
    EXPECT_EQ(builder->journal, QStringList{QStringLiteral("initialize")});
    ASSERT_TRUE(waitFor([&] { return !builder->builds().isEmpty(); }));
    EXPECT_EQ(builder->builds(), QStringList{QStringLiteral("build:1:DL-PRO")});
}

TEST_F(DeviceControlBuilder, TheChecksNameWhatIsMissing)
{
    ResourcePool bare(nullptr);
    bare.setSystem(&system, 0);
    RecordingBuilder withoutArea(&bare, nullptr);
    EXPECT_FALSE(withoutArea.execute(melix::jobSetup));
    EXPECT_TRUE(withoutArea.journal.isEmpty());
    EXPECT_FALSE(log.withText(QStringLiteral("Resource not available")).empty());

    // A system without the model parameter.
    log.clear();
    // Declared before the pool and the builder that refer to it, so it is destroyed after them.
    melix::NexalSystem empty;
    ResourcePool noModel(nullptr);
    noModel.setSystem(&empty, 0);
    noModel.addResource(&area, 3);
    RecordingBuilder withoutModel(&noModel, nullptr);
    EXPECT_FALSE(withoutModel.execute(melix::jobSetup));
    EXPECT_EQ(withoutModel.systemModelParameterName(), QStringLiteral("<SYSTEM-MODEL-NOTFOUND>"));
    EXPECT_FALSE(log.records().empty());

    // Set up regardless, a missing area or parameter is an internal fatal error.
    log.clear();
    // Calling _setup directly bypasses the checks that made execute return false, which leaves its
    // own assertions to stop it.
    withoutArea._setup();
    const auto missingArea = log.withText(QStringLiteral("AssertCondition='_device_control_area'"));
    ASSERT_EQ(missingArea.size(), 1u);
    EXPECT_EQ(missingArea[0].level(), LogMessage::FatalError);
    EXPECT_TRUE(missingArea[0].isInternal());
    EXPECT_EQ(missingArea[0].sourceFunction(),
              QStringLiteral("melix::BaseDeviceControlBuilder::_setup"));
    log.clear();
    withoutModel._setup();
    EXPECT_EQ(log.withText(QStringLiteral("AssertCondition='_system_model_parameter'")).size(), 1u);
    // The assertion ended _setup before initialize or build was reached.
    EXPECT_TRUE(withoutModel.journal.isEmpty());
}

} // namespace
