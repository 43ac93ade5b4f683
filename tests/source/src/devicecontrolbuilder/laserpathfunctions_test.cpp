// Laser index of a device path, and the quiet lookup of integer parameters.

#include "melixtest/logcapture.h"

#include <DeviceControlBuilder/laserpathfunctions.h>

#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalsystem.h>

#include "testpeer/scriptedcontroller.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

using melixtest::LogCapture;

struct PathCase
{
    const char *path;
    bool valid;
    int laser; // read only when valid
};

TEST(LaserIndexOfParameterName, Table)
{
    const PathCase cases[] = {
        {"laser1:dl", true, 1},
        {"laser3:dl:lock:state", true, 3},
        {"laser4:x", true, 4},
        {"laser0:x", true, 0},
        {"laser7:dl", true, 1},
        {"laser12:x", true, 1},
        {"laser:dl", true, 0},
        {"x:laser2:y", true, 0},
        // The first digits of the first field count.
        {"my2laser5:x", true, 2},
        {"laser02:x", true, 2},
        {"laser2147483647:x", true, 1},
        // Too large for an int.
        {"laser99999999999:x", true, 0},
        {"laser2147483648:x", true, 0},
        // Only ASCII digits are digits.
        {"laser\xd9\xa3:x", true, 0},
        {"laser1", false, 0},
        {"LASER1:dl", false, 0},
        {":dl:lock", false, 0},
        {":laser1", true, 0},
        {"", false, 0},
    };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.path);
        const QPair<int, bool> result = laserIndexOfParameterName(QString::fromUtf8(c.path));
        EXPECT_EQ(result.second, c.valid);
        if (c.valid) {
            EXPECT_EQ(result.first, c.laser);
        }
    }
}

// A device system built from the test device description, registered as
// system 0 of a resource pool.
class FindNexalIntParameter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile description(
            QString::fromStdString(testpeer::ScriptedController::testDescriptionPath()));
        ASSERT_TRUE(description.open(QIODevice::ReadOnly));
        system = std::make_unique<melix::NexalSystem>();
        ASSERT_TRUE(system->buildTreeFromXml(description.readAll()));
        pool = std::make_unique<melix::ResourcePool>();
        pool->setSystem(system.get(), 0);
    }

    void TearDown() override
    {
        pool.reset();
        system.reset();
    }

    LogCapture log;
    std::unique_ptr<melix::NexalSystem> system;
    std::unique_ptr<melix::ResourcePool> pool;
};

TEST_F(FindNexalIntParameter, FindsIntegerParameters)
{
    auto *state = static_cast<melix::NexalIntParameter *>(system->findNexalObject(
        QStringLiteral("laser1:dl:lock:state"), &melix::NexalIntParameter::staticMetaObject));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(findNexalIntParameter(pool.get(), QStringLiteral("laser1:dl:lock:state"), 0), state);
    // Each level is compared without regard to letter case.
    EXPECT_EQ(findNexalIntParameter(pool.get(), QStringLiteral("Laser1:DL:Lock:STATE"), 0), state);
    EXPECT_NE(findNexalIntParameter(pool.get(), QStringLiteral("laser1:health"), 0), nullptr);
    EXPECT_TRUE(log.records().empty());
}

TEST_F(FindNexalIntParameter, AnswersNullQuietly)
{
    // A boolean, a real, a node, a command, a path not in the tree.
    EXPECT_EQ(findNexalIntParameter(pool.get(), QStringLiteral("laser1:dl:lock:lock-enabled"), 0),
              nullptr);
    EXPECT_EQ(findNexalIntParameter(pool.get(), QStringLiteral("laser1:dl:lock:setpoint"), 0),
              nullptr);
    EXPECT_EQ(findNexalIntParameter(pool.get(), QStringLiteral("laser1:dl:lock"), 0), nullptr);
    EXPECT_EQ(findNexalIntParameter(pool.get(), QStringLiteral("laser1:dl:lock:open"), 0), nullptr);
    EXPECT_EQ(findNexalIntParameter(pool.get(), QStringLiteral("laser2:dl:lock:state"), 0), nullptr);
    EXPECT_EQ(findNexalIntParameter(pool.get(), QString(), 0), nullptr);
    // A system index without a system, and no pool.
    EXPECT_EQ(findNexalIntParameter(pool.get(), QStringLiteral("laser1:dl:lock:state"), 1), nullptr);
    EXPECT_EQ(findNexalIntParameter(nullptr, QStringLiteral("laser1:dl:lock:state"), 0), nullptr);
    // A system that has gone.
    system.reset();
    EXPECT_EQ(findNexalIntParameter(pool.get(), QStringLiteral("laser1:dl:lock:state"), 0), nullptr);
    EXPECT_TRUE(log.records().empty());
}

} // namespace
