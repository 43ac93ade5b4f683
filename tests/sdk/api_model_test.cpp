// Building a system's tree from XML device descriptions through the C
// interface: elements, attributes, types, levels, failures and messages.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "nexal.h"
#include "tree_walk.h"

namespace {

using lines = std::vector<std::string>;

// Builds object trees from XML text and compares them, as one line per object, with the expected
// kind, path, type code and levels. Each test gets a new system in SetUp, feeds it through build()
// and reads the result with describe_tree or d_find_object, while log_capture collects the
// messages. In the expected lines r, w and exec are levels: internal is 0, service 1, maintenance
// 2, an absent word 3, and -1 stands for no access or an unknown word. A build that fails may
// still leave part of a tree, which the tests pin down too.
class ModelBuild : public ::testing::Test
{
protected:
    void SetUp() override { system_ = d_system_new(); }
    // Deleting must succeed after failed builds as well, so this also checks that a half-built
    // tree leaves the system in a state that can be deleted.
    void TearDown() override { EXPECT_EQ(d_system_delete(system_), 0); }

    int build(const std::string &xml) { return d_build_model_from_str(system_, xml.c_str()); }

    d_object *system_ = nullptr;
};

// The xtypedef stands before the module because a type must be declared before it is used. The
// description element and the polling attribute leave no trace in the expected tree.
const char *k_example = R"(<?xml version="1.0" encoding="UTF-8"?>
<system name="S" version="3">
  <xtypedef name="gen">
    <description>A generator</description>
    <param name="enabled" type="BOOLEAN"/>
    <param name="frequency" type="REAL" mode="readonly"/>
    <cmd name="reset"/>
  </xtypedef>
  <module name="main" polling="100">
    <param name="current" type="REAL" writelevel="service"/>
    <param name="scan" type="gen" readlevel="maintenance"/>
    <cmd name="store" execlevel="maintenance">
      <arg name="name" type="STRING"/>
      <ret type="INTEGER"/>
    </cmd>
  </module>
</system>)";

TEST_F(ModelBuild, ExampleTreeWithTypesLevelsAndFullNames)
{
    log_capture capture;
    ASSERT_EQ(build(k_example), 0);
    EXPECT_TRUE(capture.lines().empty());
    // The members of scan are expanded below it with the smaller of both levels: enabled has no
    // read level of its own (3), scan has 2, so it gets 2. The readonly mode turns the write level
    // of frequency into -1. The command reset runs at scan's write level, 3, since it has none of
    // its own.
    EXPECT_EQ(describe_tree(system_), (lines{
                                          "P current type=3 r=3 w=1",
                                          "P scan type=7 r=2 w=3",
                                          "P scan:enabled type=1 r=2 w=3",
                                          "P scan:frequency type=3 r=2 w=-1",
                                          "C scan:reset ret=0 exec=3",
                                          "C store ret=2 exec=2 args=name:4",
                                      }));
    // The system's own name appears only when the system itself is asked; paths of the objects
    // below it start without it.
    EXPECT_EQ(full_name_of(system_), "S");
    EXPECT_EQ(d_object_type(system_), D_OBJECT_SYSTEM);
    d_object *enabled = d_find_object(system_, "scan:enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(d_parent(enabled), d_find_object(system_, "scan"));
    // modules add no level
    EXPECT_EQ(d_parent(d_find_object(system_, "current")), system_);
}

TEST_F(ModelBuild, DeviceIsAcceptedAsTheTopElement)
{
    // The type is written "Integer" and still gives code 2, as basic type names are matched
    // without regard to case.
    ASSERT_EQ(build(R"(<device name="D"><module><param name="x" type="Integer"/></module></device>)"), 0);
    EXPECT_EQ(describe_tree(system_), (lines{"P x type=2 r=3 w=3"}));
    EXPECT_EQ(full_name_of(system_), "D");
}

TEST_F(ModelBuild, SystemIsPreferredOverDevice)
{
    // Several top elements: "system" is taken even when "device" comes first.
    ASSERT_EQ(build(R"(<device name="D"/><system name="S"><module><param name="x" type="real"/></module></system>)"), 0);
    EXPECT_EQ(full_name_of(system_), "S");
}

TEST_F(ModelBuild, AccessModesAndLevelWords)
{
    ASSERT_EQ(build(R"(<system name="s"><module>
        <param name="a" type="integer" mode="ReadOnly" writelevel="internal"/>
        <param name="b" type="integer" mode="read-only"/>
        <param name="c" type="integer" mode="READONLY" readlevel="SERVICE"/>
        <param name="d" type="integer" readlevel="Internal" writelevel="Maintenance"/>
        <param name="e" type="integer" readlevel="admin" writelevel=""/>
        <param name="f" type="integer" mode="readwrite" readlevel=" normal"/>
        <cmd name="g" execlevel="service"/>
        <cmd name="h" execlevel="root"/>
        <cmd name="i"/>
      </module></system>)"),
              0);
    // The readonly mode wins over a write level: a asks for "internal" and still gets -1. Its case
    // does not matter, but the spelling does, so "read-only" leaves b writable at 3. Level words
    // ignore case too, yet they are not trimmed, and an unknown, empty or padded word gives -1
    // rather than the default, as e, f and h show. Only an absent attribute gives 3, as for i.
    EXPECT_EQ(describe_tree(system_), (lines{
                                          "P a type=2 r=3 w=-1",
                                          "P b type=2 r=3 w=3",
                                          "P c type=2 r=1 w=-1",
                                          "P d type=2 r=0 w=2",
                                          "P e type=2 r=-1 w=-1",
                                          "P f type=2 r=-1 w=3",
                                          "C g ret=0 exec=1",
                                          "C h ret=0 exec=-1",
                                          "C i ret=0 exec=3",
                                      }));
}

TEST_F(ModelBuild, AtomicAndCompoundDeclaredTypes)
{
    // Only the exact text "true" makes a type atomic; "True" and "yes" leave it compound. The
    // reference "T1" finds the declaration "t1", so declared type names ignore case as well.
    ASSERT_EQ(build(R"(<system name="s">
        <xtypedef name="t1" is_atomic="true"><param name="x" type="real"/><param name="y" type="real"/></xtypedef>
        <xtypedef name="t2" is_atomic="True"><param name="x" type="real"/></xtypedef>
        <xtypedef name="t3" is_atomic="yes"><param name="x" type="real"/></xtypedef>
        <module>
          <param name="atomic" type="T1"/>
          <param name="compound1" type="t2"/>
          <param name="compound2" type="t3"/>
        </module></system>)"),
              0);
    // An atomic parameter has type 6 and no children, while a compound one has type 7 and a child
    // for each member.
    EXPECT_EQ(describe_tree(system_), (lines{
                                          "P atomic type=6 r=3 w=3",
                                          "P compound1 type=7 r=3 w=3",
                                          "P compound1:x type=3 r=3 w=3",
                                          "P compound2 type=7 r=3 w=3",
                                          "P compound2:x type=3 r=3 w=3",
                                      }));
}

TEST_F(ModelBuild, MembersTakeTheSmallerLevelAndCommandsTheWriteLevel)
{
    // The declarations stand inside the module here and serve what follows them in it. The type
    // inner must precede outer, which uses it for a member.
    ASSERT_EQ(build(R"(<system name="s"><module>
        <xtypedef name="inner">
          <param name="deep" type="integer" writelevel="service"/>
          <cmd name="go" execlevel="normal" input="BASE64" output="Text"><ret type="boolean"/></cmd>
        </xtypedef>
        <xtypedef name="outer">
          <param name="w" type="integer" writelevel="internal"/>
          <param name="r" type="integer" readlevel="internal" writelevel="maintenance"/>
          <param name="ro" type="integer" mode="readonly"/>
          <param name="nested" type="inner"/>
          <cmd name="fire" execlevel="service"><arg name="n" type="integer"/><arg name="t" type="string"/></cmd>
        </xtypedef>
        <param name="rw" type="outer" readlevel="service" writelevel="maintenance"/>
        <param name="locked" type="outer" mode="readonly"/>
      </module></system>)"),
              0);
    // Reading takes the smaller of the parameter's and the member's read level, writing the
    // smaller write level: rw has r=1 w=2, so rw:w with write level 0 becomes r=1 w=0, and rw:r
    // with read level 0 becomes r=0 w=2. The limit passes on through nested, where deep keeps its
    // own 1. Commands are held against the write level, so go drops from 3 to 2. As locked has
    // w=-1, the same rule makes everything below it unwritable and its commands not executable,
    // while its read levels stay.
    EXPECT_EQ(describe_tree(system_), (lines{
                                          "P rw type=7 r=1 w=2",
                                          "P rw:w type=2 r=1 w=0",
                                          "P rw:r type=2 r=0 w=2",
                                          "P rw:ro type=2 r=1 w=-1",
                                          "P rw:nested type=7 r=1 w=2",
                                          "P rw:nested:deep type=2 r=1 w=1",
                                          "C rw:nested:go ret=1 exec=2",
                                          "C rw:fire ret=0 exec=1 args=n:2,t:4",
                                          "P locked type=7 r=3 w=-1",
                                          "P locked:w type=2 r=3 w=-1",
                                          "P locked:r type=2 r=0 w=-1",
                                          "P locked:ro type=2 r=3 w=-1",
                                          "P locked:nested type=7 r=3 w=-1",
                                          "P locked:nested:deep type=2 r=3 w=-1",
                                          "C locked:nested:go ret=1 exec=-1",
                                          "C locked:fire ret=0 exec=-1 args=n:2,t:4",
                                      }));
}

TEST_F(ModelBuild, TypesAreSeenOnlyInTheLevelThatDeclaresThem)
{
    log_capture capture;
    // The parameter x finds its type in the subsystem that holds it; y names a type of the level
    // above, which is not searched, so the build fails there.
    EXPECT_EQ(build(R"(<system name="s">
        <xtypedef name="rootonly"><param name="a" type="integer"/></xtypedef>
        <subsystem name="sub">
          <xtypedef name="subonly"><param name="b" type="integer"/></xtypedef>
          <module><param name="x" type="subonly"/><param name="y" type="rootonly"/></module>
        </subsystem>
      </system>)"),
              -2);
    EXPECT_EQ(capture.texts(), (lines{"3 Parameter 'sub:y' has no previous declared type 'rootonly'"}));
    ASSERT_EQ(capture.lines().size(), 1u);
    // The message is tied to the subsystem being built, not to the top system or to the parameter,
    // and to no request.
    EXPECT_EQ(capture.lines()[0].obj, d_find_object(system_, "sub"));
    EXPECT_EQ(capture.lines()[0].req, nullptr);
    // What was built before the failure stays: x is complete with its member, and y exists with -1
    // for its type and both levels.
    EXPECT_EQ(describe_tree(system_), (lines{"S sub", "P sub:x type=7 r=3 w=3", "P sub:x:b type=2 r=3 w=3",
                                             "P sub:y type=-1 r=-1 w=-1"}));

    // Without clearing, the message of the first build would still be in the list compared below.
    capture.clear();
    // The opposite direction: a type declared in a subsystem is not visible to the level above,
    // even though it comes earlier in the text.
    EXPECT_EQ(build(R"(<system name="s">
        <subsystem name="sub"><xtypedef name="subonly"/></subsystem>
        <module><param name="z" type="subonly"/></module>
      </system>)"),
              -2);
    EXPECT_EQ(capture.texts(), (lines{"3 Parameter 'z' has no previous declared type 'subonly'"}));
    EXPECT_EQ(capture.lines()[0].obj, system_);
}

TEST_F(ModelBuild, NestedSubsystemsMakeLongerPaths)
{
    ASSERT_EQ(build(R"(<system name="s"><subsystem name="a"><subsystem name="b">
        <module><param name="x" type="string"/></module></subsystem></subsystem></system>)"),
              0);
    // Each subsystem adds one part to the path, whereas the module around x adds none.
    EXPECT_EQ(describe_tree(system_), (lines{"S a", "S a:b", "P a:b:x type=4 r=3 w=3"}));
    EXPECT_EQ(d_object_type(d_find_object(system_, "a:b")), D_OBJECT_SUBSYSTEM);
}

// One description with everything its build must produce: the return code, the messages in order,
// each with its level in front, and the tree found afterwards. The label only names the case when
// an expectation fails.
struct failure_case
{
    const char *label;
    std::string xml;
    int code;
    lines log;
    lines tree;
};

TEST_F(ModelBuild, FailuresTheirCodesMessagesAndWhatStays)
{
    // How far a build gets depends on the fault. An undeclared parameter type stops it at once, so
    // q is missing, with p left at -1. An undeclared return type leaves the command with ret=-1
    // and exec=-1. Undeclared argument types are collected first: both x and z are reported, exec
    // and the encoding warning are still handled, and only then the build ends, before the
    // parameter named after. Faults inside a declaration are likewise all reported before it
    // fails. Unknown encodings alone are warnings of level 2, and the build returns 0.
    const std::vector<failure_case> cases = {
        {"undeclared parameter type",
         R"(<system name="s"><module><param name="p" type="nope"/><param name="q" type="integer"/></module></system>)",
         -2,
         {"3 Parameter 'p' has no previous declared type 'nope'"},
         {"P p type=-1 r=-1 w=-1"}},
        {"type declared after its use",
         R"(<system name="s"><module><param name="p" type="later"/></module><xtypedef name="later"/></system>)", -2,
         {"3 Parameter 'p' has no previous declared type 'later'"},
         {"P p type=-1 r=-1 w=-1"}},
        {"undeclared return type",
         R"(<system name="s"><module><cmd name="c"><arg name="a" type="integer"/><ret type="nope"/></cmd></module></system>)",
         -2,
         {"3 Command 'c' has no previous declared return type 'nope'"},
         {"C c ret=-1 exec=-1"}},
        {"undeclared argument types: the command is completed",
         R"(<system name="s"><module><cmd name="c" input="hex" execlevel="service"><arg name="x" type="nope"/><arg name="y" type="integer"/><arg name="z" type="bad"/></cmd><param name="after" type="real"/></module></system>)",
         -2,
         {"3 Argument 'x' of command 'c' has no previous declared type 'nope'",
          "3 Argument 'z' of command 'c' has no previous declared type 'bad'",
          "2 Command 'c' has unknown input type 'hex'"},
         {"C c ret=0 exec=1 args=x:-1,y:2,z:-1"}},
        {"every undeclared type of a declaration is reported",
         R"(<system name="s"><xtypedef name="t"><param name="m" type="nope"/><cmd name="k" output="b64"><ret type="bad"/><arg name="a" type="worse"/></cmd><param name="n" type="integer"/></xtypedef><module><param name="p" type="integer"/></module></system>)",
         -2,
         {"3 Parameter 'm' of type 't' has no previous declared type 'nope'",
          "3 Command 'k' of type 't' has no previous declared type 'bad'",
          "3 Argument 'a' of command 't:k' has no previous declared type 'worse'",
          "2 Command 'k' of type 't' has unknown output type 'b64'"},
         {}},
        {"missing name of a parameter",
         R"(<system name="s"><module><param type="integer"/></module></system>)", -2,
         {"3 No such node (<xmlattr>.name)"},
         {}},
        {"missing type of a parameter: it stays",
         R"(<system name="s"><module><param name="p"/></module></system>)", -2,
         {"3 No such node (<xmlattr>.type)"},
         {"P p type=-1 r=-1 w=-1"}},
        {"missing type of an argument",
         R"(<system name="s"><module><cmd name="c"><arg name="a"/></cmd></module></system>)", -2,
         {"3 No such node (<xmlattr>.type)"},
         {"C c ret=0 exec=-1"}},
        {"missing name of the system", R"(<system><module><param name="p" type="real"/></module></system>)", -2,
         {"3 No such node (<xmlattr>.name)"},
         {}},
        {"missing name of a subsystem",
         R"(<system name="s"><subsystem><module><param name="p" type="real"/></module></subsystem><module><param name="q" type="real"/></module></system>)",
         -2,
         {"3 No such node (<xmlattr>.name)"},
         {"S "}},
        {"missing name of a declaration",
         R"(<system name="s"><xtypedef><param name="p" type="real"/></xtypedef></system>)", -2,
         {"3 No such node (<xmlattr>.name)"},
         {}},
        {"no system or device element", R"(<controller name="s"/>)", -2, {}, {}},
        {"nothing at all", "", -2, {}, {}},
        {"only a declaration and a comment", R"(<?xml version="1.0"?><!-- none -->)", -2, {}, {}},
        {"unknown encodings only warn",
         R"(<system name="s"><module><cmd name="c" input="hex" output="binary"/><cmd name="d" input="" output="TEXT"/></module></system>)",
         0,
         {"2 Command 'c' has unknown input type 'hex'", "2 Command 'c' has unknown output type 'binary'"},
         {"C c ret=0 exec=3", "C d ret=0 exec=3"}},
        {"unknown elements and attributes are ignored",
         R"(<system name="s" xmlns:x="urn:x"><!-- c --><alias name="z"/><module><x:param name="n" type="real"/><param name="p" type="real" alias="q" collection="1"/><group><param name="g" type="real"/></group></module>text</system>)",
         0,
         {},
         {"P p type=3 r=3 w=3"}},
        {"attribute values are not trimmed",
         R"(<system name="s"><module><param name=" p " type="integer"/><param name="q" type=" integer"/></module></system>)",
         -2,
         {"3 Parameter 'q' has no previous declared type ' integer'"},
         {"P  p  type=2 r=3 w=3", "P q type=-1 r=-1 w=-1"}},
    };
    for (const auto &c : cases) {
        log_capture capture;
        // All cases run on the same system, so an expected tree also shows that nothing of the
        // previous case is left. A case that expects an empty tree would fail if a failed build
        // kept the old objects.
        EXPECT_EQ(build(c.xml), c.code) << c.label;
        EXPECT_EQ(capture.texts(), c.log) << c.label;
        EXPECT_EQ(describe_tree(system_), c.tree) << c.label;
    }
}

TEST_F(ModelBuild, TextThatIsNotXmlGivesMinusTwoAndAnErrorLine)
{
    const char *broken[] = {"<system name=\"s\"><module>", "not xml at all", "<system name=\"s\"",
                            "<system name=\"s\"><module></system>", "<system name=\"s\"><![CDATA[x</system>"};
    // A good tree is built first so that the first broken text has something to remove; the later
    // ones start from an empty system.
    ASSERT_EQ(build(k_example), 0);
    for (const char *xml : broken) {
        log_capture capture;
        EXPECT_EQ(build(xml), -2) << xml;
        ASSERT_EQ(capture.lines().size(), 1u) << xml;
        EXPECT_EQ(capture.lines()[0].level, 3) << xml;
        // Only the presence of a text is checked, not its wording, unlike the messages in the
        // cases above.
        EXPECT_FALSE(capture.lines()[0].text.empty()) << xml;
        EXPECT_EQ(capture.lines()[0].obj, system_) << xml;
        // the previous tree is gone whatever the outcome
        EXPECT_EQ(d_first_child(system_), nullptr) << xml;
    }
    // A null text gives the same code as unreadable text, not the -1 of a wrong handle.
    EXPECT_EQ(d_build_model_from_str(system_, nullptr), -2);
}

TEST_F(ModelBuild, RebuildReplacesTheWholeTree)
{
    ASSERT_EQ(build(k_example), 0);
    d_object *old_current = d_find_object(system_, "current");
    // Marks the old object so that the new one of the same name can be told from it. The old
    // handle must not be used after the next build, which replaces the objects; the test looks the
    // name up again instead.
    d_object_set_user_data(old_current, this);
    ASSERT_EQ(build(R"(<system name="T"><module><param name="current" type="integer"/></module></system>)"), 0);
    EXPECT_EQ(describe_tree(system_), (lines{"P current type=2 r=3 w=3"}));
    EXPECT_EQ(full_name_of(system_), "T");
    EXPECT_EQ(d_object_user_data(d_find_object(system_, "current")), nullptr);
    EXPECT_EQ(d_find_object(system_, "scan"), nullptr);
}

TEST_F(ModelBuild, HandlesThatAreNoSystemAreRefused)
{
    ASSERT_EQ(build(k_example), 0);
    d_object *param = d_find_object(system_, "current");
    d_object *cmd = d_find_object(system_, "store");
    // The text itself is valid, so -1 can only come from the handle. Parameters, commands and null
    // are refused, but a subsystem is accepted, as the last test of this group shows.
    EXPECT_EQ(d_build_model_from_str(param, k_example), -1);
    EXPECT_EQ(d_build_model_from_str(cmd, k_example), -1);
    EXPECT_EQ(d_build_model_from_str(nullptr, k_example), -1);
    // The same file loads in the FromFile test, which rules out a missing file as the cause of the
    // -1.
    EXPECT_EQ(d_build_model_from_file(param, NEXAL_TEST_DATA_DIR "/controller.xml"), -1);
    EXPECT_EQ(d_build_model_from_file(nullptr, NEXAL_TEST_DATA_DIR "/controller.xml"), -1);
    // the tree is untouched
    EXPECT_EQ(d_find_object(system_, "current"), param);
}

TEST_F(ModelBuild, FromFile)
{
    // A file that cannot be found has its own code, -17, apart from the -2 for content that cannot
    // be used.
    EXPECT_EQ(d_build_model_from_file(system_, NEXAL_TEST_DATA_DIR "/no-such-file.xml"), -17);
    EXPECT_EQ(d_build_model_from_file(system_, NEXAL_TEST_DATA_DIR), -2);  // a directory reads as no XML
    ASSERT_EQ(d_build_model_from_file(system_, NEXAL_TEST_DATA_DIR "/controller.xml"), 0);
    EXPECT_NE(d_find_object(system_, "laser1:dl:cc:current-set"), nullptr);
}

TEST_F(ModelBuild, SubsystemsCanBeRebuiltOnTheirOwn)
{
    ASSERT_EQ(build(R"(<system name="s"><subsystem name="sub"><module><param name="x" type="real"/></module></subsystem></system>)"), 0);
    d_object *sub = d_find_object(system_, "sub");
    // The top element is still "system" although the target is a subsystem. Only what lies below
    // the handle is replaced: x gives way to y, while sub keeps its place in the outer tree and
    // its handle stays usable for the build.
    ASSERT_EQ(d_build_model_from_str(sub, R"(<system name="sub"><module><param name="y" type="integer"/></module></system>)"), 0);
    EXPECT_EQ(describe_tree(system_), (lines{"S sub", "P sub:y type=2 r=3 w=3"}));
}

} // namespace
