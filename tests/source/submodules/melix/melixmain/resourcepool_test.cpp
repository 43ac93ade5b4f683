#include "testsupport.h"

#include <MelixMain/resourcepool.h>

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using melix::LogMessage;
using melix::ResourcePool;

// Collects the records the pool publishes; Fatal Error records do not end the run.
class PoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        melixtest::GlobalDispatcherGuard::reset();
        melix::LogMessageDispatcher::create();
        melix::LogMessageDispatcher::instance()->setFatalErrorPolicy(
            melix::LogMessageDispatcher::FatalErrorIgnore);
        handler = new melixtest::RecordingHandler();
        melix::LogMessageDispatcher::instance()->addHandler(handler);
    }
    void TearDown() override { melixtest::GlobalDispatcherGuard::reset(); }

    const std::vector<LogMessage> &records() const { return handler->records; }

    // The record of a failing OrFail accessor.
    static void expectAssertRecord(const LogMessage &record, const QString &condition,
                                   const QString &function)
    {
        EXPECT_EQ(record.level(), LogMessage::FatalError);
        EXPECT_TRUE(record.isInternal());
        EXPECT_EQ(record.text(), QStringLiteral("AssertCondition='%1'").arg(condition));
        EXPECT_TRUE(record.hasSource());
        EXPECT_EQ(record.sourceFunction(), function);
        EXPECT_TRUE(record.sourceFile().endsWith(QStringLiteral("resourcepool.cpp")))
            << record.sourceFile().toStdString();
        EXPECT_GT(record.sourceLine(), 0);
        EXPECT_TRUE(record.details().isNull());
    }

    // An internal Error record with the given text and details, without source.
    static void expectErrorRecord(const LogMessage &record, const QString &text,
                                  const QString &details)
    {
        EXPECT_EQ(record.level(), LogMessage::Error);
        EXPECT_TRUE(record.isInternal());
        EXPECT_EQ(record.text(), text);
        EXPECT_EQ(record.details(), details);
        EXPECT_FALSE(record.hasSource());
    }

    melixtest::RecordingHandler *handler = nullptr;
};

// ---- instance ----

TEST_F(PoolTest, FirstLivePoolIsTheProcessWideOneUntilItIsDestroyed)
{
    EXPECT_EQ(ResourcePool::instance(), nullptr);
    auto first = std::make_unique<ResourcePool>(nullptr);
    EXPECT_EQ(ResourcePool::instance(), first.get());

    auto second = std::make_unique<ResourcePool>(nullptr);
    EXPECT_EQ(ResourcePool::instance(), first.get());

    first.reset();
    EXPECT_EQ(ResourcePool::instance(), nullptr) << "the second pool never replaces the first";

    auto third = std::make_unique<ResourcePool>(nullptr);
    EXPECT_EQ(ResourcePool::instance(), third.get()) << "a pool created while none lives";
    third.reset();
    second.reset();
    EXPECT_EQ(ResourcePool::instance(), nullptr);
}

TEST_F(PoolTest, NewPoolIsEmptyWithBothFlagsCleared)
{
    ResourcePool pool(nullptr);
    EXPECT_EQ(pool.mainWindow(), nullptr);
    EXPECT_EQ(pool.mainSettings(), nullptr);
    EXPECT_EQ(pool.productSettings(), nullptr);
    EXPECT_FALSE(pool.internalMode());
    EXPECT_FALSE(pool.detachedDialogs());
    EXPECT_FALSE(pool.hasResource(0));
    EXPECT_FALSE(pool.getResource(0).isValid());
    EXPECT_FALSE(pool.checkIntegrationHandler(QStringLiteral("c"), false));
    EXPECT_FALSE(pool.checkSystem(QStringLiteral("c"), false, 0));

    pool.setInternalMode(true);
    pool.setDetachedDialogs(true);
    EXPECT_TRUE(pool.internalMode());
    EXPECT_TRUE(pool.detachedDialogs());
    EXPECT_TRUE(records().empty());
}

// ---- guarded fixed-role slots ----

TEST_F(PoolTest, SlotsAreGuardedAndNeverOwned)
{
    ResourcePool pool(nullptr);
    auto window = std::make_unique<QWidget>();
    auto *mainSettings = new QSettings(QStringLiteral("melix-test"), QStringLiteral("pool"));
    auto *productSettings = new QSettings(QStringLiteral("melix-test"), QStringLiteral("product"));
    pool.setMainWindow(window.get());
    pool.setMainSettings(mainSettings);
    pool.setProductSettings(productSettings);
    EXPECT_EQ(pool.mainWindow(), window.get());
    EXPECT_EQ(pool.mainSettingsOrFail(), mainSettings);
    EXPECT_EQ(pool.productSettingsOrFail(), productSettings);
    EXPECT_TRUE(pool.checkMainWindow(QStringLiteral("c"), true));
    EXPECT_TRUE(pool.checkMainSettings(QStringLiteral("c"), true));
    EXPECT_TRUE(pool.checkProductSettings(QStringLiteral("c"), true));

    window.reset();
    delete mainSettings;
    delete productSettings;
    EXPECT_EQ(pool.mainWindow(), nullptr);
    EXPECT_EQ(pool.mainSettings(), nullptr);
    EXPECT_EQ(pool.productSettings(), nullptr);
    EXPECT_TRUE(records().empty());

    // Deleting the pool leaves what it points to alone.
    QPointer<QWidget> survivor = new QWidget();
    {
        ResourcePool shortLived(nullptr);
        shortLived.setMainWindow(survivor);
    }
    EXPECT_FALSE(survivor.isNull());
    delete survivor.data();
}

TEST_F(PoolTest, SettersReplaceWithoutCheckNullIncluded)
{
    ResourcePool pool(nullptr);
    QWidget first;
    QWidget second;
    pool.setMainWindow(&first);
    pool.setMainWindow(&second);
    EXPECT_EQ(pool.mainWindow(), &second);
    pool.setMainWindow(nullptr);
    EXPECT_EQ(pool.mainWindow(), nullptr);
    EXPECT_TRUE(records().empty());
}

struct EmptySlotCase
{
    const char *resourceName;
    const char *condition;
    const char *function;
    std::function<bool(const ResourcePool &, bool)> check;
    std::function<void(const ResourcePool &)> orFail;
};

TEST_F(PoolTest, EmptySlotsReportTheirResourceAndCondition)
{
    const QString component = QStringLiteral("melix::SomeComponent");
    const std::vector<EmptySlotCase> cases = {
        {"MainWindow", "!_mainwindow.isNull()", "melix::ResourcePool::mainWindowOrFail",
         [&](const ResourcePool &p, bool r) { return p.checkMainWindow(component, r); },
         [](const ResourcePool &p) { EXPECT_EQ(p.mainWindowOrFail(), nullptr); }},
        {"IntegrationHandler", "!_integration_handler.isNull()",
         "melix::ResourcePool::integrationHandlerOrFail",
         [&](const ResourcePool &p, bool r) { return p.checkIntegrationHandler(component, r); },
         [](const ResourcePool &p) { EXPECT_EQ(p.integrationHandlerOrFail<QObject>(), nullptr); }},
        {"MainSettings", "!_main_settings.isNull()", "melix::ResourcePool::mainSettingsOrFail",
         [&](const ResourcePool &p, bool r) { return p.checkMainSettings(component, r); },
         [](const ResourcePool &p) { EXPECT_EQ(p.mainSettingsOrFail(), nullptr); }},
        {"ProductSettings", "!_product_settings.isNull()",
         "melix::ResourcePool::productSettingsOrFail",
         [&](const ResourcePool &p, bool r) { return p.checkProductSettings(component, r); },
         [](const ResourcePool &p) { EXPECT_EQ(p.productSettingsOrFail(), nullptr); }},
    };
    ResourcePool pool(nullptr);
    for (const EmptySlotCase &c : cases) {
        SCOPED_TRACE(c.resourceName);
        handler->records.clear();
        EXPECT_FALSE(c.check(pool, false));
        EXPECT_TRUE(records().empty()) << "a silent check publishes nothing";

        EXPECT_FALSE(c.check(pool, true));
        ASSERT_EQ(records().size(), 1u);
        expectErrorRecord(records()[0], QStringLiteral("Resource not available"),
                          QStringLiteral("Resource: %1, Component: '%2'")
                              .arg(QLatin1String(c.resourceName), component));

        handler->records.clear();
        c.orFail(pool);
        ASSERT_EQ(records().size(), 1u);
        expectAssertRecord(records()[0], QLatin1String(c.condition), QLatin1String(c.function));
    }
}

// ---- systems: registered versus live ----

TEST_F(PoolTest, SystemOrFailOfAnIndexNeverSetPublishesBothRecords)
{
    ResourcePool pool(nullptr);
    EXPECT_EQ(pool.systemOrFail<QObject>(3), nullptr);
    ASSERT_EQ(records().size(), 2u);
    expectAssertRecord(records()[0], QStringLiteral("_systems.contains(index)"),
                       QStringLiteral("melix::ResourcePool::systemOrFail"));
    expectAssertRecord(records()[1], QStringLiteral("sys"),
                       QStringLiteral("melix::ResourcePool::systemOrFail"));
    EXPECT_NE(records()[0].sourceLine(), records()[1].sourceLine());
}

TEST_F(PoolTest, ResourceIdsStayRegisteredAndValuesAreReplaced)
{
    ResourcePool pool(nullptr);
    pool.setResource(QVariant(1), 5);
    pool.setResource(QVariant(QStringLiteral("two")), 5);
    EXPECT_EQ(pool.getResource(5).toString(), QStringLiteral("two"));

    QObject object;
    pool.addResource(&object, 5);
    EXPECT_EQ(pool.getResourceAsQObject(5), &object);

    pool.setResource(QVariant(), 5);
    EXPECT_TRUE(pool.hasResource(5)) << "ids are never removed";
    EXPECT_FALSE(pool.getResource(5).isValid());
    EXPECT_EQ(pool.getResourceAsQObject(5), nullptr);
    EXPECT_FALSE(pool.getResourceOrFail(5).isValid());
    EXPECT_TRUE(records().empty()) << "a registered id with an invalid value is no failure";
}

TEST_F(PoolTest, GetResourceOrFailOfAnUnregisteredId)
{
    ResourcePool pool(nullptr);
    EXPECT_FALSE(pool.getResourceOrFail(42).isValid());
    ASSERT_EQ(records().size(), 1u);
    expectAssertRecord(records()[0], QStringLiteral("hasResource(resource_id)"),
                       QStringLiteral("melix::ResourcePool::getResourceOrFail"));
    EXPECT_FALSE(pool.hasResource(42)) << "a failing accessor changes nothing";
}

} // namespace
