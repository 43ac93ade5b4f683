// Event loop, callbacks, log threshold and version through the C interface.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "nexal.h"

namespace {

// Checks the parts of the C interface that need no device: version checks, the log threshold, the
// callback setters and an idle event loop. The threshold and the callback pointers outlive a
// single test, so the cases put them back as they go: the threshold ends at 2 and the setters end
// on null. The log cases build a faulty XML description to provoke messages of known levels and
// read them through log_capture.
TEST(ApiVersion, VersionText)
{
    EXPECT_STREQ(d_version(), "2.3.0");
    EXPECT_EQ(d_need_poll(), 1);
}

TEST(ApiVersion, CheckVersionTable)
{
    struct version_case
    {
        unsigned short major;
        unsigned short minor;
        const char *expected;  // null: usable
    };
    const version_case cases[] = {
        {2, 0, nullptr},
        {2, 3, nullptr},
        {2, 4, "SDK version too old (minor mismatch)"},
        {2, 65535, "SDK version too old (minor mismatch)"},
        {3, 0, "SDK version too old (major mismatch)"},
        {65535, 0, "SDK version too old (major mismatch)"},
        {1, 9, "SDK version too new (major mismatch)"},
        {0, 0, "SDK version too new (major mismatch)"},
    };
    for (const auto &c : cases) {
        // The major number decides before the minor: 1.9 reports a major mismatch although 9 is
        // above 3. Within major 2, a lower or equal minor is usable, so 2.0 and 2.3 give null and
        // 2.4 is refused.
        const char *result = d_check_version(c.major, c.minor);
        if (c.expected == nullptr)
            EXPECT_EQ(result, nullptr) << c.major << "." << c.minor;
        else
            EXPECT_STREQ(result, c.expected) << c.major << "." << c.minor;
    }
}

TEST(ApiLog, ThresholdIsClampedAndThePreviousOneReturned)
{
    // Right after load the threshold is 2.
    EXPECT_EQ(d_set_log_level(2), 2);
    struct level_case
    {
        int request;
        int stored;
    };
    const level_case cases[] = {{-3, 0}, {7, 4}, {1, 1}, {4, 4}, {0, 0}, {-2147483647 - 1, 0}, {2147483647, 4}, {2, 2}};
    int previous = 2;
    for (const auto &c : cases) {
        // Each call returns what the call before it stored, so clamping shows one step later: -3
        // is stored as 0, which the request for 7 returns, and that 7 comes back as 4.
        EXPECT_EQ(d_set_log_level(c.request), previous) << c.request;
        previous = c.stored;
    }
    // Confirms the last table entry and leaves the threshold at 2 for the tests that follow.
    EXPECT_EQ(d_set_log_level(2), 2);
}

TEST(ApiLog, LinesBelowTheThresholdAreDropped)
{
    // A description with an unknown encoding warns at level 2 and fails at
    // level 3: at threshold 3 only the failure arrives, at 4 nothing.
    const char *xml = R"(<system name="s"><module>
        <cmd name="c" input="hex"/>
        <param name="p" type="nope"/></module></system>)";
    d_object *system = d_system_new();
    {
        log_capture capture(2);
        EXPECT_EQ(d_build_model_from_str(system, xml), -2);
        EXPECT_EQ(capture.texts(), (std::vector<std::string>{"2 Command 'c' has unknown input type 'hex'",
                                                              "3 Parameter 'p' has no previous declared type 'nope'"}));
    }
    {
        log_capture capture(3);
        EXPECT_EQ(d_build_model_from_str(system, xml), -2);
        EXPECT_EQ(capture.texts(), (std::vector<std::string>{"3 Parameter 'p' has no previous declared type 'nope'"}));
    }
    {
        log_capture capture(4);
        EXPECT_EQ(d_build_model_from_str(system, xml), -2);
        EXPECT_TRUE(capture.lines().empty());
    }
    {
        // Without a callback nothing is attempted.
        log_capture capture(0);
        d_set_log_callback(nullptr);
        EXPECT_EQ(d_build_model_from_str(system, xml), -2);
        EXPECT_TRUE(capture.lines().empty());
    }
    EXPECT_EQ(d_system_delete(system), 0);
}

void req_cb_a(d_req *, int, const char *) {}
void req_cb_b(d_req *, int, const char *) {}
void out_cb(d_req *, const char *, int) {}
void comm_cb(d_object *, int, int, const unsigned char *, int) {}
void log_cb(int, d_req *, d_object *, const char *) {}

TEST(ApiCallbacks, SettersReturnThePreviousPointer)
{
    // Each call checks the pointer set by the one before, and the last call of each setter
    // installs null again. The first expectation of null fails if an earlier test left a callback
    // installed.
    EXPECT_EQ(d_set_req_callback(req_cb_a), nullptr);
    EXPECT_EQ(d_set_req_callback(req_cb_b), req_cb_a);
    EXPECT_EQ(d_set_req_callback(nullptr), req_cb_b);
    EXPECT_EQ(d_set_output_callback(out_cb), nullptr);
    EXPECT_EQ(d_set_output_callback(nullptr), out_cb);
    EXPECT_EQ(d_set_comm_callback(comm_cb), nullptr);
    EXPECT_EQ(d_set_comm_callback(nullptr), comm_cb);
    EXPECT_EQ(d_set_log_callback(log_cb), nullptr);
    EXPECT_EQ(d_set_log_callback(nullptr), log_cb);
}

TEST(ApiLoop, IdleLoopReturnsZeroAndRecoversFromStop)
{
    EXPECT_EQ(d_poll(), 0);
    EXPECT_EQ(d_poll_one(), 0);
    EXPECT_EQ(d_run_one(), 0);
    // A stop with nothing running must not stick: the following run returns 0 instead of blocking,
    // and polling still works.
    d_stop();
    EXPECT_EQ(d_run(), 0);
    EXPECT_EQ(d_poll(), 0);
    EXPECT_EQ(d_active_socket_fds(nullptr, 0), 0);
    // With no open sockets the array must stay as it was, hence the -1 markers.
    int fds[2] = {-1, -1};
    EXPECT_EQ(d_active_socket_fds(fds, 2), 0);
    EXPECT_EQ(fds[0], -1);
}

} // namespace
