#ifndef MOTORCALIBRATION_TESTS_CALIBRATIONDEVICETEST_H
#define MOTORCALIBRATION_TESTS_CALIBRATIONDEVICETEST_H

// A device system built from the product's device description, connected to
// the scripted controller serving the same description and registered as
// system 0 of a resource pool; the framework's log records and the debug
// output collected; a motor that follows its set position; a wavelength meter
// channel the test feeds.

#include <DeviceDescription/devicedescription.h>
#include <MelixMain/logmessage.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/logmessagehandler.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalsystem.h>
#include <Wavemeter/wavemeterchannel.h>

#include "melixtest/roundtrip.h"
#include "testpeer/deadline.h"
#include "testpeer/scriptedcontroller.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace calibrationtest {

inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = testpeer::kDeadlineMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// The framework's log records while it lives (fatal records do not end the
// test program).
class LogCapture
{
public:
    LogCapture()
    {
        melix::LogMessageDispatcher::destroy();
        melix::LogMessageDispatcher::create();
        melix::LogMessageDispatcher::instance()->setFatalErrorPolicy(
            melix::LogMessageDispatcher::FatalErrorIgnore);
        m_recorder = new Recorder();
        melix::LogMessageDispatcher::instance()->addHandler(m_recorder);
    }
    ~LogCapture()
    {
        melix::LogMessageDispatcher::instance()->clearHandlers();
        melix::LogMessageDispatcher::destroy();
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    std::vector<melix::LogMessage> fatal() const
    {
        std::vector<melix::LogMessage> result;
        for (const melix::LogMessage &record : m_recorder->records) {
            if (record.level() == melix::LogMessage::FatalError)
                result.push_back(record);
        }
        return result;
    }

private:
    struct Recorder : melix::LogMessageHandler
    {
        void handle(melix::LogMessage &record) override { records.push_back(record); }
        std::vector<melix::LogMessage> records;
    };
    Recorder *m_recorder;
};

// The debug output (qDebug) while it lives.
class DebugCapture
{
public:
    DebugCapture()
    {
        QMutexLocker lock(&mutex());
        lines().clear();
        m_previous = qInstallMessageHandler(&DebugCapture::handle);
    }
    ~DebugCapture() { qInstallMessageHandler(m_previous); }
    DebugCapture(const DebugCapture &) = delete;
    DebugCapture &operator=(const DebugCapture &) = delete;

    QStringList debugLines() const
    {
        QMutexLocker lock(&mutex());
        return lines();
    }
    void clear()
    {
        QMutexLocker lock(&mutex());
        lines().clear();
    }
    bool contains(const QString &line) const { return debugLines().contains(line); }
    int count(const QString &line) const { return debugLines().count(line); }
    // True when the lines appear in this order (others may lie between).
    bool containsInOrder(const QStringList &expected) const
    {
        const QStringList seen = debugLines();
        int at = 0;
        for (const QString &line : seen) {
            if (at < expected.size() && line == expected.at(at))
                ++at;
        }
        return at == expected.size();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtDebugMsg)
            return;
        QMutexLocker lock(&mutex());
        lines().append(message);
    }
    static QMutex &mutex()
    {
        static QMutex instance;
        return instance;
    }
    static QStringList &lines()
    {
        static QStringList instance;
        return instance;
    }
    QtMessageHandler m_previous = nullptr;
};

// A meter channel whose reading the test sets.
class FedChannel : public WavemeterChannel
{
public:
    FedChannel() { m_rateLimitIntervalMs = 200; }
    void enable() override {}
    void disable() override {}
    bool isEnabled() const override { return true; }
    int number() const override { return 1; }
    int periodMs() const override { return 0; }
};

class CalibrationDeviceTest : public ::testing::Test
{
protected:
    static constexpr const char *kPositionSet = "laser1:dl:motor:position-set";
    static constexpr const char *kPositionAct = "laser1:dl:motor:position-act";

    // The user level of the controller's connections.
    virtual int userLevel() const { return 3; }

    void SetUp() override
    {
        const QByteArray xml = DeviceDescription::xml();
        ASSERT_FALSE(xml.isEmpty());
        testpeer::ControllerOptions options;
        options.initialUserLevel = userLevel();
        peer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromString(xml.toStdString()), options);
        peer->start();
        system = std::make_unique<melix::NexalSystem>();
        ASSERT_TRUE(system->buildTreeFromXml(xml));
        QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
        ASSERT_TRUE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                            peer->monitorPort()));
        ASSERT_TRUE(waitFor([&] { return !toggled.isEmpty(); }));
        ASSERT_TRUE(system->isConnected());
        pool = std::make_unique<melix::ResourcePool>();
        pool->setSystem(system.get(), 0);
    }

    void TearDown() override
    {
        motor.reset();
        pool.reset();
        system.reset();
        if (peer)
            peer->stop();
    }

    template <typename T>
    T *find(const char *path) const
    {
        return static_cast<T *>(system->findNexalObject(QString::fromLatin1(path), &T::staticMetaObject));
    }

    // The motor follows its set position: whenever the controller's set
    // position differs from the actual one, the actual position goes there
    // and is pushed; the channel reads wavelengthAt(actual position).
    void startMotor(std::function<double(int)> wavelengthAt = {})
    {
        motor = std::make_unique<QTimer>();
        motor->setInterval(5);
        QObject::connect(motor.get(), &QTimer::timeout, [this, wavelengthAt] {
            const std::string set = peer->value(kPositionSet);
            if (set != peer->value(kPositionAct)) {
                peer->setValue(kPositionAct, set);
                peer->push(kPositionAct);
            }
            if (wavelengthAt)
                channel.setValues(wavelengthAt(std::stoi(set)), 0.0);
        });
        motor->start();
    }

    // Sets a motor position at the controller, pushes it on the monitoring
    // line and waits until the device layer has delivered it.
    void pushPosition(const char *path, int position)
    {
        auto *parameter = find<melix::NexalIntParameter>(path);
        ASSERT_NE(parameter, nullptr);
        QSignalSpy delivered(parameter, QOverload<int>::of(&melix::NexalIntParameter::valueChanged));
        peer->setValue(path, std::to_string(position));
        peer->push(path);
        ASSERT_TRUE(waitFor([&] {
            for (const QList<QVariant> &arguments : delivered) {
                if (arguments.at(0).toInt() == position)
                    return true;
            }
            return false;
        })) << path << " " << position;
    }

    void moveActualTo(int position) { pushPosition(kPositionAct, position); }

    // Ends a check that something does NOT happen (see melixtest::roundTrip).
    bool roundTrip() const { return melixtest::roundTrip(*system); }

    // Makes the object (a sampler or a scanner, which subscribe the motor's
    // positions) and waits until both subscriptions have delivered their
    // first value, as they have long before a user starts a calibration.
    template <typename Make>
    auto monitored(Make make) -> decltype(make())
    {
        const auto signal = QOverload<QVariant, QDateTime, melix::NexalRequestError,
                                      melix::NexalParameterRequestType>::of(&melix::NexalParameter::valueChanged);
        QSignalSpy setUpdates(find<melix::NexalIntParameter>(kPositionSet), signal);
        QSignalSpy actUpdates(find<melix::NexalIntParameter>(kPositionAct), signal);
        auto made = make();
        const auto hasUpdate = [](const QSignalSpy &spy) {
            for (const QList<QVariant> &arguments : spy) {
                if (arguments.at(3).value<melix::NexalParameterRequestType>() ==
                    melix::NexalParameterRequestType::MONITOR_UPDATE)
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(waitFor([&] { return hasUpdate(setUpdates) && hasUpdate(actUpdates); }))
            << "the motor positions are not monitored";
        return made;
    }

    bool controllerReceived(const std::string &text) const
    {
        return waitFor([&] { return peer->received(testpeer::Line::Command).find(text) != std::string::npos; });
    }

    LogCapture log;
    DebugCapture debug;
    FedChannel channel;
    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<melix::NexalSystem> system;
    std::unique_ptr<melix::ResourcePool> pool;
    std::unique_ptr<QTimer> motor;
};

} // namespace calibrationtest

#endif // MOTORCALIBRATION_TESTS_CALIBRATIONDEVICETEST_H
