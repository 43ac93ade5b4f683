/*
 * Checks how a GuiComponentFactory orders component ids, creates components once, and deletes the
 * ones it owns. The tests drive a RecordingFactory whose known and creatable ids they set, then
 * read the journal that its components write to when they are deleted. The journal and the pool
 * are declared before the factory, so they outlive the objects that use them. A last test pins the
 * id range of the default factory.
 */
#include "guitestsupport.h"

#include <MelixGui/defaultguicomponentfactory.h>
#include <MelixGui/guicomponent.h>
#include <MelixGui/guicomponentfactory.h>
#include <MelixMain/resourcepool.h>

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

using melixguitest::Journal;
using melixguitest::RecordingComponent;
using melixguitest::RecordingFactory;

// Both ends are included: range(0, 5) gives six ids, and a last below first gives an empty list.
QList<int> range(int first, int last)
{
    QList<int> ids;
    for (int id = first; id <= last; ++id)
        ids << id;
    return ids;
}

// Takes the list by value, so the expected list of the caller keeps its order.
QList<int> reversed(QList<int> ids)
{
    std::reverse(ids.begin(), ids.end());
    return ids;
}

struct SequenceCase
{
    const char *name;
    QList<int> known;
    // Pairs of id and position, applied in order through addToSequence.
    QList<std::pair<int, int>> insertions;
    QList<int> expected; // for every job but "close"
};

TEST(GuiComponentFactory, ComponentSequenceTable)
{
    // In the sixth row {9, 1} turns 0 1 2 3 into 0 9 1 2 3, and {10, 3} then counts in that longer
    // list, giving 0 9 1 10 2 3. A position of -1 or one beyond the end appends.
    const std::vector<SequenceCase> cases = {
        {"no insertions", range(0, 5), {}, range(0, 5)},
        {"past the end, then appended", range(0, 5), {{7, 7}, {8, -1}}, {0, 1, 2, 3, 4, 5, 7, 8}},
        {"at the end appends", range(0, 5), {{9, 6}}, {0, 1, 2, 3, 4, 5, 9}},
        {"at the front", range(0, 5), {{9, 0}}, {9, 0, 1, 2, 3, 4, 5}},
        {"each insertion sees the list the earlier left", range(0, 5), {{9, 2}, {10, 2}},
         {0, 1, 10, 9, 2, 3, 4, 5}},
        {"position counts after earlier insertions", range(0, 3), {{9, 1}, {10, 3}},
         {0, 9, 1, 10, 2, 3}},
        {"no known ids", {}, {{3, 5}, {4, 0}}, {4, 3}},
        {"an id known already is placed again", range(0, 2), {{1, -1}}, {0, 1, 2, 1}},
    };
    for (const SequenceCase &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFactory factory(c.known, {}, nullptr, nullptr, nullptr);
        for (const auto &insertion : c.insertions)
            factory.addToSequence(insertion.first, insertion.second);
        EXPECT_EQ(factory.componentSequence(""), c.expected);
        EXPECT_EQ(factory.componentSequence(melix::jobSetup), c.expected);
        EXPECT_EQ(factory.componentSequence("process"), c.expected);
        EXPECT_EQ(factory.componentSequence("unknown-job"), c.expected);
        EXPECT_EQ(factory.componentSequence(melix::jobClose), reversed(c.expected));
        // The copy has its own address, so this holds only if the job name is compared by its
        // characters and not by its pointer.
        QByteArray closeCopy("close");
        EXPECT_EQ(factory.componentSequence(closeCopy.constData()), reversed(c.expected));
    }
}

TEST(GuiComponentFactory, BaseFactoryKnowsNothing)
{
    melix::GuiComponentFactory factory(nullptr, nullptr);
    EXPECT_TRUE(factory.knownComponentIds().isEmpty());
    EXPECT_EQ(factory.createComponent(0), nullptr);
    // True although there was nothing to create: the result tells a first call from a repeated
    // one, not whether components exist.
    EXPECT_TRUE(factory.createComponents());
    EXPECT_EQ(factory.component(0), nullptr);
}

TEST(GuiComponentFactory, CreatesOnceAndPrefersRegisteredComponents)
{
    Journal journal;
    auto pool = std::make_unique<melix::ResourcePool>(nullptr);
    RecordingFactory factory({0, 1, 2, 3}, {0, 1, 2}, &journal, pool.get(), nullptr);
    // Lives on the stack and has no parent, so a delete by the factory would be an error; "late"
    // below is on the heap with the factory as parent.
    RecordingComponent registered(QStringLiteral("registered"), &journal, pool.get(), nullptr);
    factory.registerComponent(1, &registered);
    factory.addToSequence(8, -1);
    auto *late = new RecordingComponent(QStringLiteral("late"), &journal, pool.get(), &factory);
    factory.registerComponent(8, late);

    EXPECT_EQ(factory.component(0), nullptr) << "nothing exists before createComponents";
    EXPECT_TRUE(factory.createComponents());
    // The sequence is 0, 1, 2, 3, 8. Id 3 is counted although it yields null, because the counter
    // rises before the creatable list is looked at.
    EXPECT_EQ(factory.createCalls, 3) << "ids 0, 2 and 3; not the registered 1 and 8";

    auto *c0 = qobject_cast<RecordingComponent *>(factory.component(0));
    ASSERT_NE(c0, nullptr);
    EXPECT_EQ(c0->name, QStringLiteral("c0"));
    EXPECT_EQ(c0->parent(), &factory);
    EXPECT_EQ(c0->pool, pool.get());
    EXPECT_EQ(factory.component(1), &registered);
    EXPECT_EQ(factory.component(3), nullptr) << "createComponent gave null";
    EXPECT_EQ(factory.component(8), late);
    EXPECT_EQ(factory.component(4), nullptr) << "unknown id";

    EXPECT_FALSE(factory.createComponents());
    EXPECT_EQ(factory.createCalls, 3) << "a second call creates nothing";
    EXPECT_EQ(factory.component(0), c0);

    // A later registration does not change what was created.
    RecordingComponent other(QStringLiteral("other"), &journal, pool.get(), nullptr);
    factory.registerComponent(0, &other);
    EXPECT_EQ(factory.component(0), c0);

    // Drops earlier entries so that the comparison below sees only the deletions.
    journal.clear();
    factory.destroyComponents();
    // Backwards the sequence is 8, 3, 2, 1, 0; id 3 has no object and id 1 is not owned, which
    // leaves 8, 2 and 0.
    EXPECT_EQ(journal, QStringList({"late:deleted", "c2:deleted", "c0:deleted"}))
        << "reverse sequence order; the registered component without the factory as parent stays";
    EXPECT_EQ(factory.component(0), nullptr);
    EXPECT_EQ(factory.component(1), &registered);
    EXPECT_FALSE(factory.createComponents()) << "the created entries are not cleared";
}

TEST(GuiComponentFactory, ComponentReadsNullOnceItsObjectIsGone)
{
    RecordingFactory factory({0}, {0}, nullptr, nullptr, nullptr);
    ASSERT_TRUE(factory.createComponents());
    // Deletes the object behind the factory's back; the factory must notice this rather than
    // return a dangling pointer.
    delete factory.component(0);
    EXPECT_EQ(factory.component(0), nullptr);
    // Must cope with the entry whose object is already gone, without deleting it a second time.
    factory.destroyComponents();
}

TEST(GuiComponentFactory, DeletingTheFactoryDeletesWhatItStillOwns)
{
    Journal journal;
    auto factory = std::make_unique<RecordingFactory>(QList<int>{0, 1}, QList<int>{0, 1}, &journal,
                                                      nullptr, nullptr);
    ASSERT_TRUE(factory->createComponents());
    factory.reset();
    // Only presence is checked, as the journal also receives "factory:deleted" and the order among
    // the entries is left open here.
    EXPECT_TRUE(journal.contains(QStringLiteral("c0:deleted")));
    EXPECT_TRUE(journal.contains(QStringLiteral("c1:deleted")));
}

TEST(DefaultGuiComponentFactory, StandardIds)
{
    auto pool = std::make_unique<melix::ResourcePool>(nullptr);
    melix::DefaultGuiComponentFactory factory(pool.get(), nullptr);
    EXPECT_EQ(factory.knownComponentIds(), range(0, 17));
    // 5, 11 and 13 lie within the known range and still give null, so a known id does not promise
    // a component; 18, -1 and 65536 lie outside it.
    for (int id : {5, 11, 13, 18, -1, 65536})
        EXPECT_EQ(factory.createComponent(id), nullptr) << id;
}

} // namespace
