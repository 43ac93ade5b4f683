// Reading the object tree through the C interface: lookup, names, walking,
// kinds, user data and the system list.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nexal.h"
#include "tree_walk.h"

namespace {

// Reads a built tree back through the C interface: lookup by path, names, walking, user data,
// argument lists and deletion. The fixture builds this description anew for each test, and the
// tests get handles from d_find_object and compare them as pointers or by full name. Systems also
// form one list shared by the whole process, which a null root refers to, so every system a test
// creates has to be deleted again or it disturbs the next one. The text holds awkward cases on
// purpose: two parameters named dup and one whose name contains the path separator.
const char *k_tree = R"(<system name="root">
  <xtypedef name="gen">
    <param name="enabled" type="boolean"/>
    <cmd name="reset"><arg name="hard" type="boolean"/><arg name="delay" type="real"/></cmd>
  </xtypedef>
  <module>
    <param name="current" type="real"/>
    <param name="scan" type="gen"/>
    <param name="dup" type="integer"/>
    <param name="dup" type="string"/>
    <param name="a:b" type="integer"/>
  </module>
  <subsystem name="sub">
    <module><param name="x" type="real"/></module>
    <subsystem name="inner"><module><cmd name="go"/></module></subsystem>
  </subsystem>
</system>)";

// Owns the system under test and any further ones a test adds to extra_; both are deleted in
// TearDown, so a test must not delete them itself.
class Tree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Null as parent gives the first system of the list. One left over would come before the
        // new system, and lookups with a null root would then go to the wrong tree.
        ASSERT_EQ(d_first_child(nullptr), nullptr) << "a test left a system behind";
        system_ = d_system_new();
        ASSERT_EQ(d_build_model_from_str(system_, k_tree), 0);
    }
    void TearDown() override
    {
        for (d_object *extra : extra_)
            EXPECT_EQ(d_system_delete(extra), 0);
        EXPECT_EQ(d_system_delete(system_), 0);
    }

    d_object *system_ = nullptr;
    std::vector<d_object *> extra_;
};

TEST_F(Tree, FindObjectPaths)
{
    struct path_case
    {
        const char *path;
        const char *found;  // full name of the result; null: not found
    };
    // Names must match whole and in case, so "curren" and "SCAN:enabled" find nothing. A single
    // colon at the end is ignored and the empty path gives the starting object, but an empty part
    // at the front or in the middle fails.
    const path_case cases[] = {
        {"current", "current"},
        {"scan:enabled", "scan:enabled"},
        {"scan:reset", "scan:reset"},
        {"SCAN:enabled", nullptr},
        {"scan:Enabled", nullptr},
        {"scan:", "scan"},
        {"scan:enabled:", "scan:enabled"},
        {"", "root"},
        {"nope", nullptr},
        {"scan:nope", nullptr},
        {":scan", nullptr},
        {"scan::enabled", nullptr},
        {"curren", nullptr},
        {"currentx", nullptr},
        {"sub:x", "sub:x"},
        {"sub:inner:go", "sub:inner:go"},
        {"x", nullptr},
        // a name with a colon cannot be reached by path
        {"a:b", nullptr},
    };
    for (const auto &c : cases) {
        d_object *obj = d_find_object(system_, c.path);
        if (c.found == nullptr)
            EXPECT_EQ(obj, nullptr) << c.path;
        else if (obj == nullptr)
            ADD_FAILURE() << c.path << " not found";
        else
            EXPECT_EQ(full_name_of(obj), c.found) << c.path;
    }
    // a lookup below another object
    d_object *sub = d_find_object(system_, "sub");
    EXPECT_EQ(d_find_object(sub, "inner:go"), d_find_object(system_, "sub:inner:go"));
    // Paths are relative to the given object: this one looks for a child named sub inside sub,
    // which does not exist.
    EXPECT_EQ(d_find_object(sub, "sub:x"), nullptr);
}

TEST_F(Tree, DuplicateNamesResolveToTheFirst)
{
    d_object *dup = d_find_object(system_, "dup");
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(d_param_type(dup), 2);
    // The path gives only the first dup, with type 2, so the second, with type 4, is reached here
    // by walking on to the next sibling.
    d_object *second = d_next_child(dup);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(full_name_of(second), "dup");
    EXPECT_EQ(d_param_type(second), 4);
}

TEST_F(Tree, NullRootMeansTheFirstSystem)
{
    EXPECT_EQ(d_first_child(nullptr), system_);
    EXPECT_EQ(d_find_object(nullptr, "scan:enabled"), d_find_object(system_, "scan:enabled"));
    EXPECT_EQ(d_find_object(nullptr, ""), system_);

    d_object *second = d_system_new();
    // Handing the new system over at once has it deleted even if an expectation below fails.
    extra_.push_back(second);
    EXPECT_EQ(d_first_child(nullptr), system_);
    EXPECT_EQ(d_next_child(system_), second);
    // New systems go to the end of the list: the first stays what null refers to, and the siblings
    // of a system are the other systems.
    EXPECT_EQ(d_next_child(second), nullptr);
    EXPECT_EQ(d_parent(second), nullptr);
    EXPECT_EQ(d_find_object(nullptr, "current"), d_find_object(system_, "current"));
}

TEST_F(Tree, KindsParentsAndWalking)
{
    EXPECT_EQ(d_object_type(system_), D_OBJECT_SYSTEM);
    EXPECT_EQ(d_object_type(d_find_object(system_, "sub")), D_OBJECT_SUBSYSTEM);
    EXPECT_EQ(d_object_type(d_find_object(system_, "sub:inner")), D_OBJECT_SUBSYSTEM);
    EXPECT_EQ(d_object_type(d_find_object(system_, "current")), D_OBJECT_PARAM);
    EXPECT_EQ(d_object_type(d_find_object(system_, "scan:reset")), D_OBJECT_COMMAND);

    EXPECT_EQ(d_parent(system_), nullptr);
    EXPECT_EQ(d_parent(d_find_object(system_, "sub:inner:go")), d_find_object(system_, "sub:inner"));
    EXPECT_EQ(d_parent(d_find_object(system_, "scan:enabled")), d_find_object(system_, "scan"));

    // The listing goes depth first in the order of the description, so the members of scan come
    // before dup. The declaration gen has no line of its own.
    EXPECT_EQ(describe_tree(system_), (std::vector<std::string>{
                                          "P current type=3 r=3 w=3",
                                          "P scan type=7 r=3 w=3",
                                          "P scan:enabled type=1 r=3 w=3",
                                          "C scan:reset ret=0 exec=3 args=hard:1,delay:3",
                                          "P dup type=2 r=3 w=3",
                                          "P dup type=4 r=3 w=3",
                                          "P a:b type=2 r=3 w=3",
                                          "S sub",
                                          "P sub:x type=3 r=3 w=3",
                                          "S sub:inner",
                                          "C sub:inner:go ret=0 exec=3",
                                      }));
    EXPECT_EQ(d_first_child(d_find_object(system_, "current")), nullptr);
    EXPECT_EQ(d_next_child(d_find_object(system_, "sub")), nullptr);
}

TEST_F(Tree, ObjectNameBufferEdges)
{
    d_object *obj = d_find_object(system_, "sub:inner:go");
    const std::string full = "sub:inner:go";
    const int length = static_cast<int>(full.size());

    struct buffer_case
    {
        unsigned buflen;
        std::string written;
    };
    // The full length, 12, is returned whatever the buffer holds, so a caller can detect a cut:
    // with 12 bytes only 11 characters and the NUL fit, giving "sub:inner:g". A size of 1 leaves
    // room for the NUL alone.
    const buffer_case cases[] = {
        {1, ""},
        {2, "s"},
        {static_cast<unsigned>(length), full.substr(0, full.size() - 1)},
        {static_cast<unsigned>(length + 1), full},
        {64, full},
    };
    for (const auto &c : cases) {
        char buf[80];
        // The filler makes a write past the NUL visible. At 80 bytes the buffer is larger than any
        // size passed, so the byte checked below lies inside it.
        std::memset(buf, 'Z', sizeof buf);
        d_object *root = nullptr;
        EXPECT_EQ(d_object_name(obj, buf, c.buflen, &root), length) << c.buflen;
        EXPECT_EQ(std::string(buf), c.written) << c.buflen;
        // nothing beyond the terminating NUL is touched
        EXPECT_EQ(buf[c.written.size() + 1], 'Z') << c.buflen;
        EXPECT_EQ(root, system_) << c.buflen;
    }

    char buf[16];
    // The root pointer is optional and may be null.
    EXPECT_EQ(d_object_name(system_, buf, sizeof buf, nullptr), 4);
    EXPECT_STREQ(buf, "root");
    EXPECT_EQ(d_object_name(d_find_object(system_, "scan:enabled"), buf, sizeof buf, nullptr), 12);
    EXPECT_STREQ(buf, "scan:enabled");
}

TEST_F(Tree, UserDataAndAvailabilityStartClear)
{
    d_object *current = d_find_object(system_, "current");
    EXPECT_EQ(d_object_user_data(current), nullptr);
    EXPECT_TRUE(d_object_available(current));
    EXPECT_TRUE(d_object_available(system_));
    int marker = 0;
    // The setter returns the pointer just stored, unlike the callback setters, which return the
    // previous one.
    EXPECT_EQ(d_object_set_user_data(current, &marker), &marker);
    EXPECT_EQ(d_object_user_data(current), &marker);
    EXPECT_EQ(d_object_set_user_data(current, nullptr), nullptr);
    EXPECT_EQ(d_object_user_data(current), nullptr);
}

TEST_F(Tree, CommandArgumentsWithShortArrays)
{
    d_object *reset = d_find_object(system_, "scan:reset");
    const char *names[2] = {"untouched", "untouched"};
    // The marker is -9 because -1 is itself a type code, used for undeclared types.
    int types[2] = {-9, -9};
    // The result is the full number of arguments, 2, even when fewer are written. A caller can
    // therefore ask with size 0 or a null array first and allocate afterwards.
    EXPECT_EQ(d_command_args_names(reset, names, 0), 2);
    EXPECT_STREQ(names[0], "untouched");
    EXPECT_EQ(d_command_args_names(reset, names, 1), 2);
    EXPECT_STREQ(names[0], "hard");
    EXPECT_STREQ(names[1], "untouched");
    EXPECT_EQ(d_command_args_types(reset, types, 1), 2);
    EXPECT_EQ(types[0], 1);
    EXPECT_EQ(types[1], -9);
    EXPECT_EQ(d_command_args_names(reset, nullptr, 5), 2);
    EXPECT_EQ(d_command_return_type(reset), 0);
    EXPECT_EQ(d_command_args_names(d_find_object(system_, "sub:inner:go"), names, 2), 0);
}

TEST_F(Tree, FreshSystemState)
{
    d_object *fresh = d_system_new();
    extra_.push_back(fresh);
    EXPECT_EQ(d_first_child(fresh), nullptr);
    EXPECT_EQ(d_object_type(fresh), D_OBJECT_SYSTEM);
    EXPECT_STREQ(d_system_serial_number(fresh), "");
    EXPECT_STREQ(d_system_firmware_version(fresh), "");
    EXPECT_STREQ(d_system_nexal_version(fresh), "");
    EXPECT_STREQ(d_system_type(fresh), "");
    EXPECT_STREQ(d_system_model(fresh), "");
    EXPECT_STREQ(d_system_label(fresh), "");
    EXPECT_EQ(d_system_xml_provider_port(fresh), 0);
    EXPECT_STREQ(d_conn_str(fresh), "");
    EXPECT_EQ(d_connection_state(fresh), 0);
    EXPECT_EQ(d_is_connected(fresh), 0);
    // No level is shown as -1, since 0 already means the internal level.
    EXPECT_EQ(d_user_level(fresh), -1);
    // Starting from "xyz" proves that the empty name is really written as a NUL.
    char buf[4] = "xyz";
    EXPECT_EQ(d_object_name(fresh, buf, sizeof buf, nullptr), 0);
    EXPECT_STREQ(buf, "");

    const d_value *cached = d_get_param_cached(d_find_object(system_, "current"));
    // A parameter that has received no value yet still has a cached value object; its type and
    // timestamp of -1 tell that it is empty.
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(d_value_type(cached), -1);
    EXPECT_EQ(d_value_timestamp(cached), -1);
}

TEST_F(Tree, DeleteRefusesEverythingButASystemOfTheList)
{
    // Taken before the refused calls so that the comparison shows they removed nothing.
    const auto before = describe_tree(system_);
    // A subsystem can be rebuilt by itself but not deleted by itself; it gets the same -8 as a
    // parameter or null.
    EXPECT_EQ(d_system_delete(d_find_object(system_, "sub")), -8);
    EXPECT_EQ(d_system_delete(d_find_object(system_, "current")), -8);
    EXPECT_EQ(d_system_delete(nullptr), -8);
    EXPECT_EQ(describe_tree(system_), before);
    EXPECT_EQ(d_first_child(nullptr), system_);
}

} // namespace
