// Systems and their links: connection state, user level, sockets the
// library waits on, availability and cached values. A small link stands in
// for the TCP and serial links.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command.h"
#include "event_loop.h"
#include "link.h"
#include "nexal.h"
#include "param.h"
#include "system.h"
#include "system_list.h"
#include "types.h"

namespace {

// The link's state is whatever a test sets by hand. Apart from execute, which ends each request at
// once with -25, the request handlers are empty, so nothing handed to them ever completes.
class test_link : public d_link
{
public:
    test_link(d_system *system, std::vector<int> sockets) : d_link(system), sockets_(std::move(sockets)) {}

    // It carries nothing: every request it is given is refused.
    void execute(const d_req_ptr &req) override { post_failure(req, -25, "Not connected"); }
    void send_monitor_telegram(const std::string &) override {}
    void set_prompt_mode(int) override {}
    void on_connected(const d_req_ptr &, const error_code &) override {}
    void close(const d_req_ptr &, const error_code &) override {}
    void on_request_written(const d_req_ptr &, const error_code &, std::size_t) override {}
    void on_reply(const d_req_ptr &, const error_code &, std::size_t) override {}
    void on_timeout(const d_req_ptr &, const error_code &) override {}
    void open_monitor_line(const d_req_ptr &, const error_code &) override {}
    void close_monitor_line(const d_req_ptr &, const error_code &) override {}
    void on_monitor_written(const d_req_ptr &, const error_code &, std::size_t) override {}
    void on_monitor_line(const d_req_ptr &, const error_code &, std::size_t) override {}

    void set_state(int state)
    {
        // Both mutex_ and state_ come from d_link. The state is written with the lock held, so
        // code that takes the same lock never reads it halfway through a change.
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        state_ = state;
    }

    // Appends and never clears, because the caller gathers the sockets of several systems in one
    // vector and expects them one after another.
    void collect_socket_fds(std::vector<int> &out) const override
    {
        out.insert(out.end(), sockets_.begin(), sockets_.end());
    }

private:
    std::vector<int> sockets_;
};

// Two parameters are named "ul": one at the root, reached as "ul", and one in the subsystem,
// reached as "sub:ul". The compound parameter "scan" takes its members from the type "pair", which
// gives the paths "scan:a" and "scan:b".
const char *k_description = R"(<?xml version="1.0"?>
<system name="ctl">
  <module>
    <param name="ul" type="integer" mode="readonly"/>
    <param name="power" type="real"/>
    <xtypedef name="pair">
      <param name="a" type="integer"/>
      <param name="b" type="string"/>
    </xtypedef>
    <param name="scan" type="pair"/>
  </module>
  <subsystem name="sub">
    <module><param name="ul" type="integer"/></module>
  </subsystem>
</system>)";

class Systems : public ::testing::Test
{
protected:
    // A null xml leaves the system without a model, for tests that only need a link or a place in
    // the list. The fixture deletes the system in TearDown, so a test that deletes one itself must
    // also take it out of created_.
    d_system *make_system(const char *xml = k_description)
    {
        d_object *obj = d_system_new();
        // Recorded before the model is built, so that a system whose build fails is still deleted.
        created_.push_back(obj);
        if (xml != nullptr) {
            EXPECT_EQ(d_build_model_from_str(obj, xml), 0);
        }
        return dynamic_cast<d_system *>(obj);
    }

    // The link has its state before the system gets it. The fixture keeps a shared pointer as
    // well, because TearDown must still reach the link to put it down.
    std::shared_ptr<test_link> give_link(d_system *system, int state, std::vector<int> sockets = {})
    {
        auto link = std::make_shared<test_link>(system, std::move(sockets));
        link->set_state(state);
        system->set_link(link);
        links_.push_back(link);
        return link;
    }

    void TearDown() override
    {
        // A stand-in link never finishes anything: put the lines down, or
        // the deletion's disconnect would wait for them for ever.
        for (const auto &link : links_)
            link->set_state(d_link::disconnected);
        for (d_object *obj : created_)
            EXPECT_EQ(d_system_delete(obj), 0);
        // The event loop is one instance for the whole process, so a reporter left in place would
        // add its socket to the counts of later tests.
        event_loop::instance().set_discovery_socket_reporter(nullptr);
    }

    std::vector<d_object *> created_;
    std::vector<std::shared_ptr<test_link>> links_;
};

TEST_F(Systems, ConnectionStateFollowsTheLinkState)
{
    d_system *system = make_system(nullptr);
    // Having no link at all reads the same as having a disconnected one: state 0 and not idle.
    EXPECT_EQ(system->connection_state(), 0);
    EXPECT_EQ(d_connection_state(system), 0);
    EXPECT_FALSE(system->link_idle());
    EXPECT_STREQ(d_conn_str(system), "");

    struct state_case
    {
        int link_state;
        int connection_state;
        bool idle;
    };
    // Six link states fold into three connection states: connecting, opening and closing all give
    // 1, idle and busy both give 2. Only idle counts as idle, so a busy link is connected but not
    // idle.
    const state_case cases[] = {
        {d_link::disconnected, 0, false}, {d_link::connecting, 1, false}, {d_link::opening, 1, false},
        {d_link::idle, 2, true},          {d_link::busy, 2, false},       {d_link::closing, 1, false},
    };
    auto link = give_link(system, d_link::disconnected);
    for (const auto &c : cases) {
        link->set_state(c.link_state);
        EXPECT_EQ(system->connection_state(), c.connection_state) << c.link_state;
        EXPECT_EQ(d_connection_state(system), c.connection_state) << c.link_state;
        // This call gives the same three-way number, not a plain yes or no: it is 1 while a line
        // is being opened or closed, and 2 once it is up.
        EXPECT_EQ(d_is_connected(system), c.connection_state) << c.link_state;
        EXPECT_EQ(system->link_idle(), c.idle) << c.link_state;
    }
}

TEST_F(Systems, UserLevelNeedsAConnectedLinkAndAnIntegerUl)
{
    d_system *system = make_system();
    d_param *ul = system->user_level_param();
    ASSERT_NE(ul, nullptr);
    EXPECT_EQ(ul, d_find_object(system, "ul"));
    ul->set_cached(d_value::make_int(2));

    EXPECT_EQ(d_user_level(system), -1);  // no link
    EXPECT_EQ(system->cached_user_level(), 2);

    // The cache holds 2 throughout, so the changes in d_user_level below come from the link state
    // alone: -1 while connecting or closing, 2 while idle or busy.
    auto link = give_link(system, d_link::connecting);
    EXPECT_EQ(d_user_level(system), -1);
    link->set_state(d_link::idle);
    EXPECT_EQ(d_user_level(system), 2);
    link->set_state(d_link::busy);
    EXPECT_EQ(d_user_level(system), 2);
    link->set_state(d_link::closing);
    EXPECT_EQ(d_user_level(system), -1);

    // The link is still closing here, but cached_user_level does not look at the link. The -1
    // comes from the cached value being a string, even though its text is "2".
    ul->set_cached(d_value::make_string("2"));
    EXPECT_EQ(system->cached_user_level(), -1);
}

TEST_F(Systems, OnlyAnIntegerUlOfTheRootLevelIsTheUserLevelParameter)
{
    struct ul_case
    {
        const char *label;
        std::string xml;
        bool found;
    };
    // Type names match whatever their case, as "INTEGER" shows. In the last case the search ends
    // at the first "ul", a string, and does not go on to the integer after it, so the system has
    // no user level parameter.
    const ul_case cases[] = {
        {"integer in a module of the root",
         R"(<system name="s"><module><param name="ul" type="INTEGER"/></module></system>)", true},
        {"string", R"(<system name="s"><module><param name="ul" type="string"/></module></system>)", false},
        {"real", R"(<system name="s"><module><param name="ul" type="real"/></module></system>)", false},
        {"inside a subsystem",
         R"(<system name="s"><subsystem name="x"><module><param name="ul" type="integer"/></module></subsystem></system>)",
         false},
        {"only a command",
         R"(<system name="s"><module><cmd name="ul"><ret type="integer"/></cmd></module></system>)", false},
        {"first of two wins",
         R"(<system name="s"><module><param name="ul" type="string"/><param name="ul" type="integer"/></module></system>)",
         false},
    };
    for (const auto &c : cases) {
        d_system *system = make_system(c.xml.c_str());
        EXPECT_EQ(system->user_level_param() != nullptr, c.found) << c.label;
        auto link = give_link(system, d_link::idle);
        if (system->user_level_param() != nullptr)
            system->user_level_param()->set_cached(d_value::make_int(1));
        EXPECT_EQ(d_user_level(system), c.found ? 1 : -1) << c.label;
    }

    // A failed build still looks up "ul".
    d_system *failed = make_system(nullptr);
    // The unknown type "nope" ends the build with -2, but the "ul" declared before it stays in the
    // tree and can be found.
    EXPECT_EQ(d_build_model_from_str(
                  failed, R"(<system name="s"><module><param name="ul" type="integer"/><param name="x" type="nope"/></module></system>)"),
              -2);
    EXPECT_NE(failed->user_level_param(), nullptr);
    // and a rebuild forgets it
    EXPECT_EQ(d_build_model_from_str(failed, R"(<system name="s"/>)"), 0);
    // The pointer must be dropped with the earlier model, as the new one has no "ul".
    EXPECT_EQ(failed->user_level_param(), nullptr);
}

TEST_F(Systems, ActiveSocketsListDiscoveryFirstThenConnectedSystemsInOrder)
{
    d_system *monitored = make_system(nullptr);
    d_system *polled = make_system(nullptr);
    d_system *down = make_system(nullptr);
    make_system(nullptr);  // no link at all
    d_system *connecting = make_system(nullptr);
    give_link(monitored, d_link::idle, {10, 11});
    give_link(polled, d_link::busy, {20});
    give_link(down, d_link::disconnected, {30});
    give_link(connecting, d_link::opening, {40, 41});

    // A null buffer of size 0 just asks for the count. The 3 are sockets 10, 11 and 20: the busy
    // link counts, while the disconnected link's 30 and the opening link's 40 and 41 are left out.
    EXPECT_EQ(d_active_socket_fds(nullptr, 0), 3);

    event_loop::instance().set_discovery_socket_reporter([](std::vector<int> &out) { out.push_back(7); });
    EXPECT_EQ(d_active_socket_fds(nullptr, 0), 4);

    int fds[6] = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(d_active_socket_fds(fds, 6), 4);
    // Only the four entries found are written; the rest of the buffer keeps its -1.
    EXPECT_EQ(std::vector<int>(fds, fds + 6), (std::vector<int>{7, 10, 11, 20, -1, -1}));

    int few[3] = {-1, -1, -1};
    // The result is the number of sockets there are, not the number written: with room for 2 it is
    // still 4, and few[2] stays untouched. A caller must cap it at its buffer size before reading
    // the entries.
    EXPECT_EQ(d_active_socket_fds(few, 2), 4);
    EXPECT_EQ(std::vector<int>(few, few + 3), (std::vector<int>{7, 10, -1}));
}

TEST_F(Systems, ResetAvailabilityLeavesTheSystemsOwnFlag)
{
    d_system *system = make_system();
    // The system's own flag and those of its tree are cleared by separate calls, so that the reset
    // can be seen to restore the second and leave the first.
    system->set_available(false);
    system->set_tree_availability(false);
    EXPECT_FALSE(d_object_available(d_find_object(system, "scan:a")));

    d_reset_availability(system);
    EXPECT_FALSE(d_object_available(system));
    for (const char *path : {"ul", "power", "scan", "scan:a", "scan:b", "sub", "sub:ul"})
        EXPECT_TRUE(d_object_available(d_find_object(system, path))) << path;
}

TEST_F(Systems, ClearingCachedValuesReachesMembersAndSubsystems)
{
    d_system *system = make_system();
    const char *paths[] = {"ul", "power", "scan", "scan:a", "scan:b", "sub:ul"};
    // An integer goes into every parameter, even the real and the compound one, because only the
    // presence of a value matters here.
    for (const char *path : paths)
        dynamic_cast<d_param *>(d_find_object(system, path))->set_cached(d_value::make_int(5));
    system->clear_cached_values();
    for (const char *path : paths) {
        // A value type of -1 means that nothing is cached.
        EXPECT_EQ(d_value_type(d_get_param_cached(d_find_object(system, path))), -1) << path;
    }
}

TEST_F(Systems, TypeListsEncodingsAndSharedArguments)
{
    d_system *system = make_system(R"(<system name="s">
        <xtypedef name="dev" is_atomic="false">
          <description>  two spaces each side  </description>
          <param name="m" type="integer"><description>member text</description></param>
          <cmd name="k" input="Text" output="BASE64"><description>cmd text</description><arg name="a" type="real"/></cmd>
        </xtypedef>
        <module>
          <cmd name="c1" input="base64" output="text"/>
          <cmd name="c2" input="" output="hex"/>
          <param name="p" type="dev"/>
        </module>
        <subsystem name="sub"/>
      </system>)");

    const auto &types = system->types();
    // Six native types come first, each with an id equal to its index, and the declared "dev"
    // follows as the seventh.
    ASSERT_EQ(types.size(), 7u);
    const char *natives[] = {"void", "boolean", "integer", "real", "string", "binary"};
    for (int id = 0; id < 6; ++id) {
        EXPECT_EQ(types[static_cast<std::size_t>(id)]->name, natives[id]);
        EXPECT_EQ(types[static_cast<std::size_t>(id)]->id, id);
        EXPECT_EQ(types[static_cast<std::size_t>(id)]->description, "Native type");
    }
    const d_type &dev = *types[6];
    EXPECT_EQ(dev.id, type_compound);
    EXPECT_EQ(dev.description, "  two spaces each side  ");
    ASSERT_EQ(dev.members.size(), 1u);
    EXPECT_EQ(dev.members[0]->description, "member text");
    ASSERT_EQ(dev.commands.size(), 1u);
    EXPECT_EQ(dev.commands[0]->description, "cmd text");
    EXPECT_EQ(dev.commands[0]->input_encoding, encoding_text);
    EXPECT_EQ(dev.commands[0]->output_encoding, encoding_base64);
    // Lookup ignores case but not spaces: "DEV" finds the type, "dev " does not.
    EXPECT_EQ(system->find_type("DEV"), &dev);
    EXPECT_EQ(system->find_type("dev "), nullptr);

    // a subsystem has its own native types
    auto *sub = dynamic_cast<d_system *>(d_find_object(system, "sub"));
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->types().size(), 6u);
    // The same type name gives different objects at different levels, so types of two systems
    // cannot be compared by pointer. Declared types are not inherited either: the subsystem does
    // not know "dev".
    EXPECT_NE(sub->find_type("integer"), system->find_type("integer"));
    EXPECT_EQ(sub->find_type("dev"), nullptr);

    auto *c1 = dynamic_cast<d_cmd *>(d_find_object(system, "c1"));
    auto *c2 = dynamic_cast<d_cmd *>(d_find_object(system, "c2"));
    auto *k = dynamic_cast<d_cmd *>(d_find_object(system, "p:k"));
    ASSERT_TRUE(c1 && c2 && k);
    EXPECT_EQ(c1->input_encoding(), encoding_base64);
    EXPECT_EQ(c1->output_encoding(), encoding_text);
    EXPECT_EQ(c2->input_encoding(), encoding_none);
    // An encoding name that is not known, such as "hex", does not fail the build but ends as
    // encoding_none.
    EXPECT_EQ(c2->output_encoding(), encoding_none);
    EXPECT_EQ(k->input_encoding(), encoding_text);
    EXPECT_EQ(k->output_encoding(), encoding_base64);
    // the command of a compound parameter shares the declaration's arguments
    ASSERT_EQ(k->arguments().size(), 1u);
    // This compares pointers, not contents: a change to the argument in one place shows in the
    // other.
    EXPECT_EQ(k->arguments()[0], dev.commands[0]->arguments[0]);
    // A command declared without a ret element returns void.
    EXPECT_EQ(k->return_type(), system->find_type("void"));
    // a member parameter points at the type of its level
    EXPECT_EQ(dynamic_cast<d_param *>(d_find_object(system, "p:m"))->type(), system->find_type("integer"));
}

TEST_F(Systems, SystemListKeepsOrderWhenOneIsDeleted)
{
    // The list belongs to the whole process, so the test counts from what is already there.
    const std::size_t before = system_list::systems().size();
    d_system *a = make_system(nullptr);
    d_system *b = make_system(nullptr);
    d_system *c = make_system(nullptr);
    EXPECT_EQ(d_next_child(a), b);
    EXPECT_EQ(d_system_delete(b), 0);
    // The fixture's list held a, b and c in that order, so b is at index 1. Left in, TearDown
    // would delete it again and fail on the -8 seen below.
    created_.erase(created_.begin() + 1);
    EXPECT_EQ(d_next_child(a), c);
    EXPECT_EQ(d_next_child(c), nullptr);
    EXPECT_EQ(system_list::systems().size(), before + 2);
    // A system that has left the list is refused with -8 when it is deleted a second time.
    EXPECT_EQ(d_system_delete(b), -8);
}

} // namespace
