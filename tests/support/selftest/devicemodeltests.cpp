/*
 * Checks how a device model is built from an XML description. A parameterized suite and two
 * fixture tests look up objects by path in one shared model, loaded from the test description, and
 * compare kind, type, levels, arguments, encodings and tree order. The remaining tests parse small
 * inline descriptions, where each expected level or type can be traced to an attribute in the
 * text. The last test expects std::runtime_error for input that cannot be turned into a model.
 */
#include "testpeer/devicemodel.h"
#include "testpeer/literal.h"
#include "testpeer/scriptedcontroller.h"

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>

namespace testpeer {
namespace {

// One expected object of the test description. The test compares only the levels that fit the
// kind, so the zeros in the other columns are fillers: a command's 0 for read and write is not
// checked. A write level of -1 stands for a read-only parameter.
struct ObjectCase {
    const char* path;
    ObjectKind kind;
    int typeId;
    int readLevel;
    int writeLevel;
    int execLevel;
};

class TestDescription : public ::testing::TestWithParam<ObjectCase> {
protected:
    // The description is parsed on the first call and then shared by the tests of this fixture in
    // the same process. It is handed out as const, so one test cannot change what another sees.
    static const DeviceModel& model()
    {
        static const DeviceModel loaded = DeviceModel::fromFile(ScriptedController::testDescriptionPath());
        return loaded;
    }
};

TEST_P(TestDescription, ObjectHasItsKindTypeAndLevels)
{
    const ObjectCase& c = GetParam();
    const DeviceObject* object = model().find(c.path);
    // This has to be an ASSERT: the lines below dereference the pointer, and a misspelt path
    // should fail with its name instead of crashing.
    ASSERT_NE(object, nullptr) << c.path;
    EXPECT_EQ(object->kind, c.kind) << c.path;
    EXPECT_EQ(object->typeId, c.typeId) << c.path;
    // A subsystem such as "cbc" passes neither condition, so only its kind and type are compared.
    if (c.kind == ObjectKind::Parameter) {
        EXPECT_EQ(object->readLevel, c.readLevel) << c.path;
        EXPECT_EQ(object->writeLevel, c.writeLevel) << c.path;
    }
    if (c.kind == ObjectKind::Command) {
        EXPECT_EQ(object->execLevel, c.execLevel) << c.path;
    }
}

// The rows mix the kinds and types with different levels: "laser1:dl:cc:current-clip" is read at
// level 3 but written at 2, while "laser1:dl:cc:feedforward-factor" needs level 0 for both.
INSTANTIATE_TEST_SUITE_P(
    Objects, TestDescription,
    ::testing::Values(ObjectCase{"ul", ObjectKind::Parameter, kTypeInteger, 3, -1, 0},
                      ObjectCase{"change-ul", ObjectKind::Command, kTypeInteger, 0, 0, 3},
                      ObjectCase{"general", ObjectKind::Parameter, kTypeCompound, 3, -1, 0},
                      // a member of a read-only compound parameter is read-only whatever its own mode says
                      ObjectCase{"general:system-label", ObjectKind::Parameter, kTypeString, 3, -1, 0},
                      ObjectCase{"laser1:dl:cc:current-set", ObjectKind::Parameter, kTypeReal, 3, 3, 0},
                      ObjectCase{"laser1:dl:cc:current-clip", ObjectKind::Parameter, kTypeReal, 3, 2, 0},
                      ObjectCase{"laser1:dl:cc:voltage-clip", ObjectKind::Parameter, kTypeReal, 1, 1, 0},
                      ObjectCase{"laser1:dl:cc:feedforward-factor", ObjectKind::Parameter, kTypeReal, 0, 0, 0},
                      ObjectCase{"laser1:dl:tc:temp-range", ObjectKind::Parameter, kTypeAtomic, 3, 1, 0},
                      ObjectCase{"laser1:dl:lock:candidates", ObjectKind::Parameter, kTypeBinary, 3, -1, 0},
                      ObjectCase{"laser1:emission", ObjectKind::Parameter, kTypeBoolean, 3, -1, 0},
                      ObjectCase{"last-reading", ObjectKind::Parameter, kTypeAtomic, 3, 3, 0},
                      ObjectCase{"laser1:dl:motor:calibration:set", ObjectKind::Command, kTypeInteger, 0, 0, 2},
                      ObjectCase{"laser1:dl:lock:open", ObjectKind::Command, kTypeVoid, 0, 0, 3},
                      ObjectCase{"service-script", ObjectKind::Command, kTypeInteger, 0, 0, 1},
                      ObjectCase{"cbc", ObjectKind::Subsystem, kTypeUnknown, 0, 0, 0},
                      ObjectCase{"cbc:board:scope:channel2:input", ObjectKind::Parameter, kTypeInteger, 3, 3, 0},
                      ObjectCase{"cbc:board:scope:data", ObjectKind::Parameter, kTypeBinary, 3, -1, 0}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // "laser1:emission" becomes "laser1_emission". Names must also be unique: two paths that
        // differ only in punctuation, such as "a:b" and "a-b", would collide.
        std::string name = info.param.path;
        for (auto& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// TEST_F on the parameterized fixture gives access to model(), but GetParam() must not be called
// here because no parameter is set.
TEST_F(TestDescription, CommandsCarryArgumentsAndEncodings)
{
    const DeviceObject* set = model().find("laser1:dl:motor:calibration:set");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->argumentTypes, std::vector<int>(5, kTypeReal));
    // Names and types run in parallel, so the five reals above belong to these five names in this
    // order.
    EXPECT_EQ(set->argumentNames, (std::vector<std::string>{"a", "b", "c", "wl-min", "wl-max"}));
    EXPECT_EQ(model().find("change-ul")->argumentTypes, (std::vector<int>{kTypeInteger, kTypeString}));
    EXPECT_EQ(model().find("laser1:config:import")->inputEncoding, 5);
    EXPECT_EQ(model().find("laser1:config:export")->outputEncoding, 5);
    EXPECT_EQ(model().find("service-script")->inputEncoding, 4);
    EXPECT_EQ(model().find("error-log")->outputEncoding, 4);
    // The member types of a tuple keep their order, because a literal such as (1 2.5 "mA" #t) is
    // matched to them by position.
    EXPECT_EQ(model().find("last-reading")->memberTypes,
              (std::vector<int>{kTypeInteger, kTypeReal, kTypeString, kTypeBoolean}));
}

// A parent is stored as an index into the same list and must be smaller than the child's own
// index. One forward pass over the list therefore meets a parent before its children.
TEST_F(TestDescription, EveryObjectFollowsItsParent)
{
    const auto& objects = model().objects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const DeviceObject& object = objects[i];
        // A top-level object has npos as its parent, and its path must then be a single segment
        // without a colon.
        if (object.parent == DeviceObject::npos) {
            EXPECT_EQ(object.path.find(':'), std::string::npos) << object.path;
            continue;
        }
        // ASSERT stops the test here, since the next line uses the parent index to access the
        // list.
        ASSERT_LT(object.parent, i) << object.path;
        // The path must be the parent's path plus the last segment with its colon: "scan:enabled"
        // is "scan" followed by ":enabled".
        EXPECT_EQ(object.path, objects[object.parent].path + object.path.substr(object.path.rfind(':')));
    }
}

// The example tree: a compound type with members and a command, used by module parameters and commands.
const char* kExample = R"(<?xml version="1.0"?>
<system name="S">
  <xtypedef name="gen">
    <param name="enabled" type="BOOLEAN"/>
    <param name="frequency" type="REAL" mode="readonly"/>
    <cmd name="reset"/>
  </xtypedef>
  <module>
    <param name="current" type="REAL" writelevel="service"/>
    <param name="scan" type="gen" readlevel="maintenance"/>
    <cmd name="store" execlevel="maintenance"><ret type="INTEGER"/><arg name="name" type="STRING"/></cmd>
  </module>
</system>)";

TEST(DeviceModel, BuildsTheTreeInDocumentOrderWithInheritedLevels)
{
    const DeviceModel model = DeviceModel::fromString(kExample);
    EXPECT_EQ(model.rootName(), "S");
    std::vector<std::string> paths;
    for (const auto& object : model.objects()) paths.push_back(object.path);
    // The members of "scan" come from its type and are placed directly behind it, before its
    // sibling "store".
    EXPECT_EQ(paths,
              (std::vector<std::string>{"current", "scan", "scan:enabled", "scan:frequency", "scan:reset", "store"}));
    // The level names arrive as numbers: "service" is 1 and "maintenance" is 2, while an object
    // without the attribute gets 3.
    EXPECT_EQ(model.find("current")->writeLevel, 1);
    EXPECT_EQ(model.find("scan")->typeId, kTypeCompound);
    // The member has no read level of its own, so the 2 comes from "scan". Its write level stays 3
    // because "scan" restricts only reading.
    EXPECT_EQ(model.find("scan:enabled")->readLevel, 2);
    EXPECT_EQ(model.find("scan:enabled")->writeLevel, 3);
    EXPECT_EQ(model.find("scan:frequency")->writeLevel, -1);
    EXPECT_EQ(model.find("scan:reset")->execLevel, 3);
    EXPECT_EQ(model.find("store")->execLevel, 2);
    // A command's type is that of its return value, here the INTEGER in the ret element.
    EXPECT_EQ(model.find("store")->typeId, kTypeInteger);
}

// One small description and the object to look up in it. The name becomes the test name, so it
// must be unique and free of punctuation.
struct VariantCase {
    const char* name;
    const char* xml;
    const char* path;
    int typeId;
    int writeLevel;
};

class DescriptionVariant : public ::testing::TestWithParam<VariantCase> {};

TEST_P(DescriptionVariant, IsReadAsTheControllerDoes)
{
    const VariantCase& c = GetParam();
    const DeviceModel model = DeviceModel::fromString(c.xml);
    const DeviceObject* object = model.find(c.path);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->typeId, c.typeId);
    EXPECT_EQ(object->writeLevel, c.writeLevel);
}

// The rows come partly in pairs that mark a boundary: mode "ReadOnly" gives -1 but "read-only"
// leaves 3, and is_atomic "True" leaves a compound while "true" gives a tuple. In the last row the
// member's 0 wins over the 3 of its parameter.
INSTANTIATE_TEST_SUITE_P(
    Variants, DescriptionVariant,
    ::testing::Values(
        VariantCase{"DeviceRoot", R"(<device name="d"><module><param name="x" type="integer"/></module></device>)", "x",
                    kTypeInteger, 3},
        VariantCase{"ModeReadOnlyAnyCase",
                    R"(<system name="s"><module><param name="x" type="real" mode="ReadOnly"/></module></system>)", "x",
                    kTypeReal, -1},
        VariantCase{"ModeWithHyphenIsReadWrite",
                    R"(<system name="s"><module><param name="x" type="real" mode="read-only"/></module></system>)", "x",
                    kTypeReal, 3},
        VariantCase{"AtomicOnlyForExactTrue",
                    R"(<system name="s"><xtypedef name="t" is_atomic="True"><param name="a" type="integer"/>
                       </xtypedef><module><param name="x" type="t"/></module></system>)",
                    "x", kTypeCompound, 3},
        VariantCase{"AtomicTuple",
                    R"(<system name="s"><xtypedef name="t" is_atomic="true"><param name="a" type="integer"/>
                       </xtypedef><module><param name="x" type="t"/></module></system>)",
                    "x", kTypeAtomic, 3},
        VariantCase{"SubsystemPath",
                    R"(<system name="s"><subsystem name="sub"><module><param name="x" type="boolean"/></module>
                       </subsystem></system>)",
                    "sub:x", kTypeBoolean, 3},
        VariantCase{"MemberWriteLevelIsTheSmaller",
                    R"(<system name="s"><xtypedef name="t"><param name="a" type="integer" writelevel="internal"/>
                       </xtypedef><module><param name="x" type="t"/></module></system>)",
                    "x:a", kTypeInteger, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceModel, RefusesDescriptionsItCannotServe)
{
    // In order: a type used before its declaration, a type declared outside the subsystem that
    // uses it, a parameter without a name, an unknown root element, and XML that ends too early.
    const char* broken[] = {
        "<system name='s'><module><param name='x' type='later'/></module><xtypedef name='later'/></system>",
        ("<system name='s'><xtypedef name='t'/><subsystem name='sub'><module><param name='x' type='t'/></module>"
         "</subsystem></system>"),
        "<system name='s'><module><param type='integer'/></module></system>",
        "<other name='s'/>",
        "<system name='s'><module>",
    };
    for (const char* xml : broken) EXPECT_THROW(DeviceModel::fromString(xml), std::runtime_error) << xml;
    // A file that cannot be opened is reported with the same exception type as a bad description.
    EXPECT_THROW(DeviceModel::fromFile("/nonexistent/description.xml"), std::runtime_error);
}

}  // namespace
}  // namespace testpeer
