// Adapting the object tree to the "(tree)" listing of the connected device.
#include <string>
#include <vector>

#include "link_fixture.h"
#include "tree_walk.h"

namespace {

using testpeer::Line;
using testpeer::Reply;
using testpeer::Verb;

// The full names of the objects below root whose availability is flag.
std::vector<std::string> objects_with_availability(d_object *root, bool flag)
{
    // The result is in depth-first order, each object ahead of its own children, because a match
    // is added before the recursive call. Expected lists in the tests must follow that order, as
    // in "laser1", "laser1:dl", "laser1:dl:cc". The root is never tested or added itself.
    std::vector<std::string> out;
    for (d_object *child = d_first_child(root); child != nullptr; child = d_next_child(child)) {
        if (d_object_available(child) == flag)
            out.push_back(full_name_of(child));
        // The children are searched whatever the parent's own state is, so a match below an object
        // that does not match is still found.
        for (const auto &below : objects_with_availability(child, flag))
            out.push_back(below);
    }
    return out;
}

class TreeAdaptation : public link_test
{
public:
    // describe_tree gives one line per object below the system and none for the system itself,
    // which is the same set that objects_with_availability walks.
    std::size_t object_count() { return describe_tree(system).size(); }
};

TEST_F(TreeAdaptation, ListedPathsAreAvailableTheOthersNot)
{
    connect();
    struct listing_case
    {
        const char *name;
        std::vector<std::string> lines;
        std::vector<std::string> available;
    };
    // A line counts only if its whole name equals an object's name, letter case included, and text
    // follows the name. A listed path whose parent is not listed stays unavailable, so "laser1:dl
    // y" alone marks nothing as available.
    const listing_case cases[] = {
        {"nested paths", {"laser1 x", "laser1:dl y", "laser1:dl:cc z"}, {"laser1", "laser1:dl", "laser1:dl:cc"}},
        {"a longer name is another object", {"laser1 x", "laser1:dlx y"}, {"laser1"}},
        {"a name without text after it", {"laser1", "ul integer"}, {"ul"}},
        {"no parent, no child", {"laser1:dl y"}, {}},
        {"unknown lines are ignored", {"nothing here", "ul integer", "cbc sub", "cbc:board b"},
         {"ul", "cbc", "cbc:board"}},
        {"nothing listed", {}, {}},
        {"letter case matters", {"UL integer", "ul integer"}, {"ul"}},
    };
    for (const auto &c : cases) {
        controller->setTreeListing(c.lines);
        // Each case starts with all objects available, so marks from the listing before cannot
        // leak into it.
        d_reset_availability(system);
        ASSERT_EQ(d_adapt_tree(system), 0) << c.name;
        EXPECT_EQ(objects_with_availability(system, true), c.available) << c.name;
        // The two lists must add up to the whole tree: with nothing listed, every object below the
        // system has to be in the unavailable one.
        EXPECT_EQ(objects_with_availability(system, false).size() + c.available.size(), object_count()) << c.name;
        // The system itself is not marked.
        EXPECT_TRUE(d_object_available(system)) << c.name;
    }
    d_reset_availability(system);
    EXPECT_TRUE(objects_with_availability(system, false).empty());
}

TEST_F(TreeAdaptation, TheDevicesOwnListingMarksWhatItLacks)
{
    controller->setPresent("laser1:dl:motor", false);
    connect();
    const int id = d_request_id(d_adapt_tree_async(system));
    ASSERT_TRUE(wait_completed(id));
    EXPECT_EQ(only_completion(id).code, 0);
    EXPECT_EQ(only_completion(id).text, "Success");
    EXPECT_EQ(only_completion(id).result, "int 0");
    // The listing reached the output callback.
    EXPECT_NE(recorder::instance().output_of(id).find("laser1:dl:cc:current-set real\n"), std::string::npos);
    std::vector<std::string> missing = objects_with_availability(system, false);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(missing.empty());
    // rfind with start position 0 can only match at the beginning, so this is a prefix test: the
    // motor object and those below it give 0, other names give npos.
    for (const auto &name : missing)
        EXPECT_EQ(name.rfind("laser1:dl:motor", 0), 0u) << name;
    EXPECT_FALSE(d_object_available(obj("laser1:dl:motor")));
    EXPECT_TRUE(d_object_available(obj("laser1:dl:cc:current-set")));
    EXPECT_TRUE(d_object_available(obj("cbc:board:scope:channel1:enabled")));
}

TEST_F(TreeAdaptation, AFailedListingChangesNothing)
{
    connect();
    // The device now lacks an object of the model, so a listing applied by mistake would show up
    // as unavailable objects.
    controller->setPresent("laser1", false);
    const struct
    {
        Reply reply;
        int code;
    } cases[] = {{Reply::value("zero"), -2}, {Reply::error(-12, "command not executable"), -12}};
    for (const auto &c : cases) {
        controller->clearScripts();
        // A reply that is no listing gives -2, while a device error keeps its own code, here -12.
        controller->script(Verb::Tree, "", c.reply, 1);
        EXPECT_EQ(d_adapt_tree(system), c.code);
        EXPECT_TRUE(objects_with_availability(system, false).empty());
    }
    // Not connected: nothing is asked.
    ASSERT_EQ(d_disconnect(system), 0);
    // Drops the traffic of the earlier calls, so the check for an empty command line covers only
    // the call made after disconnecting.
    controller->clearTraffic();
    EXPECT_EQ(d_adapt_tree(system), -25);
    EXPECT_EQ(controller->received(Line::Command), "");
    // The asynchronous form still hands out a request id when not connected; the -25 arrives with
    // the completion.
    const int id = d_request_id(d_adapt_tree_async(system));
    ASSERT_TRUE(wait_completed(id));
    EXPECT_EQ(only_completion(id).code, -25);
    EXPECT_TRUE(objects_with_availability(system, false).empty());
}

} // namespace
