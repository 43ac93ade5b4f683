#ifndef INTERACTIONS_TESTS_SEQUENCERDEVICETEST_H
#define INTERACTIONS_TESTS_SEQUENCERDEVICETEST_H

// A fixture with a device system built from the scripted controller's test
// description and connected to a scripted controller on loopback, and small
// helpers to build steps and watch a sequencer.

#include <Interactions/asyncsequencer.h>
#include <Interactions/commandexecinteraction.h>
#include <Interactions/parametergetinteraction.h>
#include <Interactions/parametersetinteraction.h>

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalsystem.h>

#include "melixtest/roundtrip.h"
#include "testpeer/deadline.h"
#include "testpeer/scriptedcontroller.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sequencertest {

// Waits for the condition while the event loop (and with it the device
// layer's poll) runs; false after the deadline.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = testpeer::kDeadlineMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Records every finished of a sequencer.
struct FinishedLog
{
    explicit FinishedLog(AsyncSequencer *sequencer)
    {
        QObject::connect(sequencer, &AsyncSequencer::finished, &context,
                         [this](bool ok, const QString &msg) { runs.push_back({ok, msg}); });
    }
    bool waitForRuns(std::size_t count) const
    {
        return waitFor([&] { return runs.size() >= count; });
    }

    struct Run
    {
        bool ok;
        QString msg;
    };
    std::vector<Run> runs;
    QObject context;
};

class SequencerDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        peer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromFile(testpeer::ScriptedController::testDescriptionPath()));
        peer->start();
        system = std::make_unique<melix::NexalSystem>();
        QFile description(QString::fromStdString(testpeer::ScriptedController::testDescriptionPath()));
        ASSERT_TRUE(description.open(QIODevice::ReadOnly));
        ASSERT_TRUE(system->buildTreeFromXml(description.readAll()));
        QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
        ASSERT_TRUE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                            peer->monitorPort()));
        ASSERT_TRUE(waitFor([&] { return !toggled.isEmpty(); }));
        ASSERT_TRUE(system->isConnected());
    }

    void TearDown() override
    {
        system.reset();
        if (peer)
            peer->stop();
    }

    template <typename T>
    T *find(const char *path) const
    {
        T *object = static_cast<T *>(
            system->findNexalObject(QString::fromLatin1(path), &T::staticMetaObject));
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    // Ends a check that something does NOT happen (see melixtest::roundTrip).
    bool roundTrip() const { return melixtest::roundTrip(*system); }

    melix::NexalCommand *command(const char *path) const { return find<melix::NexalCommand>(path); }
    melix::ActualNexalParameter *parameter(const char *path) const
    {
        return find<melix::ActualNexalParameter>(path);
    }

    // A command step that requires success and has nothing else.
    CommandExecInteraction *plainStep(const char *path, QVariantList arguments = {}) const
    {
        return new CommandExecInteraction(command(path), std::move(arguments), nullptr, nullptr,
                                          nullptr, true);
    }

    // Waits, with the event loop running, until the controller has received
    // the text on its command line.
    bool receivedOnCommandLine(const std::string &text) const
    {
        return waitFor([&] {
            return peer->received(testpeer::Line::Command).find(text) != std::string::npos;
        });
    }

    // The paths of the executions the controller received, in order,
    // leaving out the first `from`.
    std::vector<std::string> executedPaths(std::size_t from = 0) const
    {
        std::vector<std::string> paths;
        const std::vector<testpeer::Execution> executions = peer->executions();
        for (std::size_t i = from; i < executions.size(); ++i)
            paths.push_back(executions[i].path);
        return paths;
    }

    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<melix::NexalSystem> system;
};

} // namespace sequencertest

#endif // INTERACTIONS_TESTS_SEQUENCERDEVICETEST_H
