// The device object tree: building it from the SDK model, path lookup, child
// lists filtered by user level, restriction of complex nodes and routing of
// posted results. No connection is needed here.

#include "nexaltestsupport.h"

#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalcomplexparameternode.h>
#include <MelixNexal/nexalevent.h>
#include <MelixNexal/nexalimplhelper.h>
#include <MelixNexal/nexalnode.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixNexal/systemidentity.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nexal.h>

using namespace melix;
using nexaltest::LogCapture;

namespace {

// A system over an SDK system whose user level the test sets; everything else
// of the system interface answers as a disconnected system would.
class LevelSystem : public AbstractSystem
{
public:
    // Only wraps the SDK handle, without creating any child objects. The tests call
    // _buildObjectSubtree() afterwards to fill the tree.
    explicit LevelSystem(d_object *sdkSystem)
        : AbstractSystem(nullptr, sdkSystem, QStringLiteral("level-system"))
    {
    }
    bool connectAsync() override { return false; }
    bool connect() override { return false; }
    bool disconnectAsync() override { return false; }
    bool disconnect() override { return false; }
    bool isConnected() const override { return connectedFlag; }
    bool isConnecting() const override { return false; }
    QString connectionString() const override { return QStringLiteral("Disconnected"); }
    // Returns the field as it stands at the time of the call, so a test can change the level after
    // the tree is built and see restriction and filtered child lists follow at once.
    int userLevel() const override { return level; }
    QString userLevelName(int) const override { return QString(); }
    NexalRequestError changeUserLevel(int, const QString &) override { return {}; }

    // -1 stands for an unknown user level, the same value a NexalSystem without connection
    // reports.
    int level = -1;
    bool connectedFlag = false;
};

// An SDK system built from a description, deleted with the fixture.
struct SdkSystem
{
    // The result of the model build is kept in a field because a gtest ASSERT cannot be used in a
    // constructor. Each user therefore has to check that code is 0 before relying on the handle.
    explicit SdkSystem(const QByteArray &xml)
        : handle(d_system_new())
    {
        code = d_build_model_from_str(handle, xml.constData());
    }
    // The Qt objects built over this handle reset the user data of their SDK objects when they are
    // deleted, so they must be gone before this runs. Declaring the SdkSystem ahead of the tree in
    // the test body gives that order.
    ~SdkSystem() { d_system_delete(handle); }
    // A copy would hold the same handle and delete it a second time.
    SdkSystem(const SdkSystem &) = delete;
    SdkSystem &operator=(const SdkSystem &) = delete;

    d_object *handle;
    int code;
};

// Takes the full name from the SDK itself, which gives a reference value for
// NexalObject::fullName() that does not depend on the Qt tree.
QString sdkFullName(d_object *object)
{
    char buffer[512];
    d_object_name(object, buffer, sizeof buffer, nullptr);
    return QString::fromUtf8(buffer);
}

// Every SDK object below parent, parents before children, in SDK order.
void collectSdkObjects(d_object *parent, std::vector<d_object *> &out)
{
    // The parent itself is not added, which matches findChildren(): that leaves out the object it
    // is called on as well. Each child is stored before the recursion into it, and this gives the
    // parents-first order.
    for (d_object *child = d_first_child(parent); child; child = d_next_child(child)) {
        out.push_back(child);
        collectSdkObjects(child, out);
    }
}

QStringList names(const QList<NexalObject *> &objects)
{
    QStringList list;
    for (const NexalObject *object : objects)
        list << object->name();
    return list;
}

// Gives each test a fresh tree built from the shared device description, without a connection. The
// description is kept as a member so that a test can build the same tree again.
class ObjectTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xml = nexaltest::testDeviceXml();
        // A fatal failure here makes gtest skip the test body, so the tests need not check the
        // description or the build themselves.
        ASSERT_FALSE(xml.isEmpty());
        system = std::make_unique<NexalSystem>();
        ASSERT_TRUE(system->buildTreeFromXml(xml));
    }

    // The cast down to T is sound because the lookup is given T's meta object and answers null for
    // an object of another class. A failed lookup stays null through the cast, so callers check
    // the result before using it.
    template <typename T>
    T *find(const QString &path) const
    {
        return static_cast<T *>(system->findNexalObject(path, &T::staticMetaObject));
    }

    // Declared before the system, so it is constructed first and destroyed last and is in place
    // while the tree is built and torn down.
    LogCapture log;
    QByteArray xml;
    std::unique_ptr<NexalSystem> system;
};

} // namespace

TEST_F(ObjectTree, EverySdkObjectHasExactlyOneQtObjectWithItsFullName)
{
    std::vector<d_object *> sdkObjects;
    collectSdkObjects(system->sdkObject(), sdkObjects);
    // A lower bound on the size of the model. Without it the comparison below would also pass for
    // a description that yields no objects on either side.
    ASSERT_GT(sdkObjects.size(), 90u);

    const QList<NexalObject *> qtObjects = system->findChildren<NexalObject *>();
    // Has to be fatal, since the loop uses one index for both lists. Equal sizes together with the
    // pairwise checks also rule out a Qt object that belongs to no SDK object.
    ASSERT_EQ(static_cast<size_t>(qtObjects.size()), sdkObjects.size());

    // findChildren lists parents before children in child order, as the SDK walk does.
    for (size_t i = 0; i < sdkObjects.size(); ++i) {
        // The user data is an untyped pointer, so it must be cast back to NexalObject, the type
        // under which it was stored, and not directly to a derived class.
        auto *object = static_cast<NexalObject *>(d_object_user_data(sdkObjects[i]));
        ASSERT_NE(object, nullptr) << sdkFullName(sdkObjects[i]).toStdString();
        EXPECT_EQ(object, qtObjects.at(static_cast<int>(i)));
        EXPECT_EQ(object->sdkObject(), sdkObjects[i]);
        EXPECT_EQ(object->fullName(), sdkFullName(sdkObjects[i]));
        EXPECT_EQ(object->name(), NexalImplHelper::sdkObjectName(sdkObjects[i]));
    }
    // The system is converted to NexalObject before the comparison because the user data holds the
    // address of that base. Comparing the derived pointer as void could give another address if
    // the base does not lie at the start of the object.
    EXPECT_EQ(d_object_user_data(system->sdkObject()), static_cast<NexalObject *>(system.get()));
}

TEST_F(ObjectTree, TheClassFollowsTheSdkObjectAndParameterType)
{
    // Plain nodes and complex parameter nodes share kind 0, so the kind alone does not tell "cbc"
    // from "general"; the class and the type name do. Both atomic examples report kind 8.
    const struct {
        const char *path;
        const char *className;
        int kind;
        const char *typeName;
    } cases[] = {
        {"ul", "melix::NexalIntParameter", 4, "Integer Parameter"},
        {"emission", "melix::NexalBoolParameter", 3, "Bool Parameter"},
        {"laser1:dl:cc:current-set", "melix::NexalRealParameter", 5, "Real Parameter"},
        {"system-label", "melix::NexalStringParameter", 6, "String Parameter"},
        {"laser1:dl:lock:candidates", "melix::NexalBinaryParameter", 7, "Binary Parameter"},
        {"last-reading", "melix::NexalAtomicParameter", 8, "Atomic Parameter"},
        {"laser1:dl:tc:temp-range", "melix::NexalAtomicParameter", 8, "Atomic Parameter"},
        {"change-ul", "melix::NexalCommand", 2, "Command"},
        {"laser1:dl:motor:calibration:set", "melix::NexalCommand", 2, "Command"},
        {"laser1", "melix::NexalComplexParameterNode", 0, "Complex Parameter"},
        {"general", "melix::NexalComplexParameterNode", 0, "Complex Parameter"},
        {"cbc", "melix::NexalNode", 0, "Node"},
        {"cbc:board:scope:channel1", "melix::NexalComplexParameterNode", 0, "Complex Parameter"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        auto *object = find<NexalObject>(QString::fromLatin1(c.path));
        ASSERT_NE(object, nullptr);
        // className() gives a C string, so the characters have to be compared. A plain equality
        // check would compare the two pointers.
        EXPECT_STREQ(object->metaObject()->className(), c.className);
        EXPECT_EQ(object->objectKind(), c.kind);
        EXPECT_EQ(object->typeName(), QString::fromLatin1(c.typeName));
    }
    EXPECT_EQ(system->typeName(), QStringLiteral("System"));
    EXPECT_EQ(system->objectKind(), 1);
}

TEST_F(ObjectTree, ChildrenKeepTheSdkOrderAndTheSystemTakesTheModelsName)
{
    EXPECT_EQ(system->objectName(), QStringLiteral("kyr-pro-test"));
    // The system has an object name but an empty full name, so paths start with its children: the
    // parameter is "ul" and not "kyr-pro-test:ul".
    EXPECT_EQ(system->fullName(), QString());
    EXPECT_TRUE(system->isTreeBuilt());

    auto *cc = find<NexalObject>(QStringLiteral("laser1:dl:cc"));
    ASSERT_NE(cc, nullptr);
    // Passing false turns the user level filter off, so the parameters with a lower read level at
    // the end of the list appear too.
    EXPECT_EQ(names(cc->nexalChildren(false)),
              (QStringList{"enabled", "current-set", "current-act", "current-clip",
                           "voltage-clip", "feedforward-factor"}));
    EXPECT_EQ(cc->fullName(), QStringLiteral("laser1:dl:cc"));

    auto *ipAddr = find<NexalObject>(QStringLiteral("net-conf:ip-addr"));
    ASSERT_NE(ipAddr, nullptr);
    EXPECT_EQ(ipAddr->fullName(), QStringLiteral("net-conf:ip-addr"));
    auto *ul = find<NexalObject>(QStringLiteral("ul"));
    ASSERT_NE(ul, nullptr);
    EXPECT_EQ(ul->fullName(), QStringLiteral("ul"));
    EXPECT_EQ(ul->parentNexalObject(), system.get());
    EXPECT_EQ(ul->rootSystem(), system.get());
    EXPECT_EQ(ipAddr->rootSystem(), system.get());
    EXPECT_EQ(ipAddr->systemOrFail(), system.get());
    // systemOrFail() logs a message when the root is not a system. An empty log shows that the
    // successful call above stays silent.
    EXPECT_TRUE(log.records().empty());
}

TEST_F(ObjectTree, LookupIgnoresLetterCaseLevelByLevel)
{
    // The spellings below are compared with this pointer, so each of them must lead to the very
    // same object and not just to one of the same name.
    QObject *small = system->findNexalObject(QStringLiteral("net-conf:ip-addr"),
                                             &NexalObject::staticMetaObject);
    ASSERT_NE(small, nullptr);
    for (const char *spelling : {"NET-CONF:IP-ADDR", "Net-Conf:Ip-Addr", "net-CONF:ip-addr"}) {
        EXPECT_EQ(system->findNexalObject(QString::fromLatin1(spelling),
                                          &NexalObject::staticMetaObject),
                  small)
            << spelling;
    }
    // Lookup below an object: the object itself is not part of the path.
    auto *netConf = find<NexalObject>(QStringLiteral("net-conf"));
    ASSERT_NE(netConf, nullptr);
    EXPECT_EQ(netConf->findNexalObject(QStringLiteral("IP-ADDR"), &NexalObject::staticMetaObject),
              small);
    EXPECT_EQ(netConf->findNexalObject(QStringLiteral("net-conf:ip-addr"),
                                       &NexalObject::staticMetaObject),
              nullptr);
}

TEST_F(ObjectTree, LookupFailuresGiveNullWithoutMessage)
{
    const auto *meta = &NexalObject::staticMetaObject;
    // The right path with the wrong class.
    EXPECT_NE(system->findNexalObject(QStringLiteral("ul"), &NexalIntParameter::staticMetaObject),
              nullptr);
    // The class is part of the search: the object exists and was found as an integer parameter
    // just above, yet asking for a real parameter gives null instead of an object of the wrong
    // type.
    EXPECT_EQ(system->findNexalObject(QStringLiteral("ul"), &NexalRealParameter::staticMetaObject),
              nullptr);
    EXPECT_EQ(system->findNexalObject(QStringLiteral("ul"), &NexalCommand::staticMetaObject),
              nullptr);
    // An empty part between colons counts as a level of its own and is not skipped, so "ul:" looks
    // for a child with an empty name below "ul" and fails. The last two paths go on below a
    // parameter that has no children.
    for (const char *path : {"", ":", "ul:", ":ul", "net-conf::ip-addr", "no-such-object",
                             "net-conf:ip-addr:more", "laser1:dl:cc:current-set:x"}) {
        EXPECT_EQ(system->findNexalObject(QString::fromLatin1(path), meta), nullptr) << path;
    }
    // A leaf has no children to look in.
    auto *ul = find<NexalObject>(QStringLiteral("ul"));
    ASSERT_NE(ul, nullptr);
    EXPECT_EQ(ul->findNexalObject(QStringLiteral("x"), meta), nullptr);
    EXPECT_TRUE(log.records().empty());
}

TEST(ObjectLookup, TheFirstMatchOfALevelIsFinal)
{
    // Nodes can be built without parent and SDK object, which allows sibling names that differ
    // only in letter case. The children belong to root through the QObject parent and are deleted
    // with it.
    NexalNode root(nullptr, nullptr, QStringLiteral("root"));
    auto *first = new NexalNode(&root, nullptr, QStringLiteral("Dup"));
    auto *second = new NexalNode(&root, nullptr, QStringLiteral("dup"));
    // Placed below the second node, so that "dup:x" could succeed only if the lookup went back and
    // tried the later sibling.
    auto *below = new NexalNode(second, nullptr, QStringLiteral("x"));
    const auto *meta = &NexalObject::staticMetaObject;

    EXPECT_EQ(root.findNexalObject(QStringLiteral("DUP"), meta), first);
    // The later sibling of the same name would match, but the first one is taken.
    EXPECT_EQ(root.findNexalObject(QStringLiteral("dup:x"), meta), nullptr);
    EXPECT_EQ(second->findNexalObject(QStringLiteral("X"), meta), below);

    // Only a child with an empty name answers an empty path; any QObject child counts.
    EXPECT_EQ(root.findNexalObject(QString(), meta), nullptr);
    // Created only after the empty path has been checked without it. It is a plain QObject, so it
    // is found when any QObject is asked for and still left out when a NexalObject is required.
    auto *unnamed = new QObject(&root);
    EXPECT_EQ(root.findNexalObject(QString(), &QObject::staticMetaObject), unnamed);
    EXPECT_EQ(root.findNexalObject(QString(), meta), nullptr);
}

TEST_F(ObjectTree, ChildListsFollowTheUserLevelOfTheSystem)
{
    // Without connection the user level is unknown, which reads like 4.
    EXPECT_EQ(system->userLevel(), -1);

    auto *cc = find<NexalObject>(QStringLiteral("laser1:dl:cc"));
    ASSERT_NE(cc, nullptr);
    // Four of the six parameters have read level 3, voltage-clip has 1 and feedforward-factor has
    // 0. The last two are the ones the filter removes here.
    EXPECT_EQ(cc->childCount(false), 6);
    EXPECT_EQ(names(cc->nexalChildren(true)),
              (QStringList{"enabled", "current-set", "current-act", "current-clip"}));
    EXPECT_EQ(cc->childCount(true), 4);
    // Row numbers refer to the list selected by the flag. Filtered, row 3 is the last one and row
    // 4 gives null; unfiltered, row 4 is voltage-clip. A row taken with one flag must not be used
    // with the other.
    EXPECT_EQ(cc->childAt(3, true)->name(), QStringLiteral("current-clip"));
    EXPECT_EQ(cc->childAt(4, true), nullptr);
    EXPECT_EQ(cc->childAt(4, false)->name(), QStringLiteral("voltage-clip"));
    EXPECT_EQ(cc->childAt(-1, false), nullptr);
    EXPECT_EQ(cc->childAt(6, false), nullptr);

    auto *voltageClip = find<NexalObject>(QStringLiteral("laser1:dl:cc:voltage-clip"));
    auto *feedforward = find<NexalObject>(QStringLiteral("laser1:dl:cc:feedforward-factor"));
    auto *currentClip = find<NexalObject>(QStringLiteral("laser1:dl:cc:current-clip"));
    ASSERT_TRUE(voltageClip && feedforward && currentClip);
    EXPECT_EQ(currentClip->rowInParent(true), 3);
    EXPECT_EQ(voltageClip->rowInParent(false), 4);
    // Left out by the filter: the number of listed siblings.
    EXPECT_EQ(voltageClip->rowInParent(true), 4);
    // Both hidden parameters report row 4, which equals childCount(true) and is therefore past the
    // end. Such a result must not be taken for the position of a listed child.
    EXPECT_EQ(feedforward->rowInParent(true), 4);
    // The system has no parent and so no row, which -1 expresses.
    EXPECT_EQ(system->rowInParent(false), -1);

    // A child that is no device object is never listed or counted.
    new QObject(cc);
    EXPECT_EQ(cc->childCount(false), 6);
    EXPECT_EQ(cc->childCount(true), 4);
    EXPECT_EQ(cc->childAt(6, false), nullptr);
    EXPECT_EQ(voltageClip->rowInParent(true), 4);

    // Parameters readable by level 3 are inaccessible for nobody at level -1 (as 4);
    // read level 1 is.
    EXPECT_FALSE(currentClip->isInaccessible());
    EXPECT_TRUE(voltageClip->isInaccessible());
}

TEST(ObjectRestriction, LevelsOfParametersCommandsAndComplexNodes)
{
    LogCapture log;
    SdkSystem sdk(nexaltest::testDeviceXml());
    ASSERT_EQ(sdk.code, 0);
    // Must come after the SdkSystem: locals are destroyed in reverse order, so the Qt objects can
    // still reset their SDK user data before the SDK system is deleted.
    LevelSystem system(sdk.handle);
    system._buildObjectSubtree();

    // Uses EXPECT because a gtest ASSERT returns without a value and the lambda has to return a
    // pointer. The loop below makes the fatal check.
    auto find = [&](const char *path) {
        auto *object = static_cast<NexalObject *>(
            system.findNexalObject(QString::fromLatin1(path), &NexalObject::staticMetaObject));
        EXPECT_NE(object, nullptr) << path;
        return object;
    };
    // A smaller number means more rights. voltage-clip with read level 1 is restricted for users 3
    // and 2 and open for 1 and 0. Read level 3 is open even to user 4, while a command is
    // stricter: change-ul with execution level 3 is restricted for user 4. User level -1 gives the
    // same answers as 4 in these cases.
    const struct {
        const char *path;
        int userLevel;
        bool restricted;
    } cases[] = {
        // complex node read level 3 ("general" is read-only, readable at 3)
        {"general", 4, false},
        {"general", -1, false},
        {"general", 3, false},
        {"general", 0, false},
        {"laser1:dl:tc", 3, false},
        // parameters: read level 3, 1 and 0
        {"laser1:dl:cc:current-clip", 4, false},
        {"laser1:dl:cc:current-clip", 3, false},
        {"laser1:dl:cc:voltage-clip", 3, true},
        {"laser1:dl:cc:voltage-clip", 2, true},
        {"laser1:dl:cc:voltage-clip", 1, false},
        {"laser1:dl:cc:voltage-clip", 0, false},
        {"laser1:dl:cc:feedforward-factor", 1, true},
        {"laser1:dl:cc:feedforward-factor", 0, false},
        {"laser1:dl:cc:feedforward-factor", -1, true},
        // commands: execution level 3 and 2
        {"change-ul", 3, false},
        {"change-ul", 4, true},
        {"change-ul", -1, true},
        {"laser1:dl:motor:calibration:set", 2, false},
        {"laser1:dl:motor:calibration:set", 3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.userLevel));
        NexalObject *object = find(c.path);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->isRestricted(c.userLevel), c.restricted);
        // isInaccessible() takes no level and asks the system at the root instead, so the level
        // has to be set first. Both ways must then give the same answer for the same user level.
        system.level = c.userLevel;
        EXPECT_EQ(object->isInaccessible(), c.restricted);
    }
    EXPECT_TRUE(log.records().empty());
}

TEST(ObjectRestriction, ComplexNodeOfReadLevelTwoIsHiddenFromUserLevelThree)
{
    // The type "pair" lets both parameters become complex nodes. "maint" gets read level 2 from
    // its attribute, while "open" has no attribute and stays readable for everyone. The word
    // "nobody" gives the command no valid execution level.
    const QByteArray xml =
        "<system name=\"s\">"
        "<xtypedef name=\"pair\"><param name=\"a\" type=\"integer\"/></xtypedef>"
        "<module>"
        "<param name=\"open\" type=\"pair\"/>"
        "<param name=\"maint\" type=\"pair\" readlevel=\"maintenance\"/>"
        "<cmd name=\"never\" execlevel=\"nobody\"><ret type=\"void\"/></cmd>"
        "</module></system>";
    SdkSystem sdk(xml);
    ASSERT_EQ(sdk.code, 0);
    LevelSystem system(sdk.handle);
    system._buildObjectSubtree();

    auto *open = qobject_cast<NexalComplexParameterNode *>(
        system.findNexalObject(QStringLiteral("open"), &NexalObject::staticMetaObject));
    auto *maint = qobject_cast<NexalComplexParameterNode *>(
        system.findNexalObject(QStringLiteral("maint"), &NexalObject::staticMetaObject));
    auto *never = qobject_cast<NexalCommand *>(
        system.findNexalObject(QStringLiteral("never"), &NexalObject::staticMetaObject));
    ASSERT_TRUE(open && maint && never);
    // Read level 2 admits user 2 and shuts out users 3 and 4. Unlike the nodes of read level 3 in
    // the test above, this one does depend on the user level.
    EXPECT_FALSE(maint->isRestricted(2));
    EXPECT_TRUE(maint->isRestricted(3));
    EXPECT_TRUE(maint->isRestricted(4));
    EXPECT_FALSE(open->isRestricted(4));
    EXPECT_FALSE(open->isRestricted(-1));
    // A command that declares no valid execution level is restricted even at level 0.
    EXPECT_EQ(never->execLevel(), -1);
    EXPECT_TRUE(never->isRestricted(0));

    // The filtered list is worked out from the current level on each call, with no rebuild of the
    // tree. At level 3 "maint" is left out, at level 2 it comes back at its old place, and the
    // command stays out at both.
    system.level = 3;
    EXPECT_EQ(names(system.nexalChildren(true)), QStringList{"open"});
    system.level = 2;
    EXPECT_EQ(names(system.nexalChildren(true)), (QStringList{"open", "maint"}));
    EXPECT_EQ(names(system.nexalChildren(false)), (QStringList{"open", "maint", "never"}));
}

TEST(ObjectTreeWithoutSystem, IsNeverInaccessibleAndFiltersAtLevelThree)
{
    LogCapture log;
    SdkSystem sdk(nexaltest::testDeviceXml());
    ASSERT_EQ(sdk.code, 0);
    d_object *cc = d_find_object(sdk.handle, "laser1:dl:cc");
    ASSERT_NE(cc, nullptr);
    // A plain node over an SDK object from the middle of the model serves as root, so the walk up
    // through the parents finds no system.
    NexalNode top(nullptr, cc, QStringLiteral("cc"));
    top._buildObjectSubtree();

    EXPECT_EQ(top.childCount(false), 6);
    // Level 3 without system: read levels 1 and 0 are left out.
    EXPECT_EQ(names(top.nexalChildren(true)),
              (QStringList{"enabled", "current-set", "current-act", "current-clip"}));
    // The unfiltered list is walked on purpose: voltage-clip and feedforward-factor are missing
    // from the filtered list above, yet they do not count as inaccessible. Without a system the
    // two questions can have different answers.
    for (NexalObject *child : top.nexalChildren(false))
        EXPECT_FALSE(child->isInaccessible()) << child->name().toStdString();

    NexalObject *child = top.childAt(0, false);
    ASSERT_NE(child, nullptr);
    // The full name follows the Qt parents and not the SDK tree. It starts at the root node,
    // giving "cc:enabled", although the SDK object lies below "laser1:dl:cc".
    EXPECT_EQ(child->fullName(), QStringLiteral("cc:enabled"));
    EXPECT_EQ(child->rootSystem(), nullptr);
    // Shows that rootSystem() reports a missing system by null alone. Checked before
    // systemOrFail(), which also returns null but logs a message.
    EXPECT_TRUE(log.records().empty());
    EXPECT_EQ(child->systemOrFail(), nullptr);
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level(), melix::LogMessage::FatalError);
    EXPECT_EQ(log.records()[0].text(),
              QStringLiteral("Invalid NexalObject tree, root node is not a NexalSystem"));
}

TEST(ObjectTreeBuild, AParameterOfAnUnusableTypeIsReportedAndLeftOut)
{
    LogCapture log;
    const QByteArray xml = "<system name=\"s\"><module>"
                           "<param name=\"before\" type=\"integer\"/>"
                           "<param name=\"nothing\" type=\"void\"/>"
                           "<param name=\"after\" type=\"string\"/>"
                           "</module></system>";
    NexalSystem system;
    // The build succeeds even though one parameter cannot be represented. A true result therefore
    // does not mean that each SDK object has a Qt object.
    ASSERT_TRUE(system.buildTreeFromXml(xml));

    // The siblings on both sides remain in their order, so the unusable parameter neither ends the
    // build nor leaves a gap in the list.
    EXPECT_EQ(names(system.nexalChildren(false)), (QStringList{"before", "after"}));
    const auto records = log.handler->withText(QStringLiteral("Bad Paramtype 0"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level(), melix::LogMessage::FatalError);
    EXPECT_TRUE(records[0].isInternal());
    EXPECT_TRUE(records[0].hasSource());
    d_object *nothing = d_find_object(system.sdkObject(), "nothing");
    ASSERT_NE(nothing, nullptr);
    // The SDK still knows the parameter, but its user data is null. Code that goes from an SDK
    // object to its Qt object has to allow for that.
    EXPECT_EQ(d_object_user_data(nothing), nullptr);
}

TEST_F(ObjectTree, DeletingAnObjectClearsItsSdkUserData)
{
    auto *ipAddr = find<NexalObject>(QStringLiteral("net-conf:ip-addr"));
    ASSERT_NE(ipAddr, nullptr);
    // The handle is fetched before the deletion because ipAddr dangles afterwards. The SDK object
    // itself belongs to the SDK system and can still be queried.
    d_object *handle = ipAddr->sdkObject();
    ASSERT_EQ(d_object_user_data(handle), static_cast<NexalObject *>(ipAddr));
    // Deleting the node also deletes its children through QObject ownership, so the user data must
    // be cleared for the child as well as for the node itself.
    delete find<NexalObject>(QStringLiteral("net-conf"));
    EXPECT_EQ(d_object_user_data(handle), nullptr);
    EXPECT_EQ(d_object_user_data(d_find_object(system->sdkObject(), "net-conf")), nullptr);
}

TEST_F(ObjectTree, ARebuildReplacesEveryObject)
{
    // A QPointer turns null when its object is destroyed. Comparing old and new addresses would
    // prove nothing, since the new object may be allocated at the same place.
    QPointer<NexalObject> old = find<NexalObject>(QStringLiteral("ul"));
    const int before = system->findChildren<NexalObject *>().size();
    // Created after SetUp(), so the signals of the first build are not counted.
    QSignalSpy tree(system.get(), &AbstractSystem::treeChangeProcess);

    ASSERT_TRUE(system->buildTreeFromXml(xml));
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(system->findChildren<NexalObject *>().size(), before);
    // One build sends exactly two signals, true when the change begins and false when it is over.
    ASSERT_EQ(tree.size(), 2);
    EXPECT_EQ(tree.at(0).at(0).toBool(), true);
    EXPECT_EQ(tree.at(1).at(0).toBool(), false);
    auto *ul = find<NexalObject>(QStringLiteral("ul"));
    ASSERT_NE(ul, nullptr);
    EXPECT_EQ(d_object_user_data(ul->sdkObject()), static_cast<NexalObject *>(ul));
}

TEST_F(ObjectTree, AFailedBuildLeavesAnEmptyTree)
{
    QSignalSpy tree(system.get(), &AbstractSystem::treeChangeProcess);
    // The previous tree is gone although the new description was useless, so pointers into the old
    // tree are invalid after a failed build too. Both signals still arrive, and a listener that
    // paused on true is released by false.
    EXPECT_FALSE(system->buildTreeFromXml("<nothing-of-use/>"));

    EXPECT_EQ(system->childCount(false), 0);
    // As a consequence, isTreeBuilt() does not tell whether the tree has any content after a later
    // build has failed.
    EXPECT_TRUE(system->isTreeBuilt()); // keeps the earlier value
    ASSERT_EQ(tree.size(), 2);
    EXPECT_EQ(tree.at(0).at(0).toBool(), true);
    EXPECT_EQ(tree.at(1).at(0).toBool(), false);
    // Read before the second failing build below, so that exactly one record can be expected.
    const auto records =
        log.handler->withText(QStringLiteral("Cannot interpret device XML specification"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level(), melix::LogMessage::Error);
    EXPECT_EQ(records[0].details(), QStringLiteral("Error Code:-2"));

    // A system that has never been built successfully shows the other side: its flag is still
    // false after the failure.
    NexalSystem fresh;
    EXPECT_FALSE(fresh.buildTreeFromXml("<nothing-of-use/>"));
    EXPECT_FALSE(fresh.isTreeBuilt());
}

TEST_F(ObjectTree, ClearingKeepsForeignChildrenAndReportsThem)
{
    auto *foreign = new QObject(system.get());
    foreign->setObjectName(QStringLiteral("stranger"));
    QSignalSpy tree(system.get(), &AbstractSystem::treeChangeProcess);

    system->clearTree();
    EXPECT_EQ(system->childCount(false), 0);
    EXPECT_EQ(system->children().size(), 1);
    EXPECT_EQ(system->children().at(0), foreign);
    // clearTree() sends only the opening signal with true. The closing one with false belongs to a
    // build, so a caller that merely clears leaves listeners in the changing state.
    ASSERT_EQ(tree.size(), 1);
    EXPECT_EQ(tree.at(0).at(0).toBool(), true);
    const auto records =
        log.handler->withText(QStringLiteral("Non-Nexal object in NexalObject tree"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level(), melix::LogMessage::Warning);
    EXPECT_TRUE(records[0].isInternal());
    // The details name the object and its class, so the owner of the stray child can be found from
    // the log.
    EXPECT_EQ(records[0].details(), QStringLiteral("ObjectName='stranger' ObjectType='QObject'"));
}

TEST_F(ObjectTree, APostedResultForANodeIsReportedAsUnhandled)
{
    auto *netConf = find<NexalObject>(QStringLiteral("net-conf"));
    ASSERT_NE(netConf, nullptr);
    // Events that are posted must be created on the heap, because Qt takes them over and deletes
    // them after delivery.
    QCoreApplication::postEvent(netConf,
                                new NexalEvent(netConf, NexalRequestType::GET, 7,
                                               NexalRequestError(), QVariant(1), QDateTime(),
                                               QByteArray()));
    // An ordinary event that carries no result. It must pass without a message, which the count of
    // one record below confirms.
    QCoreApplication::postEvent(netConf, new QEvent(QEvent::User));
    ASSERT_TRUE(nexaltest::waitFor(
        [&] { return !log.handler->startingWith(QStringLiteral("NexalEvent")).empty(); }));
    // The first wait can end as soon as the result has been reported, with the second event still
    // in the queue. Only when the queue has been worked off does a count of one prove anything
    // about that event.
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    const auto records = log.handler->startingWith(QStringLiteral("NexalEvent"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text(), QStringLiteral("NexalEvent not handled for object net-conf"));
    EXPECT_EQ(records[0].level(), melix::LogMessage::Warning);
    EXPECT_TRUE(records[0].isInternal());

    // A result whose target is gone names no object.
    NexalEvent orphan(nullptr, NexalRequestType::GET, 8, NexalRequestError(), QVariant(),
                      QDateTime(), QByteArray());
    netConf->_handleNexalEvent(&orphan);
    EXPECT_EQ(log.handler->withText(QStringLiteral("NexalEvent not handled for object <unknown>"))
                  .size(),
              1u);
}

TEST_F(ObjectTree, StateUpdatesReachEveryParameterAndCommandInTreeOrder)
{
    std::vector<d_object *> sdkObjects;
    collectSdkObjects(system->sdkObject(), sdkObjects);
    QStringList expected;
    for (d_object *object : sdkObjects) {
        auto *qt = static_cast<NexalObject *>(d_object_user_data(object));
        // Nodes are left out because they have no state signal to listen to here; parameters and
        // commands are kept in the order of the SDK walk.
        if (qobject_cast<NexalParameter *>(qt) || qobject_cast<NexalCommand *>(qt))
            expected << qt->fullName();
    }

    QStringList reached;
    QList<int> parameterStates;
    for (NexalObject *object : system->findChildren<NexalObject *>()) {
        if (auto *parameter = qobject_cast<NexalParameter *>(object)) {
            // Sender and receiver are the same object in the same thread, so the lambda runs
            // directly during the update and the list is complete once the call returns.
            QObject::connect(parameter, &NexalParameter::stateChanged, parameter,
                             [&reached, &parameterStates, parameter](
                                 MelixObjectParameterStates::State state) {
                                 reached << parameter->fullName();
                                 parameterStates << state;
                             });
        } else if (auto *command = qobject_cast<NexalCommand *>(object)) {
            QObject::connect(command, &NexalCommand::stateChanged, command,
                             [&reached, command](MelixObjectCommandStates::State) {
                                 reached << command->fullName();
                             });
        }
    }
    system->updateObjectStates(1);
    // Comparing the lists checks three things at once: no object is missed, none is reported
    // twice, and the order is that of the tree.
    EXPECT_EQ(reached, expected);
    EXPECT_TRUE(std::all_of(parameterStates.begin(), parameterStates.end(),
                            [](int s) { return s == MelixObjectParameterStates::Disconnected; }));
}

TEST(SystemIdentity, NamesAndCandidatePaths)
{
    const char *expected[] = {"system-type", "system-label", "serial-number", "system-model"};
    // The kind is an index from 0 to 3. Values on either side of the range give an empty string,
    // as the two checks after the loop show.
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(systemIdentityParameterName(kind), QString::fromLatin1(expected[kind]));
    EXPECT_EQ(systemIdentityParameterName(4), QString());
    EXPECT_EQ(systemIdentityParameterName(-1), QString());
    // The top-level path comes before the one below "general". This order decides which parameter
    // is taken when both are equally open.
    EXPECT_EQ(systemIdentityCandidatePaths(QStringLiteral("serial-number")),
              (QStringList{"serial-number", "general:serial-number"}));
}

TEST(SystemIdentity, TheCandidateOpenToLessPrivilegedUsersWins)
{
    // The two labels differ so that the later candidate has to win: the top-level one is limited
    // to service users for reading and writing, the one below "general" is not. For the serial
    // number only the write level differs, this time against the later candidate.
    const QByteArray xml =
        "<system name=\"s\">"
        "<xtypedef name=\"id\">"
        "<param name=\"system-label\" type=\"string\"/>"
        "<param name=\"serial-number\" type=\"string\" writelevel=\"internal\"/>"
        "</xtypedef>"
        "<module>"
        "<param name=\"system-label\" type=\"string\" readlevel=\"service\" "
        "writelevel=\"service\"/>"
        "<param name=\"serial-number\" type=\"string\"/>"
        "<param name=\"general\" type=\"id\"/>"
        "</module></system>";
    NexalSystem system;
    ASSERT_TRUE(system.buildTreeFromXml(xml));
    auto *topLabel = system.findNexalObject(QStringLiteral("system-label"),
                                            &NexalParameter::staticMetaObject);
    auto *generalLabel = system.findNexalObject(QStringLiteral("general:system-label"),
                                                &NexalParameter::staticMetaObject);
    auto *topSerial = system.findNexalObject(QStringLiteral("serial-number"),
                                             &NexalParameter::staticMetaObject);
    ASSERT_TRUE(topLabel && generalLabel && topSerial);

    // The top-level label is the first candidate but gives way because less privileged users can
    // reach the other one. Position alone is not enough to win.
    EXPECT_EQ(findSystemIdentityParameter(1, &system, true), generalLabel);
    EXPECT_EQ(findSystemIdentityParameter(1, &system, false), generalLabel);
    // general:serial-number is readable alike (first stays) and writable only
    // internally (lower), so the top-level one stays in both cases.
    EXPECT_EQ(findSystemIdentityParameter(2, &system, true), topSerial);
    EXPECT_EQ(findSystemIdentityParameter(2, &system, false), topSerial);
    // Kind 0 asks for "system-type", which this model contains at neither path. A missing
    // parameter gives null, as does a missing system in the next line.
    EXPECT_EQ(findSystemIdentityParameter(0, &system, true), nullptr);
    EXPECT_EQ(findSystemIdentityParameter(1, nullptr, true), nullptr);
}

TEST(SystemIdentity, ReadingWithoutAnyReadableCandidateGivesNothing)
{
    NexalSystem system;
    ASSERT_TRUE(system.buildTreeFromXml(nexaltest::testDeviceXml()));
    // Nothing cached yet: the cached value of an unread parameter cannot be converted.
    const auto read = readSystemIdentityValue(QStringLiteral("serial-number"), &system,
                                              SynchronousGetCachedValue);
    // The result is a pair of the value and the parameter it was read from. When no candidate
    // gives a usable value both parts are empty, so there is no parameter pointer next to an
    // invalid value.
    EXPECT_FALSE(read.first.isValid());
    EXPECT_EQ(read.second, nullptr);
    // Kind 2 is the serial number again. The string form turns the same failure into an empty
    // string, so its caller cannot tell an unread value from an empty one.
    EXPECT_EQ(systemIdentityString(2, &system, SynchronousGetCachedValue), QString());
    EXPECT_EQ(readSystemIdentityValue(QStringLiteral("serial-number"), nullptr,
                                      SynchronousGetCachedValue)
                  .second,
              nullptr);
}
