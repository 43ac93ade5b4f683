/*
 * Tests ResourcePool, a registry that hands out a main window, settings objects, systems and
 * values filed under integer ids, and reports failed lookups as log records. The PoolTest fixture
 * installs a fresh process-wide dispatcher with a RecordingHandler, so a test can call the pool
 * and then read the published records. Plain getters and checks with the report flag off are
 * expected to stay silent; failing checks with the flag on publish an internal Error, and failing
 * OrFail accessors an internal Fatal Error. Loops over several cases clear the recorded list
 * between steps.
 */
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
    // The order matters: the reset removes what an earlier test left behind, a dispatcher must
    // exist before instance() can be used, and the policy is in place before a pool can publish a
    // Fatal Error.
    void SetUp() override
    {
        melixtest::GlobalDispatcherGuard::reset();
        melix::LogMessageDispatcher::create();
        melix::LogMessageDispatcher::instance()->setFatalErrorPolicy(
            melix::LogMessageDispatcher::FatalErrorIgnore);
        handler = new melixtest::RecordingHandler();
        melix::LogMessageDispatcher::instance()->addHandler(handler);
    }
    // Runs after the test body has ended, so pools local to the body are destroyed while the
    // dispatcher still exists.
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
        // The exact line is left open so that edits to the pool's source do not break the tests; a
        // positive number is enough to show that one was recorded.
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

    // The second pool is still alive at this point; the third takes the role because instance() is
    // null when it is constructed.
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

    // The pool is not told about these deletions. Its slots must turn null by themselves, as a
    // QPointer does, or the getters below would return dangling pointers.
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
        // The inner block ends the pool's life while the widget lives on; the QPointer would turn
        // null if the pool's destructor deleted it.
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
    // Null is accepted as an ordinary value and empties the slot; replacing an occupied slot is
    // not reported either.
    pool.setMainWindow(nullptr);
    EXPECT_EQ(pool.mainWindow(), nullptr);
    EXPECT_TRUE(records().empty());
}

// One row for a slot that is empty. The condition and function strings repeat the spelling used
// inside ResourcePool, so renaming a member there means changing the row. The two callables let
// one loop drive differently named methods: check takes the report flag, orFail calls the
// asserting accessor and expects null.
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
    // The check callables capture component by reference, which holds because the table and the
    // component live in the same test body.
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
    // One pool serves the whole table, since neither the checks nor the failing accessors fill a
    // slot.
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
    // Index 3 was never set, so the lookup test fails first and the null pointer test after it;
    // the accessor carries on past the first failure instead of returning. The different line
    // numbers confirm two separate checks.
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
    // A replacement may change the type too: the int 1 gives way to a string, and later to an
    // object pointer.
    pool.setResource(QVariant(1), 5);
    pool.setResource(QVariant(QStringLiteral("two")), 5);
    EXPECT_EQ(pool.getResource(5).toString(), QStringLiteral("two"));

    QObject object;
    pool.addResource(&object, 5);
    EXPECT_EQ(pool.getResourceAsQObject(5), &object);

    // An invalid QVariant is stored like other values, so registration and validity are separate
    // questions. getResourceOrFail() asserts the first and not the second, which is why no record
    // follows.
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

TEST_F(PoolTest, GetResourceAsQObjectFollowsQtsObjectConversion)
{
    ResourcePool pool(nullptr);
    QLabel label;
    int plain = 7;
    pool.setResource(QVariant(12), 1);
    pool.setResource(QVariant::fromValue(&label), 2); // meta-type QLabel*
    pool.addResource(&label, 3);                      // meta-type QObject*
    pool.addPointerResource(&plain, 4);
    pool.addResource(nullptr, 5);

    // Ids 1, 4, 5 and 6 give null for four different reasons: an int, an untyped pointer, a stored
    // null and an id that was never registered. Ids 2 and 3 reach the same label although their
    // stored types differ, because Qt converts a pointer to a QObject subclass into QObject*.
    EXPECT_EQ(pool.getResourceAsQObject(1), nullptr);
    EXPECT_EQ(pool.getResourceAsQObject(2), &label);
    EXPECT_EQ(pool.getResourceAsQObject(3), &label);
    EXPECT_EQ(pool.getResourceAsQObject(4), nullptr) << "a plain pointer is no object";
    EXPECT_EQ(pool.getResourceAsQObject(5), nullptr);
    EXPECT_EQ(pool.getResourceAsQObject(6), nullptr);

    EXPECT_EQ(pool.getResource(3).userType(), int(QMetaType::QObjectStar));
    EXPECT_EQ(pool.getResource(4).userType(), int(QMetaType::VoidStar));
    EXPECT_EQ(pool.getResourceAs<void *>(4), static_cast<void *>(&plain));
    EXPECT_TRUE(records().empty());
}

TEST_F(PoolTest, GetResourceAsCopiesOrConvertsOrGivesADefault)
{
    ResourcePool pool(nullptr);
    QWidget window;
    QObject plainObject;
    QList<QPointer<QWidget>> windows{&window, nullptr};
    pool.setResource(QVariant(42), 1);
    pool.setResource(QVariant(QStringLiteral("17")), 2);
    pool.setResource(QVariant(QStringLiteral("seventeen")), 3);
    pool.setResource(QVariant::fromValue(windows), 4);
    pool.addResource(&window, 5);
    pool.addResource(&plainObject, 6);

    // The value is copied when the stored type matches; otherwise QVariant converts, so 42 reads
    // as "42" and "17" as 17. Text that is no number falls back to 0, which the caller cannot tell
    // from a stored 0.
    EXPECT_EQ(pool.getResourceAs<int>(1), 42);
    EXPECT_EQ(pool.getResourceAs<QString>(1), QStringLiteral("42"));
    EXPECT_EQ(pool.getResourceAs<int>(2), 17);
    EXPECT_EQ(pool.getResourceAs<int>(3), 0) << "a failed conversion gives a default value";
    EXPECT_EQ(pool.getResourceAs<int>(99), 0) << "an unregistered id gives a default value";
    EXPECT_EQ(pool.getResourceAs<QList<QPointer<QWidget>>>(4), windows);
    EXPECT_TRUE(pool.getResourceAs<QList<QPointer<QWidget>>>(1).isEmpty());
    EXPECT_EQ(pool.getResourceAs<QWidget *>(5), &window);
    EXPECT_EQ(pool.getResourceAs<QWidget *>(6), nullptr) << "an object of another class";
    EXPECT_TRUE(records().empty()) << "getResourceAs publishes nothing";
}

TEST_F(PoolTest, GetResourceAsQObjectCastOrFail)
{
    ResourcePool pool(nullptr);
    QPushButton button;
    QObject plainObject;
    pool.addResource(&button, 1);
    pool.addResource(&plainObject, 2);
    pool.setResource(QVariant(3), 3);

    EXPECT_EQ(pool.getResourceAsQObjectCastOrFail<QPushButton>(1), &button);
    EXPECT_EQ(pool.getResourceAsQObjectCastOrFail<QWidget>(1), &button);
    EXPECT_TRUE(records().empty());

    // Id 2 holds an object of the wrong class, 3 an int, and 4 was never registered. They end in
    // the same assertion on the cast result, so the record alone does not say which of them
    // happened.
    for (int id : {2, 3, 4}) {
        SCOPED_TRACE(id);
        handler->records.clear();
        EXPECT_EQ(pool.getResourceAsQObjectCastOrFail<QWidget>(id), nullptr);
        ASSERT_EQ(records().size(), 1u);
        const LogMessage &record = records()[0];
        EXPECT_EQ(record.level(), LogMessage::FatalError);
        EXPECT_TRUE(record.isInternal());
        EXPECT_EQ(record.text(), QStringLiteral("AssertCondition='casted_obj'"));
        // expectAssertRecord() is not used here because it demands resourcepool.cpp as the source
        // file; this accessor is a template, and its file is left unchecked.
        EXPECT_EQ(record.sourceFunction(),
                  QStringLiteral("melix::ResourcePool::getResourceAsQObjectCastOrFail"));
        EXPECT_TRUE(record.hasSource());
        EXPECT_GT(record.sourceLine(), 0);
    }
}

// One lookup for a QWidget. When expected is true, text is null and details stays empty; otherwise
// both hold the exact strings of the one record that a reporting check publishes.
struct CheckResourceAsCase
{
    const char *name;
    int id;
    bool expected;
    const char *text;    // null: no record
    QString details;
};

TEST_F(PoolTest, CheckResourceAsTable)
{
    ResourcePool pool(nullptr);
    QLabel label;
    QObject plainObject;
    pool.addResource(&label, 1);
    pool.addResource(&plainObject, 2);
    pool.setResource(QVariant(5), 3);
    pool.setResource(QVariant(), 4);

    const QString c = QStringLiteral("melix::Checker");
    // The details grow with what is known: a missing id gives the id and the component, a value
    // that is no object adds the expected type, and an object of the wrong class adds the received
    // type as well. An id registered with an invalid value counts as a wrong type, not as missing.
    const std::vector<CheckResourceAsCase> cases = {
        {"a widget subclass counts as QWidget", 1, true, nullptr, {}},
        {"unregistered id", 7, false, "Resource not available",
         QStringLiteral("Resource: ID 7, Component: 'melix::Checker'")},
        {"object of another class", 2, false, "Resource has wrong type",
         QStringLiteral("Resource: 2, Component: 'melix::Checker', Expected-Type: 'QWidget', "
                        "Received-Type: 'QObject'")},
        {"no object", 3, false, "Resource has wrong type",
         QStringLiteral("Resource: 3, Component: 'melix::Checker', Expected-Type: 'QWidget'")},
        {"registered but invalid", 4, false, "Resource has wrong type",
         QStringLiteral("Resource: 4, Component: 'melix::Checker', Expected-Type: 'QWidget'")},
    };
    for (const CheckResourceAsCase &tc : cases) {
        SCOPED_TRACE(tc.name);
        handler->records.clear();
        EXPECT_EQ(pool.checkResourceAs<QWidget>(tc.id, c, false), tc.expected);
        EXPECT_TRUE(records().empty()) << "report false publishes nothing";
        EXPECT_EQ(pool.checkResourceAs<QWidget>(tc.id, c, true), tc.expected);
        if (!tc.text) {
            EXPECT_TRUE(records().empty());
            continue;
        }
        ASSERT_EQ(records().size(), 1u);
        expectErrorRecord(records()[0], QLatin1String(tc.text), tc.details);
    }

    handler->records.clear();
    // The label is a QWidget but no QPushButton. Received-Type names the object's real class,
    // QLabel, although addResource() filed it as a QObject pointer.
    EXPECT_FALSE(pool.checkResourceAs<QPushButton>(1, c, true));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].details(),
              QStringLiteral("Resource: 1, Component: 'melix::Checker', Expected-Type: "
                             "'QPushButton', Received-Type: 'QLabel'"));
}

// Adds a product settings file in a temporary folder to the record collection of PoolTest. The
// settings are not handed to a pool here; a test does that itself when it needs them.
class ProductSettingsKeyTest : public PoolTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, otherwise records() would have no handler to read from.
        PoolTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("product.ini")),
                                               QSettings::IniFormat);
        settings->setValue(QStringLiteral("ProductName"), QStringLiteral("KYR pro"));
        settings->setValue(QStringLiteral("Gui/VersionMajor"), 2);
    }
    // Has to stay declared before settings: members are destroyed in reverse order, so QSettings
    // can write its pending values before the folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
};

TEST_F(ProductSettingsKeyTest, WithoutProductSettingsTheSentenceIsTheComponent)
{
    ResourcePool pool(nullptr);
    EXPECT_FALSE(pool.checkProductSettingsKey(QStringLiteral("ProductName"),
                                              QStringLiteral("melix::About"), false));
    EXPECT_TRUE(records().empty());

    // The key lookup stops at the missing settings. The one record comes from that earlier check,
    // and its component is a sentence naming both the key and the component that asked.
    EXPECT_FALSE(pool.checkProductSettingsKey(QStringLiteral("ProductName"),
                                              QStringLiteral("melix::About"), true));
    ASSERT_EQ(records().size(), 1u) << "the key record is not published";
    expectErrorRecord(records()[0], QStringLiteral("Resource not available"),
                      QStringLiteral("Resource: ProductSettings, Component: 'ResourcePool "
                                     "checking ProductSettings Key(ProductName) for "
                                     "component(melix::About)'"));
}

TEST_F(ProductSettingsKeyTest, PresentAndMissingKeys)
{
    ResourcePool pool(nullptr);
    // The pool borrows the settings, which the fixture keeps alive until after the pool is gone.
    pool.setProductSettings(settings.get());
    EXPECT_TRUE(pool.checkProductSettingsKey(QStringLiteral("ProductName"),
                                             QStringLiteral("melix::About"), true));
    // A key inside a section is looked up by its full path with the slash. "GuiVersionMinor" below
    // has neither a section nor an entry, so it counts as missing.
    EXPECT_TRUE(pool.checkProductSettingsKey(QStringLiteral("Gui/VersionMajor"),
                                             QStringLiteral("melix::About"), true));
    EXPECT_TRUE(records().empty());

    EXPECT_FALSE(pool.checkProductSettingsKey(QStringLiteral("GuiVersionMinor"),
                                              QStringLiteral("melix::About"), false));
    EXPECT_TRUE(records().empty());
    EXPECT_FALSE(pool.checkProductSettingsKey(QStringLiteral("GuiVersionMinor"),
                                              QStringLiteral("melix::About"), true));
    ASSERT_EQ(records().size(), 1u);
    expectErrorRecord(records()[0], QStringLiteral("Key not found in ProductSettings"),
                      QStringLiteral("Key-Name: GuiVersionMinor, Component: 'melix::About'"));
}

TEST_F(PoolTest, PointerCheckAndSlotRecords)
{
    int value = 0;
    EXPECT_TRUE(ResourcePool::checkResourcePointer(&value, QStringLiteral("melix::A"), true));
    EXPECT_FALSE(ResourcePool::checkResourcePointer(nullptr, QStringLiteral("melix::A"), false));
    EXPECT_TRUE(records().empty());
    EXPECT_FALSE(ResourcePool::checkResourcePointer(nullptr, QStringLiteral("melix::A"), true));
    ASSERT_EQ(records().size(), 1u);
    expectErrorRecord(records()[0], QStringLiteral("Resource pointer invalid"),
                      QStringLiteral("Component: 'melix::A'"));

    ResourcePool pool(nullptr);
    handler->records.clear();
    pool.logResourceOccupied(QStringLiteral("MainSettings"), QStringLiteral("melix::B"));
    // The component text contains a place marker of its own. It must come out unchanged and not be
    // filled with the resource name X.
    pool.logResourceNotAvailable(QStringLiteral("X"), QStringLiteral("%1 literal"));
    ASSERT_EQ(records().size(), 2u);
    expectErrorRecord(records()[0], QStringLiteral("Resource is already occupied"),
                      QStringLiteral("Resource: MainSettings, Component: 'melix::B'"));
    expectErrorRecord(records()[1], QStringLiteral("Resource not available"),
                      QStringLiteral("Resource: X, Component: '%1 literal'"));
}

} // namespace
