/*
 * Checks how a GUI component turns a job name into work: execute() picks the job by its text, runs
 * the matching check and, if that passes, the job itself. RecordingComponent writes each step and
 * each refusal to a Journal, so the tests can compare what ran and in which order, while
 * LogCapture shows what was reported. The last test covers the other thing a component relies on,
 * typed access to a resource pool that it does not own.
 */
#include "guitestsupport.h"

#include <MelixGui/defaultguicomponent.h>
#include <MelixGui/guicomponent.h>
#include <MelixMain/resourcepool.h>

#include <QByteArray>
#include <QPointer>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace {

using melixguitest::Journal;
using melixguitest::LogCapture;
using melixguitest::RecordingComponent;

// The byte arrays hold the same texts at other addresses, so a component that compared pointers
// instead of characters would fail here.
TEST(GuiComponent, JobNamesAreComparedByText)
{
    EXPECT_STREQ(melix::jobSetup, "setup");
    EXPECT_STREQ(melix::jobProcess, "process");
    EXPECT_STREQ(melix::jobClose, "close");

    Journal journal;
    RecordingComponent component(QStringLiteral("a"), &journal, nullptr, nullptr);
    // Copies of the texts, not the constants themselves.
    QByteArray setup("setup");
    QByteArray process("process");
    QByteArray close("close");
    EXPECT_TRUE(component.execute(setup.constData()));
    EXPECT_TRUE(component.execute(process.constData()));
    EXPECT_TRUE(component.execute(close.constData()));
    EXPECT_EQ(journal, QStringList({"a:setup", "a:process", "a:close"}));
}

// One row: the name passed to execute(), the result expected from it and the journal lines it must
// leave.
struct JobMappingCase
{
    const char *job;
    bool executed;
    QStringList journal;
};

TEST(GuiComponent, DefaultComponentMapsTheThreeJobsAndNothingElse)
{
    // Names must match exactly: a different case ("Setup") or a longer word ("closing") runs
    // nothing, and neither does an empty or null name.
    const std::vector<JobMappingCase> cases = {
        {"setup", true, {"a:setup"}},
        {"process", true, {"a:process"}},
        {"close", true, {"a:close"}},
        {"", false, {}},
        {"Setup", false, {}},
        {"closing", false, {}},
        {nullptr, false, {}},
    };
    for (const JobMappingCase &c : cases) {
        SCOPED_TRACE(c.job ? c.job : "(null)");
        Journal journal;
        RecordingComponent component(QStringLiteral("a"), &journal, nullptr, nullptr);
        // The check passes for unknown names too, so the false result expected below comes from
        // execute() finding no job, not from a refused check.
        EXPECT_TRUE(component.canExecute(c.job, true)) << "checks of other jobs pass";
        EXPECT_EQ(component.execute(c.job), c.executed);
        EXPECT_EQ(journal, c.journal);
    }
}

TEST(GuiComponent, FailingCheckPreventsTheJobAndReportsUnlessSilent)
{
    LogCapture log;
    Journal journal;
    RecordingComponent component(QStringLiteral("a"), &journal, nullptr, nullptr);
    // Only the check for "process" fails. Setup still runs, and the journal then shows the refusal
    // without an "a:process" entry.
    component.failingChecks << QStringLiteral("canProcess");

    EXPECT_TRUE(component.execute(melix::jobSetup));
    EXPECT_FALSE(component.execute(melix::jobProcess));
    EXPECT_EQ(journal, QStringList({"a:setup", "a:canProcess refused"}));
    ASSERT_EQ(log.withText(QStringLiteral("check failed")).size(), 1u);

    // Both records are emptied so that the next expectations see the silent run alone.
    log.clear();
    journal.clear();
    component.setSilent(true);
    EXPECT_FALSE(component.execute(melix::jobProcess));
    EXPECT_EQ(journal, QStringList({"a:canProcess refused"})) << "silent checks still run";
    EXPECT_TRUE(log.records().empty()) << "a silent component does not report";

    component.setSilent(false);
    EXPECT_FALSE(component.execute(melix::jobProcess));
    EXPECT_EQ(log.withText(QStringLiteral("check failed")).size(), 1u);
}

TEST(GuiComponent, ResourceAsReadsThePoolAndIsEmptyWithoutIt)
{
    auto pool = std::make_unique<melix::ResourcePool>(nullptr);
    // The value is stored as text: read as int it is converted to 42, while the unused id 4 gives
    // a default-constructed 0.
    pool->setResource(QVariant(QStringLiteral("42")), 3);
    RecordingComponent component(QStringLiteral("a"), nullptr, pool.get(), nullptr);
    EXPECT_EQ(component.resourceAs<int>(3), 42);
    EXPECT_EQ(component.resourceAs<QString>(3), QStringLiteral("42"));
    EXPECT_EQ(component.resourceAs<int>(4), 0);

    // The component outlives the pool here. Its pointer must turn null, so that lookups return
    // default values instead of reaching into a deleted object.
    pool.reset();
    EXPECT_EQ(component.pool, nullptr);
    EXPECT_EQ(component.resourceAs<int>(3), 0);
    EXPECT_TRUE(component.resourceAs<QString>(3).isNull());

    RecordingComponent withoutPool(QStringLiteral("b"), nullptr, nullptr, nullptr);
    EXPECT_EQ(withoutPool.resourceAs<int>(3), 0);
}

} // namespace
