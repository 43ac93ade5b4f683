// The resource pool's system slots and device-object lookups with a real
// device object tree built from the test device description.

#include "guitestsupport.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalsystem.h>

#include "testpeer/scriptedcontroller.h"

#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using melix::LogMessage;
using melix::NexalBoolParameter;
using melix::NexalCommand;
using melix::NexalParameter;
using melix::NexalRealParameter;
using melix::ResourcePool;
using melixguitest::LogCapture;

// Gives each test a fresh system and a pool in which no system is registered yet, so a test
// decides itself which index to fill.
class PoolSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile file(QString::fromStdString(testpeer::ScriptedController::testDescriptionPath()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        system = std::make_unique<melix::NexalSystem>();
        ASSERT_TRUE(system->buildTreeFromXml(file.readAll()));
        pool = std::make_unique<ResourcePool>(nullptr);
        // Drops whatever was logged while the tree was built, because the tests compare exact
        // record counts.
        log.clear();
    }
    void TearDown() override
    {
        pool.reset();
        system.reset();
    }

    // The condition is the text of the failed assertion, which tells the two checks in
    // systemOrFail apart: the index is not registered, or the system behind it is gone.
    static void expectSystemRecord(const LogMessage &record, const QString &condition)
    {
        EXPECT_EQ(record.level(), LogMessage::FatalError);
        EXPECT_TRUE(record.isInternal());
        EXPECT_EQ(record.text(), QStringLiteral("AssertCondition='%1'").arg(condition));
        EXPECT_EQ(record.sourceFunction(), QStringLiteral("melix::ResourcePool::systemOrFail"));
        EXPECT_TRUE(record.hasSource());
    }
    // Unlike the assertion records, this one has neither a source position nor details; the path
    // and the wanted type are all in the text.
    static void expectCannotFind(const LogMessage &record, const QString &path,
                                 const QString &type)
    {
        EXPECT_EQ(record.level(), LogMessage::FatalError);
        EXPECT_TRUE(record.isInternal());
        EXPECT_EQ(record.text(),
                  QStringLiteral("Cannot find NexalObject '%1' of type '%2'").arg(path, type));
        EXPECT_FALSE(record.hasSource());
        EXPECT_TRUE(record.details().isNull());
    }

    LogCapture log;
    std::unique_ptr<melix::NexalSystem> system;
    std::unique_ptr<ResourcePool> pool;
};

TEST_F(PoolSystemTest, RegisteredAndLiveAreTwoConditions)
{
    pool->setSystem(system.get(), 0);
    EXPECT_EQ(pool->system(0), system.get());
    EXPECT_EQ(pool->systemOrFail(0), system.get());
    EXPECT_EQ(pool->system<QObject>(), system.get()) << "index 0 by default";
    EXPECT_TRUE(pool->checkSystem(QStringLiteral("melix::C"), true, 0));
    // With reporting off, a failed check for the unregistered index 1 leaves the log empty, which
    // the next line relies on.
    EXPECT_FALSE(pool->checkSystem(QStringLiteral("melix::C"), false, 1));
    EXPECT_TRUE(log.records().empty());

    // Releasing the slot keeps the index registered.
    pool->setSystem(nullptr, 0);
    EXPECT_EQ(pool->system(0), nullptr);
    EXPECT_EQ(pool->systemOrFail(0), nullptr);
    // Index 0 is still registered, so the first assertion holds and just the second one fails.
    ASSERT_EQ(log.records().size(), 1u) << "only the record of the missing system";
    expectSystemRecord(log.records()[0], QStringLiteral("sys"));

    log.clear();
    EXPECT_FALSE(pool->checkSystem(QStringLiteral("melix::C"), true, 0));
    ASSERT_EQ(log.records().size(), 1u);
    // A failed check is an ordinary Error, while systemOrFail publishes a FatalError for the same
    // missing system.
    EXPECT_EQ(log.records()[0].level(), LogMessage::Error);
    EXPECT_EQ(log.records()[0].text(), QStringLiteral("Resource not available"));
    EXPECT_EQ(log.records()[0].details(),
              QStringLiteral("Resource: NexalSystem(0), Component: 'melix::C'"));

    // The same when the system is destroyed while registered.
    pool->setSystem(system.get(), 2);
    // The slot was not released by hand here. The pool notices that the object is gone and returns
    // null instead of a stale pointer, and since index 2 stays registered there is again one
    // record.
    system.reset();
    log.clear();
    EXPECT_EQ(pool->system(2), nullptr);
    EXPECT_EQ(pool->systemOrFail(2), nullptr);
    ASSERT_EQ(log.records().size(), 1u);
    expectSystemRecord(log.records()[0], QStringLiteral("sys"));
}

// The failed index assertion does not end the function: it goes on to the check of the system
// pointer, so an index that was not registered gives two records where a released one gives one.
TEST_F(PoolSystemTest, SystemOrFailOfAnUnregisteredIndexPublishesBoth)
{
    EXPECT_EQ(pool->systemOrFail(4), nullptr);
    ASSERT_EQ(log.records().size(), 2u);
    expectSystemRecord(log.records()[0], QStringLiteral("_systems.contains(index)"));
    expectSystemRecord(log.records()[1], QStringLiteral("sys"));
}

TEST_F(PoolSystemTest, NexalObjectLooksUpSilently)
{
    pool->setSystem(system.get(), 0);
    auto *current = pool->nexalObject<NexalRealParameter>(QStringLiteral("laser1:dl:cc:current-set"));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->fullName(), QStringLiteral("laser1:dl:cc:current-set"));
    EXPECT_EQ(pool->nexalObject<NexalParameter>(QStringLiteral("LASER1:DL:CC:Current-Set")), current)
        << "paths compare without regard to case; a base class matches";
    EXPECT_NE(pool->nexalObject<NexalCommand>(QStringLiteral("laser1:save")), nullptr);

    // The path is the one found above, so the null comes from the type alone; a caller cannot tell
    // a wrong type from a missing object by the result.
    EXPECT_EQ(pool->nexalObject<NexalBoolParameter>(QStringLiteral("laser1:dl:cc:current-set")),
              nullptr)
        << "another class";
    EXPECT_EQ(pool->nexalObject<NexalCommand>(QStringLiteral("laser1:no-such")), nullptr);
    EXPECT_EQ(pool->nexalObject<NexalCommand>(QStringLiteral("laser1:save"), 1), nullptr)
        << "no system at the index";
    EXPECT_TRUE(log.records().empty()) << "nexalObject publishes nothing";
}

TEST_F(PoolSystemTest, NexalObjectOrFail)
{
    pool->setSystem(system.get(), 0);
    EXPECT_NE(pool->nexalObjectOrFail<NexalCommand>(QStringLiteral("laser1:save")), nullptr);
    EXPECT_TRUE(log.records().empty());

    EXPECT_EQ(pool->nexalObjectOrFail<NexalCommand>(QStringLiteral("laser1:emission")), nullptr);
    ASSERT_EQ(log.records().size(), 1u);
    // The record names the requested class, not the class of whatever may exist at that path.
    expectCannotFind(log.records()[0], QStringLiteral("laser1:emission"),
                     QStringLiteral("melix::NexalCommand"));

    // Missing system: the system records, then the object record.
    log.clear();
    EXPECT_EQ(pool->nexalObjectOrFail<NexalBoolParameter>(QStringLiteral("laser1:emission"), 3),
              nullptr);
    // Two records come from systemOrFail for the unregistered index 3. The lookup then goes on
    // with a null root and adds its own, as the null-root case in the next test does.
    ASSERT_EQ(log.records().size(), 3u);
    expectSystemRecord(log.records()[0], QStringLiteral("_systems.contains(index)"));
    expectSystemRecord(log.records()[1], QStringLiteral("sys"));
    expectCannotFind(log.records()[2], QStringLiteral("laser1:emission"),
                     QStringLiteral("melix::NexalBoolParameter"));
}

TEST_F(PoolSystemTest, FindNexalObjectOrFailBelowAnyRoot)
{
    // Passing QObject's meta object accepts a node of any class, since the test only needs a
    // starting point inside the tree.
    auto *dl = system->findNexalObject(QStringLiteral("laser1:dl"), &QObject::staticMetaObject);
    ASSERT_NE(dl, nullptr);
    EXPECT_NE(melix::findNexalObjectOrFail<NexalRealParameter>(dl, QStringLiteral("cc:current-set")),
              nullptr);
    // Names match whatever their letter case.
    EXPECT_EQ(melix::findNexalObjectOrFail<NexalRealParameter>(system.get(), QStringLiteral("LASER1:Dl:cC:Current-SET")),
              melix::findNexalObjectOrFail<NexalRealParameter>(dl, QStringLiteral("cc:current-set")));
    EXPECT_TRUE(log.records().empty());

    QObject notADeviceObject;
    struct Case
    {
        QObject *root;
        QString path;
    };
    // Covers roots that cannot be searched, doubled, trailing and leading separators, and names
    // one letter short or long, which must not match as prefixes of each other.
    const std::vector<Case> cases = {
        {nullptr, QStringLiteral("laser1:save")},
        {&notADeviceObject, QStringLiteral("laser1:save")},
        {system.get(), QStringLiteral("")},
        {system.get(), QStringLiteral("laser1::save")},
        {system.get(), QStringLiteral("laser1:save:")},
        {system.get(), QStringLiteral(":laser1:save")},
        {system.get(), QStringLiteral("laser1:sav")},
        {system.get(), QStringLiteral("laser1:savee")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Cleared in each round so that the count of one belongs to the current case. The record
        // has to quote the path exactly as it was passed in, stray separators included.
        log.clear();
        EXPECT_EQ(melix::findNexalObjectOrFail<NexalCommand>(c.root, c.path), nullptr);
        ASSERT_EQ(log.records().size(), 1u);
        expectCannotFind(log.records()[0], c.path, QStringLiteral("melix::NexalCommand"));
    }
}

TEST_F(PoolSystemTest, CheckNexalObject)
{
    const QString c = QStringLiteral("melix::SomeTab");
    // When the system itself is missing, this whole sentence stands where the component name would
    // be, so the record still tells which object was being checked and for whom.
    const QString sentence =
        QStringLiteral("ResourcePool checking NexalObject(laser1:save) for component(melix::SomeTab)");

    // Without system: the system check reports with the sentence as component.
    EXPECT_FALSE(pool->checkNexalObject<NexalCommand>(QStringLiteral("laser1:save"), c, false));
    EXPECT_TRUE(log.records().empty());
    EXPECT_FALSE(pool->checkNexalObject<NexalCommand>(QStringLiteral("laser1:save"), c, true));
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].text(), QStringLiteral("Resource not available"));
    EXPECT_EQ(log.records()[0].details(),
              QStringLiteral("Resource: NexalSystem(0), Component: '%1'").arg(sentence));

    pool->setSystem(system.get(), 0);
    log.clear();
    EXPECT_TRUE(pool->checkNexalObject<NexalCommand>(QStringLiteral("laser1:save"), c, true));
    // The parameter base class is enough for uptime, while asking for the bool class below fails:
    // the check follows the same type rule as the lookup.
    EXPECT_TRUE(pool->checkNexalObject<NexalParameter>(QStringLiteral("uptime"), c, true));
    EXPECT_TRUE(log.records().empty());

    EXPECT_FALSE(pool->checkNexalObject<NexalBoolParameter>(QStringLiteral("uptime"), c, false));
    EXPECT_TRUE(log.records().empty());
    EXPECT_FALSE(pool->checkNexalObject<NexalBoolParameter>(QStringLiteral("uptime"), c, true));
    ASSERT_EQ(log.records().size(), 1u);
    const LogMessage &record = log.records()[0];
    // As with checkSystem, a failed check is an Error and not the FatalError of the OrFail
    // lookups. The details name the object, system index, expected type and component.
    EXPECT_EQ(record.level(), LogMessage::Error);
    EXPECT_TRUE(record.isInternal());
    EXPECT_EQ(record.text(), QStringLiteral("NexalObject not found (or cast failed)"));
    EXPECT_EQ(record.details(),
              QStringLiteral("Object-Name: 'uptime', NexalSystemIndex: '0', Expected-Type: "
                             "'melix::NexalBoolParameter', Component: 'melix::SomeTab'"));
}

} // namespace
