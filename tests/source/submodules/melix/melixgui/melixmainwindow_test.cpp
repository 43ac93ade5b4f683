/*
 * Drives a MelixMainWindow through Qt's event processing and checks, by a shared journal of
 * strings, in which order its resource pool, component factory and composer are built and torn
 * down. Constructing the window creates none of them; they appear once events are processed, and
 * closing the window deletes them before the call returns. The window's destructor leaves them
 * alone, so a test whose window was initialised has to close it or delete the three by hand, or
 * the fixture's last check of the global pool instance fails. Flags on the test window choose the
 * composer and must be set before events run.
 */
#include "guitestsupport.h"
#include "testpeer/deadline.h"

#include <MelixGui/defaultguicomposer.h>
#include <MelixGui/guicomponent.h>
#include <MelixGui/guicomponentfactory.h>
#include <MelixGui/guicomposer.h>
#include <MelixGui/melixmainwindow.h>
#include <MelixMain/resourcepool.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using melix::ResourcePool;
using melixguitest::Journal;
using melixguitest::LogCapture;
using melixguitest::RecordingComponent;
using melixguitest::RecordingFactory;

// Stands in for the parsed command-line options the application stores.
struct Options
{
    QString host = QStringLiteral("127.0.0.1");
};

// A product-like main window: registers its resources, builds a factory with a
// sequence insertion and a component made elsewhere, and a default composer
// that it also stores in the pool.
class TestMainWindow : public melix::MelixMainWindow
{
public:
    // The foreign component gets foreignOwner as its parent, so it belongs neither to this window
    // nor to the factory it is later registered with, and it is expected to survive a close.
    explicit TestMainWindow(Journal *journal, QObject *foreignOwner)
        : journal(journal)
        , menuButton(new QLabel(this))
        , foreign(new RecordingComponent(QStringLiteral("foreign"), journal, nullptr,
                                         foreignOwner))
    {
    }

    using melix::MelixMainWindow::composer;
    using melix::MelixMainWindow::factory;
    using melix::MelixMainWindow::pool;

    // Both flags are read in createGuiComposer, which runs from the event loop, so a test can
    // still set them after constructing the window. If both are set, nullComposer wins.
    bool nullComposer = false;
    bool plainComposer = false;
    Journal *journal;
    QLabel *menuButton;
    QPointer<RecordingComponent> foreign;
    Options options;

protected:
    void registerResources(ResourcePool *pool) override
    {
        journal->append(QStringLiteral("registerResources"));
        melix::MelixMainWindow::registerResources(pool);
        pool->addResource(menuButton, 1);
        // The pool gets a plain address without a type, so a reader has to cast it back to Options
        // itself, as the first test does.
        pool->addPointerResource(&options, 11);
        // A plain MelixMainWindow reports false for both modes, so the detached-dialogs value is
        // the one that shows these settings reached the pool.
        pool->setInternalMode(false);
        pool->setDetachedDialogs(true);
        // The lambda copies the journal pointer instead of capturing this, because the pool can
        // outlive the window, as DestructorDeletesNothing shows. QObject emits destroyed from its
        // own destructor, after the body of ~ResourcePool has run, so the entry records whether
        // the instance was already cleared by then.
        Journal *j = journal;
        QObject::connect(pool, &QObject::destroyed, [j] {
            j->append(QStringLiteral("pool:deleted instance=%1")
                          .arg(ResourcePool::instance() ? "set" : "null"));
        });
    }
    melix::GuiComponentFactory *createGuiComponentFactory(ResourcePool *pool,
                                                          QObject *parent) override
    {
        journal->append(QStringLiteral("createFactory"));
        // The sequence starts as 0, 1, 2, 3 and grows to five entries with 7. The factory makes
        // components for 0, 1 and 2, index 3 is served by the foreign one, and 7 has none, which
        // gives the job summaries their one null component.
        auto *created = new RecordingFactory({0, 1, 2, 3}, {0, 1, 2}, journal, pool, parent);
        created->addToSequence(7, 1);
        created->registerComponent(3, foreign);
        return created;
    }
    melix::GuiComposer *createGuiComposer(melix::GuiComponentFactory *factory,
                                          QObject *parent) override
    {
        journal->append(QStringLiteral("createComposer"));
        if (nullComposer)
            return nullptr;
        melix::GuiComposer *created = plainComposer
                                          ? new melix::GuiComposer(factory, parent)
                                          : new melix::DefaultGuiComposer(factory, parent);
        // There is no pool parameter here, so this is the window's own member; the base class must
        // have set it before it asks for a composer.
        pool->addResource(created, 10);
        Journal *j = journal;
        QObject::connect(created, &QObject::destroyed,
                         [j] { j->append(QStringLiteral("composer:deleted")); });
        return created;
    }
};

class MainWindowTest : public ::testing::Test
{
protected:
    // The window is a local of the test body and is already destroyed here, so an instance that is
    // still set means a pool was left behind.
    void TearDown() override
    {
        // Nothing of a test may outlive it.
        EXPECT_EQ(ResourcePool::instance(), nullptr);
    }

    // The predicate is evaluated between rounds of event processing. The pool is set before the
    // composer is made, but both happen within one round, so the callers can inspect the finished
    // state straight away.
    bool initialised(const TestMainWindow &window)
    {
        return QTest::qWaitFor([&] { return !window.pool.isNull(); }, testpeer::kDeadlineMs);
    }

    LogCapture log;
    Journal journal;
    // Declared after the journal and therefore destroyed before it, so the component it owns can
    // still write to the journal while it is being deleted.
    QObject foreignOwner;
};

TEST_F(MainWindowTest, InitialisesFromTheEventLoopAndRunsSetupThenProcess)
{
    TestMainWindow window(&journal, &foreignOwner);
    EXPECT_TRUE(window.pool.isNull()) << "constructing the window creates nothing";
    EXPECT_EQ(ResourcePool::instance(), nullptr);
    EXPECT_TRUE(journal.isEmpty());

    ASSERT_TRUE(initialised(window));
    ResourcePool *pool = window.pool;
    EXPECT_EQ(ResourcePool::instance(), pool);
    EXPECT_EQ(pool->parent(), nullptr);
    EXPECT_EQ(pool->mainWindow(), &window);
    EXPECT_EQ(pool->getResourceAsQObject(1), window.menuButton);
    EXPECT_EQ(pool->getResourceAs<void *>(11), static_cast<void *>(&window.options));
    EXPECT_EQ(static_cast<Options *>(pool->getResourceAs<void *>(11))->host,
              QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(pool->internalMode());
    EXPECT_TRUE(pool->detachedDialogs());
    EXPECT_EQ(pool->getResourceAsQObject(10), window.composer.data());
    EXPECT_EQ(window.factory->parent(), nullptr);
    EXPECT_EQ(window.composer->parent(), nullptr);

    // Setup finishes for the whole sequence before process starts, so a component may rely in
    // process on the others having been set up.
    EXPECT_EQ(journal, QStringList({"registerResources", "createFactory", "createComposer",
                                    "c0:setup", "c1:setup", "c2:setup", "foreign:setup",
                                    "c0:process", "c1:process", "c2:process",
                                    "foreign:process"}));
    // Five entries in the sequence less the one without a component, 7, leave four executed.
    const auto summaries = log.withText(QStringLiteral("GuiComposer job execution summery"));
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0].details(),
              QStringLiteral("Job:'setup' - Executed:'4' NotExecuted:'0' - "
                             "ComponentSequenceSize:'5' NullComponents:'1'"));
    EXPECT_EQ(summaries[1].details(),
              QStringLiteral("Job:'process' - Executed:'4' NotExecuted:'0' - "
                             "ComponentSequenceSize:'5' NullComponents:'1'"));

    // Needed for cleanup: without the close the pool would survive the window and TearDown would
    // fail.
    window.close();
}

TEST_F(MainWindowTest, ClosingRunsCloseThenTearsDownInOrder)
{
    TestMainWindow window(&journal, &foreignOwner);
    ASSERT_TRUE(initialised(window));
    QPointer<melix::GuiComponentFactory> factory = window.factory;
    journal.clear();
    log.clear();

    EXPECT_TRUE(window.close());
    // Close runs in the reverse of the setup order. The composer goes before the components and
    // the factory, and the pool goes last, so whatever is being deleted can still reach what it
    // was built on.
    EXPECT_EQ(journal, QStringList({"foreign:close", "c2:close", "c1:close", "c0:close",
                                    "composer:deleted", "c2:deleted", "c1:deleted",
                                    "c0:deleted", "factory:deleted",
                                    "pool:deleted instance=null"}));
    EXPECT_EQ(ResourcePool::instance(), nullptr);
    EXPECT_TRUE(window.pool.isNull());
    EXPECT_TRUE(window.factory.isNull());
    EXPECT_TRUE(window.composer.isNull());
    EXPECT_FALSE(window.foreign.isNull()) << "a component parented elsewhere stays";
    const auto summaries = log.withText(QStringLiteral("GuiComposer job execution summery"));
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].details(),
              QStringLiteral("Job:'close' - Executed:'4' NotExecuted:'0' - "
                             "ComponentSequenceSize:'5' NullComponents:'1'"));

    // A second close only reaches the base class.
    journal.clear();
    log.clear();
    // Sending an event of our own lets the test read its accept flag afterwards.
    QCloseEvent again;
    QCoreApplication::sendEvent(&window, &again);
    EXPECT_TRUE(again.isAccepted());
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_TRUE(log.records().empty());
}

TEST_F(MainWindowTest, CloseIsNeverVetoed)
{
    TestMainWindow window(&journal, &foreignOwner);
    ASSERT_TRUE(initialised(window));
    QCloseEvent event;
    // A QCloseEvent starts out accepted, so the flag is cleared first; otherwise the check would
    // pass even if the handler left the event untouched.
    event.ignore();
    QCoreApplication::sendEvent(&window, &event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_TRUE(window.pool.isNull());
}

TEST_F(MainWindowTest, WithoutComposerNoJobRuns)
{
    TestMainWindow window(&journal, &foreignOwner);
    window.nullComposer = true;
    ASSERT_TRUE(initialised(window));
    EXPECT_EQ(journal, QStringList({"registerResources", "createFactory", "createComposer"}));
    EXPECT_TRUE(log.withText(QStringLiteral("GuiComposer job execution summery")).empty());
    EXPECT_FALSE(window.factory.isNull());

    journal.clear();
    window.close();
    // No c0, c1 or c2 deletion appears, so without a job the factory had not made any components.
    EXPECT_EQ(journal, QStringList({"factory:deleted", "pool:deleted instance=null"}));
}

TEST_F(MainWindowTest, PlainComposerRunsNothing)
{
    TestMainWindow window(&journal, &foreignOwner);
    window.plainComposer = true;
    ASSERT_TRUE(initialised(window));
    EXPECT_EQ(journal, QStringList({"registerResources", "createFactory", "createComposer"}));
    journal.clear();
    window.close();
    EXPECT_EQ(journal, QStringList({"composer:deleted", "factory:deleted",
                                    "pool:deleted instance=null"}));
}

TEST_F(MainWindowTest, BaseWindowStoresItselfAndClosesCleanly)
{
    melix::MelixMainWindow window;
    // A plain window has no override to record anything, so the test waits for the global instance
    // instead.
    ASSERT_TRUE(QTest::qWaitFor([] { return ResourcePool::instance() != nullptr; }, testpeer::kDeadlineMs));
    QPointer<ResourcePool> pool = ResourcePool::instance();
    EXPECT_EQ(pool->mainWindow(), &window);
    EXPECT_FALSE(pool->internalMode());
    EXPECT_FALSE(pool->detachedDialogs());
    window.close();
    EXPECT_TRUE(pool.isNull());
    EXPECT_TRUE(log.withText(QStringLiteral("GuiComposer job execution summery")).empty());
}

TEST_F(MainWindowTest, WindowDeletedBeforeTheEventLoopRanCreatesNothing)
{
    auto window = std::make_unique<TestMainWindow>(&journal, &foreignOwner);
    window.reset();
    // The second round would deliver anything that the first one had posted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_EQ(ResourcePool::instance(), nullptr);
}

TEST_F(MainWindowTest, DestructorDeletesNothing)
{
    auto window = std::make_unique<TestMainWindow>(&journal, &foreignOwner);
    ASSERT_TRUE(initialised(*window));
    QPointer<ResourcePool> pool = window->pool;
    QPointer<melix::GuiComponentFactory> factory = window->factory;
    QPointer<melix::GuiComposer> composer = window->composer;
    journal.clear();
    window.reset();
    EXPECT_TRUE(journal.isEmpty());
    ASSERT_FALSE(pool.isNull());
    ASSERT_FALSE(factory.isNull());
    ASSERT_FALSE(composer.isNull());
    EXPECT_EQ(pool->mainWindow(), nullptr) << "the main-window slot is guarded";

    // Takes over the work of a close in the same order: composer, components, factory, pool. The
    // journal is still alive for the entries that the destroyed handlers write.
    delete composer.data();
    factory->destroyComponents();
    delete factory.data();
    delete pool.data();
}

} // namespace
