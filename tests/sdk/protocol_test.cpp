// The command-line protocol as the links apply it: how text read up to the
// prompt divides into output lines and the reply, error replies, the read
// completion rule, command input data and the reply time-outs.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base64.h"
#include "link.h"
#include "request.h"
#include "system.h"
#include "tcp_link.h"

namespace {

// A request that keeps what the link hands it.
struct probe_req : d_req
{
    probe_req() : d_req(d_req_type::param_get, nullptr, false) {}
    void write_request(std::string &) override {}
    // Keeps each call as one entry with its exact bytes, so a test sees how lines were grouped as
    // well as their text.
    void output(const char *data, std::size_t len) override { outputs.emplace_back(data, len); }
    void on_reply(std::string_view) override {}
    std::vector<std::string> outputs;
};

// A TCP link that is never connected, for its text handling.
struct probe_link : d_tcp_link
{
    explicit probe_link(d_system *system) : d_tcp_link(system, "127.0.0.1", 1, 0) {}
    // Trailing white space is cut before comparing, so the tests settle the text of the reply but
    // not whether reply_text_ still holds a line end.
    std::string reply() const { return std::string(trim_trailing_space(reply_text_)); }
    void set_state(int state) { state_ = state; }
};

struct split_case
{
    const char *name;
    // One element per read, in order of arrival. Only the last may end in the prompt, because the
    // test expects split_reply to return true there and false before.
    std::vector<std::string> chunks;
    // One element per call of output(), not per line: two lines passed on together form a single
    // element.
    std::vector<std::string> outputs;
    std::string reply;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// split_case. Failures then show the case name.
void PrintTo(const split_case &c, std::ostream *os)
{
    *os << c.name;
}

class SplitReply : public ::testing::TestWithParam<split_case>
{
};

TEST_P(SplitReply, DividesOutputLinesFromTheReply)
{
    const split_case &c = GetParam();
    d_system system(nullptr);
    auto link = std::make_shared<probe_link>(&system);
    probe_req req;
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
        const bool last = i + 1 == c.chunks.size();
        // The same link and request serve all chunks, because text from one read can become the
        // reply in a later one: "42\n" turns into the reply only when "> " follows.
        EXPECT_EQ(link->split_reply(req, c.chunks[i].data(), c.chunks[i].size()), last) << "chunk " << i;
    }
    EXPECT_EQ(req.outputs, c.outputs);
    EXPECT_EQ(link->reply(), c.reply);
    link->detach();
}

// The last line before the prompt that is not empty is the reply, and the lines ahead of it are
// output. "x\ny\n42\n> " in one read gives the single output "x\ny\n" and the reply "42", whereas
// "a\n" and "b\n" read separately give two outputs. In "out\n\n> " the empty line is passed over,
// so "out" is the reply.
INSTANTIATE_TEST_SUITE_P(
    Chunks, SplitReply,
    ::testing::Values(
        split_case{"lines_in_three_reads", {"a\n", "b\n", "42\n> "}, {"a\n", "b\n"}, "42"},
        split_case{"carriage_return", {"42\r\n> "}, {}, "42"},
        split_case{"lines_in_one_read", {"x\ny\n42\n> "}, {"x\ny\n"}, "42"},
        split_case{"prompt_alone_keeps_the_previous_line", {"a\n", "42\n", "> "}, {"a\n"}, "42"},
        split_case{"one_character_and_prompt_keeps_the_previous_line", {"42\n", "x> "}, {}, "42"},
        split_case{"empty_reply_line", {"out\n\n> "}, {}, "out"},
        split_case{"error_reply", {"note\nError: -10 parameter not readable\n> "}, {"note\n"},
                   "Error: -10 parameter not readable"},
        split_case{"greeting_without_banner", {"\n> "}, {}, ""}),
    [](const ::testing::TestParamInfo<split_case> &info) { return info.param.name; });

TEST(SplitReplyWhileOpening, LeavesOutputAndReplyAlone)
{
    // While a serial connect handshake is read, nothing is output or kept.
    d_system system(nullptr);
    auto link = std::make_shared<probe_link>(&system);
    probe_req req;
    link->set_state(d_link::opening);
    const std::string chunk = "junk\nmore\n> ";
    // The prompt is still recognized in this state, so the return value is true although the text
    // before it is dropped.
    EXPECT_TRUE(link->split_reply(req, chunk.data(), chunk.size()));
    EXPECT_TRUE(req.outputs.empty());
    EXPECT_EQ(link->reply(), "");
    link->detach();
}

TEST(MatchLineOrPrompt, CompletesAtALineEndOrThePrompt)
{
    // Only the end of the bytes counts: a line feed, or ">" followed by a blank. "x>" still lacks
    // its blank and " >" has the two in the wrong order, so neither matches. The empty string
    // checks that nothing ahead of the range is needed.
    const std::pair<std::string, bool> cases[] = {
        {"abc", false}, {"x>", false}, {"abc\n", true}, {"x> ", true}, {"> ", true},
        {"", false},    {">", false},  {" >", false},   {"a\r\n", true}, {"\n", true},
    };
    for (const auto &[bytes, match] : cases)
        EXPECT_EQ(d_link::match_line_or_prompt(bytes.data(), bytes.data() + bytes.size()), match) << bytes;
}

TEST(ErrorReply, CodeAndTextAreParsed)
{
    struct error_case
    {
        std::string reply;
        bool error;
        int code;
        std::string text;
    };
    // The prefix is "Error:" in either case plus a blank; a tab does not replace the blank.
    // Without a number the code is -8 and the rest is kept as text, as in "Error: busy". A number
    // too large for int is clamped to 2147483647.
    const error_case cases[] = {
        {"Error: -10 parameter not readable", true, -10, "parameter not readable"},
        {"error: -3", true, -3, ""},
        {"Error: busy", true, -8, "busy"},
        {"ERROR: 5 warn", true, 5, "warn"},
        {"Error:  -7 two blanks", true, -7, "two blanks"},
        {"Error: +4 plus", true, 4, "plus"},
        {"Error: 99999999999 huge", true, 2147483647, "huge"},
        {"Error: ", true, -8, ""},
        {"Error:-1 no blank", false, 0, "untouched"},
        {"42", false, 0, "untouched"},
        {"Errors: 1", false, 0, "untouched"},
        {"eRrOr: 3 mixed case", true, 3, "mixed case"},
        {"Error:\t-1 tab", false, 0, "untouched"},
        {"\xc9rror: 1 accented", false, 0, "untouched"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(d_link::is_error_reply(c.reply), c.error) << c.reply;
        // The marker separates text that was cleared, as for "error: -3", from text that was never
        // written because the reply is no error.
        std::string text = "untouched";
        EXPECT_EQ(d_link::parse_error_reply(c.reply, text), c.code) << c.reply;
        EXPECT_EQ(text, c.text) << c.reply;
    }
}

TEST(CommandInput, Base64InLinesOf76CharactersEndedByAHashLine)
{
    auto bytes = [](std::size_t n) {
        std::string s;
        // The values wrap around at 256, so the longer inputs contain bytes above 127, and each
        // input that is not empty starts with a zero byte.
        for (std::size_t i = 0; i < n; ++i)
            s += static_cast<char>(i * 13);
        return s;
    };
    // Input size -> how the encoded characters are laid out before "#\n":
    // full lines of 76 characters, each with its line feed, then the rest.
    const std::pair<std::size_t, std::vector<std::size_t>> cases[] = {
        {0, {}}, {1, {4}}, {57, {76, 0}}, {75, {76, 24}}, {114, {76, 76, 0}},
    };
    // 57 bytes encode to exactly 76 characters, so the line is full, gets its line feed, and "#"
    // stands on a line of its own. 75 bytes encode to 100 characters, 76 and 24, and "#" directly
    // follows the short line. Empty input leaves just "#\n".
    for (const auto &[size, layout] : cases) {
        const std::string input = bytes(size);
        const std::string encoded = base64_encode(input);
        std::string expected;
        std::size_t pos = 0;
        for (std::size_t i = 0; i < layout.size(); ++i) {
            expected += encoded.substr(pos, layout[i]);
            pos += layout[i];
            if (layout[i] == 76)
                expected += '\n';
        }
        // Guards the table itself: the layout has to use up all encoded characters, otherwise the
        // expected text would be incomplete.
        ASSERT_EQ(pos, encoded.size()) << size;
        expected += "#\n";
        std::string out;
        append_command_input(out, 5, input.data(), static_cast<int>(input.size()));
        EXPECT_EQ(out, expected) << size;
    }
    // A zero byte is data and not the end of a string: its eight zero bits give "AA", padded with
    // "==".
    EXPECT_EQ([&] { std::string s; append_command_input(s, 5, "\x00", 1); return s; }(), "AA==#\n");
    // Text input goes out as it is, with nothing added.
    const std::tuple<int, const char *, int, std::string> plain[] = {
        {4, "abc", 3, "abc"}, {0, "x\ny", 3, "x\ny"}, {4, nullptr, 0, ""}, {4, "a\0b", 3, std::string("a\0b", 3)},
    };
    for (const auto &[encoding, data, len, expected] : plain) {
        std::string out;
        // The length bounds the data, so "a\0b" goes out as three bytes and a null pointer with
        // length 0 adds nothing.
        append_command_input(out, encoding, data, len);
        EXPECT_EQ(out, expected);
    }
}

TEST(RequestTimeout, DependsOnTheKind)
{
    d_system system(nullptr);
    const std::pair<d_req_type, int> cases[] = {
        {d_req_type::param_get, 30}, {d_req_type::param_gsv, 30}, {d_req_type::param_set, 30},
        {d_req_type::cmd_exec, 360}, {d_req_type::connect, 30},   {d_req_type::disconnect, -1},
        {d_req_type::browse, -1},    {d_req_type::monitor, 30},   {d_req_type::tree, 30},
    };
    // The type of probe_req is fixed to param_get, so this one takes it as an argument.
    struct kind_req : d_req
    {
        explicit kind_req(d_req_type type) : d_req(type, nullptr, false) {}
        void write_request(std::string &) override {}
        void on_reply(std::string_view) override {}
    };
    for (const auto &[type, seconds] : cases) {
        kind_req req(type);
        EXPECT_EQ(d_link::request_timeout(&req), seconds) << static_cast<int>(type);
    }
    // A null request is accepted too and has a value of its own.
    EXPECT_EQ(d_link::request_timeout(nullptr), 1);
}

TEST(RequestStates, CancelAndMarkSentFollowTheStateTable)
{
    struct state_req : d_req
    {
        explicit state_req(d_req_type type) : d_req(type, nullptr, true) {}
        void write_request(std::string &) override {}
        void on_reply(std::string_view) override {}
    };
    // cancel: state before -> (result, state after)
    const std::tuple<d_req_state, int, d_req_state> cancels[] = {
        {d_req_state::queued, 0, d_req_state::cancel_requested},
        {d_req_state::in_progress, 0, d_req_state::cancel_in_progress},
        {d_req_state::cancel_requested, -1, d_req_state::cancel_requested},
        {d_req_state::cancel_in_progress, 1, d_req_state::cancel_in_progress},
        {d_req_state::sent, 2, d_req_state::sent},
        {d_req_state::finished, 3, d_req_state::finished},
    };
    for (const auto &[before, result, after] : cancels) {
        state_req req(d_req_type::param_get);
        req.set_state(before);
        EXPECT_EQ(req.cancel(), result) << static_cast<int>(before);
        EXPECT_EQ(req.state(), after) << static_cast<int>(before);
    }
    state_req on_wire(d_req_type::param_get);
    // A cancel that arrives while the request is being written must survive the end of the write,
    // so mark_sent() leads to cancel_requested here and not to sent.
    on_wire.set_state(d_req_state::cancel_in_progress);
    on_wire.mark_sent();
    EXPECT_EQ(on_wire.state(), d_req_state::cancel_requested);
    on_wire.set_state(d_req_state::in_progress);
    on_wire.mark_sent();
    EXPECT_EQ(on_wire.state(), d_req_state::sent);
    // A line that fails after the request was answered leaves it finished
    // (else the queue would keep it for ever).
    on_wire.set_state(d_req_state::finished);
    on_wire.mark_sent();
    EXPECT_EQ(on_wire.state(), d_req_state::finished);

    // Only subscriptions and discovery return to queued after completing.
    for (d_req_type type : {d_req_type::monitor, d_req_type::browse, d_req_type::param_get}) {
        state_req req(type);
        req.set_state(d_req_state::sent);
        req.complete(0, "Success");
        EXPECT_EQ(req.state(), type == d_req_type::param_get ? d_req_state::finished : d_req_state::queued);
        // The state is forced again on the same request, whatever the first completion left. From
        // cancel_requested even a subscription ends as finished, so a canceled one does not go
        // back to the queue.
        req.set_state(d_req_state::cancel_requested);
        req.complete(-26, "Request canceled");
        EXPECT_EQ(req.state(), d_req_state::finished);
    }
}

} // namespace
