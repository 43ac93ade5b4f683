/*
 * Runs named jobs through DefaultGuiComposer and its base GuiComposer over a factory's components,
 * and checks what comes out. Three things are compared: the count returned by executeJob, the
 * Debug record summing up the job, and the journal in which the recording components and factory
 * note their calls in order. Constructing the default composer is what makes the factory create
 * its components, so a test reaches for a component only after that. The log keeps growing, so
 * tests that run several jobs clear it before the next one.
 */
#include "guitestsupport.h"

#include <MelixGui/defaultguicomponentfactory.h>
#include <MelixGui/defaultguicomposer.h>
#include <MelixGui/guicomponent.h>
#include <MelixGui/guicomposer.h>
#include <MelixMain/resourcepool.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using melix::LogMessage;
using melixguitest::Journal;
using melixguitest::LogCapture;
using melixguitest::RecordingComponent;
using melixguitest::RecordingFactory;

// The key by which onlySummary finds the record, so it has to match the composer's message text.
const QString summaryText = QStringLiteral("GuiComposer job execution summery");

// Builds the expected details, which are compared as a whole string. For the close job below, 2
// executed, 1 not executed and 2 null add up to the sequence size of 5.
QString summary(const QString &job, int executed, int notExecuted, int size, int nulls)
{
    return QStringLiteral("Job:'%1' - Executed:'%2' NotExecuted:'%3' - "
                          "ComponentSequenceSize:'%4' NullComponents:'%5'")
        .arg(job)
        .arg(executed)
        .arg(notExecuted)
        .arg(size)
        .arg(nulls);
}

// The details of the single summary record published since the last clear.
QString onlySummary(const LogCapture &log)
{
    // Counts everything since the last clear, so a forgotten clear between two jobs yields two
    // records and fails here.
    const auto found = log.withText(summaryText);
    EXPECT_EQ(found.size(), 1u);
    // EXPECT_EQ does not stop the test, so without this return found[0] would read from an empty
    // container.
    if (found.empty())
        return QString();
    EXPECT_EQ(found[0].level(), LogMessage::Debug);
    EXPECT_FALSE(found[0].isInternal());
    EXPECT_FALSE(found[0].hasSource());
    return found[0].details();
}

TEST(DefaultGuiComposer, ConstructionCreatesTheComponents)
{
    Journal journal;
    RecordingFactory factory({0, 1}, {0, 1}, &journal, nullptr, nullptr);
    melix::DefaultGuiComposer composer(&factory, nullptr);
    EXPECT_EQ(factory.createCalls, 2);
    EXPECT_NE(factory.component(0), nullptr);
    factory.destroyComponents();

    melix::DefaultGuiComposer withoutFactory(nullptr, nullptr);
    // Starts capturing only after the composer exists, so the check covers executeJob and not the
    // construction.
    LogCapture log;
    EXPECT_EQ(withoutFactory.executeJob(melix::jobSetup), 0);
    EXPECT_TRUE(log.records().empty()) << "a composer without factory does nothing";
}

TEST(DefaultGuiComposer, RunsJobsInSequenceAndCounts)
{
    LogCapture log;
    Journal journal;
    RecordingFactory factory({0, 1, 2, 3}, {0, 1, 3}, &journal, nullptr, nullptr);
    factory.addToSequence(9, 1); // nothing behind 9
    melix::DefaultGuiComposer composer(&factory, nullptr);
    // Only possible after the composer is built, because its constructor creates component 1. The
    // check affects closing alone: setup and process still count 3.
    qobject_cast<RecordingComponent *>(factory.component(1))->failingChecks
        << QStringLiteral("canClose");

    EXPECT_EQ(composer.executeJob(melix::jobSetup), 3);
    EXPECT_EQ(onlySummary(log), summary(QStringLiteral("setup"), 3, 0, 5, 2));
    log.clear();
    EXPECT_EQ(composer.executeJob(melix::jobProcess), 3);
    EXPECT_EQ(onlySummary(log), summary(QStringLiteral("process"), 3, 0, 5, 2));
    log.clear();
    // Ids 0, 1 and 3 have components, while 2 and 9 are null. Component 1 refuses to close, which
    // leaves 2 executed and 1 not executed.
    EXPECT_EQ(composer.executeJob(melix::jobClose), 2);
    EXPECT_EQ(log.withText(QStringLiteral("check failed")).size(), 1u)
        << "the failing check reports and the composer goes on";
    EXPECT_EQ(onlySummary(log), summary(QStringLiteral("close"), 2, 1, 5, 2));

    // Setup and process run in sequence order, close in reverse. The refusal of c1 does not keep
    // c0 from closing.
    EXPECT_EQ(journal, QStringList({"c0:setup", "c1:setup", "c3:setup",       //
                                    "c0:process", "c1:process", "c3:process", //
                                    "c3:close", "c1:canClose refused", "c0:close"}));
    factory.destroyComponents();
}

// Components that exist but do not carry out the job count as not executed, not as null: 0
// executed, 2 not executed, 0 null.
TEST(DefaultGuiComposer, UnknownJobIsCarriedOutByNoneButSummarised)
{
    LogCapture log;
    Journal journal;
    RecordingFactory factory({0, 1}, {0, 1}, &journal, nullptr, nullptr);
    melix::DefaultGuiComposer composer(&factory, nullptr);
    EXPECT_EQ(composer.executeJob("calibrate"), 0);
    EXPECT_EQ(onlySummary(log), summary(QStringLiteral("calibrate"), 0, 2, 2, 0));
    EXPECT_TRUE(journal.isEmpty());
    log.clear();
    EXPECT_EQ(composer.executeJob(""), 0);
    EXPECT_EQ(onlySummary(log), summary(QString(), 0, 2, 2, 0));
    factory.destroyComponents();
}

// The application's way: a factory of the standard ids that registers its
// own components; ids 5, 11 and 13 have nothing behind them here.
class ApplicationLikeFactory : public melix::DefaultGuiComponentFactory
{
public:
    using melix::DefaultGuiComponentFactory::DefaultGuiComponentFactory;
    // These ids set the sequence size of 4. Only 20 gets a component registered, so 3 count as
    // null.
    QList<int> knownComponentIds() const override { return {5, 11, 13, 20}; }
};

TEST(DefaultGuiComposer, IdsWithoutComponentsOfTheDefaultFactoryCountAsNull)
{
    LogCapture log;
    Journal journal;
    // Declared first so that it is destroyed last, after the factory and the component that were
    // given its pointer.
    auto pool = std::make_unique<melix::ResourcePool>(nullptr);
    ApplicationLikeFactory factory(pool.get(), nullptr);
    RecordingComponent registered(QStringLiteral("app"), &journal, pool.get(), nullptr);
    factory.registerComponent(20, &registered);
    melix::DefaultGuiComposer composer(&factory, nullptr);
    EXPECT_EQ(composer.executeJob(melix::jobSetup), 1);
    EXPECT_EQ(onlySummary(log), summary(QStringLiteral("setup"), 1, 0, 4, 3));
    factory.destroyComponents();
}

TEST(DefaultGuiComposer, FactoryGoneDuringAJobCountsTheRestAsNull)
{
    LogCapture log;
    Journal journal;
    // On the heap because the first component deletes it in the middle of the setup job.
    auto *factory = new RecordingFactory({0, 1, 2}, {1, 2}, &journal, nullptr, nullptr);
    RecordingComponent first(QStringLiteral("first"), &journal, nullptr, nullptr);
    first.onSetup = [factory] { delete factory; };
    factory->registerComponent(0, &first);
    melix::DefaultGuiComposer composer(factory, nullptr);
    EXPECT_EQ(composer.executeJob(melix::jobSetup), 1);
    // The sequence keeps its size of 3 after the deletion: one component ran, and the two that
    // went with the factory count as null.
    EXPECT_EQ(onlySummary(log), summary(QStringLiteral("setup"), 1, 0, 3, 2));
    log.clear();
    // From here the composer behaves like one built without a factory, returning 0 and logging no
    // summary.
    EXPECT_EQ(composer.executeJob(melix::jobProcess), 0);
    EXPECT_TRUE(log.records().empty());
    // The registered component is not deleted along with the factory, unlike c1 and c2, which the
    // factory created.
    EXPECT_EQ(journal, QStringList({"first:setup", "factory:deleted", "c1:deleted", "c2:deleted"}));
}

TEST(GuiComposer, BaseRunsNothing)
{
    LogCapture log;
    Journal journal;
    RecordingFactory factory({0}, {0}, &journal, nullptr, nullptr);
    melix::GuiComposer composer(&factory, nullptr);
    EXPECT_EQ(factory.createCalls, 0) << "the base composer creates no components";
    EXPECT_EQ(composer.executeJob(melix::jobSetup), 0);
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_TRUE(log.records().empty());
}

} // namespace
