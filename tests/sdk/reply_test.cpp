// Replies: results and completions per kind, output lines before the reply,
// replies split across reads, error replies and invalid literals.
#include <string>
#include <vector>

#include "link_fixture.h"

namespace {

using testpeer::Line;
using testpeer::Reply;
using testpeer::Verb;

// Fixture for the reply tests. A test scripts the controller, makes a request, pumps until the
// completion for its id is recorded and then compares the record. The recorder is one shared
// instance, which is why loops that reuse a parameter clear it between cases.
class Replies : public link_test
{
public:
    // Sends bytes on the command line and waits until the library has read
    // them (it reports a read once it ends at a line end or the prompt).
    void send_and_wait_read(const std::string &bytes)
    {
        // The count is taken before the send because recorded traffic adds up over a test. With 10
        // bytes already recorded and a piece of 2, the wait ends at 12; a count taken after the
        // send could include the piece and wait for bytes that do not come.
        const std::size_t before = recorder::instance().traffic_on(0, 1).size();
        controller->sendRaw(Line::Command, bytes);
        ASSERT_TRUE(pump_until([&] { return recorder::instance().traffic_on(0, 1).size() >= before + bytes.size(); }))
            << bytes;
    }
};

// The requests are made together and matched by id afterwards, so this also checks that replies of
// different kinds are not mixed up while several requests are waiting.
TEST_F(Replies, ResultsAndCompletionsPerKind)
{
    connect();
    controller->setValue("laser1:dl:cc:current-set", "85.5");
    // The set value differs from the actual value on purpose: 86 against 85.5 shows which of the
    // two a request really read.
    controller->setSetValue("laser1:dl:cc:current-set", "86");
    controller->setValue("last-reading", "(7 2.5 \"mA\" #t)");
    controller->setCommandResult("system-summary", "\"all fine\"");

    struct kind_case
    {
        const char *name;
        int id;
        std::string result;
    };
    d_value *one = d_value_new();
    d_value_set_int(one, 1);
    // Building this table makes the requests. A braced list is evaluated from left to right, so
    // the order of the rows is the order of the requests, which the check on rising ids at the end
    // relies on. Moving a call out of the table would break that.
    const kind_case cases[] = {
        {"get", d_request_id(d_get_param_async(obj("laser1:dl:cc:current-set"))), "real 85.5"},
        {"get set value", d_request_id(d_gsv_param_async(obj("laser1:dl:cc:current-set"))), "real 86"},
        {"get tuple", d_request_id(d_get_param_async(obj("last-reading"))), "tuple(int 7, real 2.5, str mA, bool 1)"},
        {"write", d_request_id(d_set_param_int_async(obj("cbc:board:scope:channel2:input"), -3)), "int 0"},
        {"execute", d_request_id(d_exec_command_async(obj("system-summary"), nullptr)), "str all fine"},
        {"execute void", d_request_id(d_exec_command_async(obj("laser1:dl:lock:open"), nullptr)), "void"},
        {"execute integer", d_request_id(d_exec_command_async(obj("laser1:dl:lock:select-lockpoint"), one)),
         "int 0"},
    };
    // The argument is freed before the first wait, while its request may still be queued. The
    // request therefore has to work without the caller's value once the call has returned.
    d_value_delete(one);
    for (const auto &c : cases) {
        ASSERT_TRUE(wait_completed(c.id)) << c.name;
        const completion_record done = only_completion(c.id);
        EXPECT_EQ(done.code, 0) << c.name;
        // A write carries the device's status as code and no text.
        EXPECT_EQ(done.text, std::string(c.name) == "write" ? "" : "Success") << c.name;
        EXPECT_EQ(done.result, c.result) << c.name;
    }
    // A read keeps its value in the parameter's cache; a read of the set
    // value does not touch it.
    EXPECT_EQ(describe_value(d_get_param_cached(obj("laser1:dl:cc:current-set"))), "real 85.5");
    EXPECT_EQ(describe_value(d_get_param_cached(obj("last-reading"))), "tuple(int 7, real 2.5, str mA, bool 1)");
    // Ids rise in the order the requests were made.
    for (std::size_t i = 1; i < std::size(cases); ++i)
        EXPECT_GT(cases[i].id, cases[i - 1].id);
}

TEST_F(Replies, ErrorRepliesGiveTheirCodeAndText)
{
    connect();
    const std::string path = "laser1:dl:cc:current-set";
    struct error_case
    {
        Reply reply;
        int code;
        std::string text;
    };
    // The prefix is matched in any case of letters. A number after it becomes the code, positive
    // ones included, and the rest becomes the text: "ERROR: 5 warn" gives 5 and "warn". Without a
    // number the code is -8 and the whole rest is text, as for "busy". Blanks and tabs at the end
    // are cut off.
    const error_case cases[] = {
        {Reply::error(-10, "parameter not readable"), -10, "parameter not readable"},
        {Reply::line("Error: busy"), -8, "busy"},
        {Reply::line("error: -3"), -3, ""},
        {Reply::line("ERROR: 5 warn"), 5, "warn"},
        {Reply::line("Error: -4 trailing blanks   \t"), -4, "trailing blanks"},
    };
    for (const auto &c : cases) {
        // The previous case's script goes first, so that the reply can come from this case's
        // script alone.
        controller->clearScripts();
        controller->script(Verb::ParamRef, path, c.reply);
        recorder::instance().clear();
        const int req = d_request_id(d_get_param_async(obj(path.c_str())));
        ASSERT_TRUE(wait_completed(req)) << c.text;
        const completion_record done = only_completion(req);
        EXPECT_EQ(done.code, c.code) << c.text;
        EXPECT_EQ(done.text, c.text) << c.text;
        // The blank before the text stays even if the text is empty: "error: -3" is described as
        // "error -3 " with a trailing blank.
        EXPECT_EQ(done.result, "error " + std::to_string(c.code) + " " + c.text);
        // The error stays as the parameter's cached value.
        EXPECT_EQ(describe_value(d_get_param_cached(obj(path.c_str()))), done.result);
    }
    // The synchronous read returns the same in the cached slot.
    controller->clearScripts();
    controller->script(Verb::ParamRef, path, Reply::error(-10, "parameter not readable"));
    const d_value *v = d_get_param(obj(path.c_str()));
    // This compares pointers, not contents: the synchronous read hands out the parameter's own
    // cached slot. The caller does not own it and must not delete it.
    EXPECT_EQ(v, d_get_param_cached(obj(path.c_str())));
    EXPECT_EQ(describe_value(v), "error -10 parameter not readable");
    // The line stays usable.
    controller->clearScripts();
    EXPECT_EQ(describe_value(d_get_param(obj("ul"))), "int 3");
}

TEST_F(Replies, WritesReportTheDeviceStatus)
{
    connect();
    const std::string path = "laser1:dl:cc:current-set";
    struct write_case
    {
        Reply reply;
        int code;
        std::string text;
        std::string result;
    };
    // A write is answered with an integer status, which becomes the code: "1" gives code 1 and the
    // result "int 1", not an error value. A reply that is no integer gives -2 with the parser's
    // text, and an error reply keeps its own code and text.
    const write_case cases[] = {
        {Reply::value("0"), 0, "", "int 0"},
        {Reply::value("1"), 1, "", "int 1"},
        {Reply::value("abc"), -2, "Invalid integer literal", "error -2 Invalid integer literal"},
        {Reply::error(-13, "invalid value"), -13, "invalid value", "error -13 invalid value"},
    };
    for (const auto &c : cases) {
        controller->clearScripts();
        // Scripted without a count, the reply serves the three writes of this round: the
        // asynchronous one and both synchronous forms. With a count of 1 the later two would not
        // get it.
        controller->script(Verb::ParamSet, path, c.reply);
        recorder::instance().clear();
        const int req = d_request_id(d_set_param_real_async(obj(path.c_str()), 1.0));
        ASSERT_TRUE(wait_completed(req));
        const completion_record done = only_completion(req);
        EXPECT_EQ(done.code, c.code) << c.result;
        EXPECT_EQ(done.text, c.text) << c.result;
        EXPECT_EQ(done.result, c.result);
        // The synchronous forms: the status, and the result in the third slot.
        EXPECT_EQ(d_set_param_real(obj(path.c_str()), 1.0), c.code) << c.result;
        d_value *value = d_value_new();
        d_value_set_real(value, 2.0);
        EXPECT_EQ(describe_value(d_set_param_2(obj(path.c_str()), value)), c.result);
        d_value_delete(value);
    }
    // A write leaves the cached value alone.
    EXPECT_EQ(describe_value(d_get_param_cached(obj(path.c_str()))), "empty");
}

TEST_F(Replies, InvalidLiteralsCompleteWithTheParsersText)
{
    connect();
    struct literal_case
    {
        const char *path;
        std::string reply;
        std::string result;
    };
    // The parameter's type decides which parser reads the reply and so which text is reported.
    // 9223372036854775808 is one more than a signed 64-bit integer can hold, "1e" lacks the digits
    // of its exponent, and "#true" fails although "#t" is the accepted spelling.
    const literal_case cases[] = {
        {"uptime", "abc", "error -2 Invalid integer literal"},
        {"uptime", "12 13", "error -2 Invalid integer literal"},
        {"uptime", "9223372036854775808", "error -2 Invalid integer literal"},
        {"laser1:dl:cc:current-set", "1e", "error -2 Invalid real literal"},
        {"emission", "#true", "error -2 Invalid boolean literal"},
        {"laser1:label", "unquoted", "error -2 Unquoted string literal"},
        {"laser1:dl:lock:background-trace", "AAEC", "error -2 Unquoted binary literal"},
        {"uptime", std::string("\x01\xff garbage", 10), "error -2 Invalid integer literal"},
    };
    for (const auto &c : cases) {
        controller->clearScripts();
        controller->script(Verb::ParamRef, c.path, Reply::line(c.reply));
        recorder::instance().clear();
        const int req = d_request_id(d_get_param_async(obj(c.path)));
        ASSERT_TRUE(wait_completed(req)) << c.reply;
        const completion_record done = only_completion(req);
        EXPECT_EQ(done.code, -2) << c.reply;
        EXPECT_EQ(done.result, c.result) << c.reply;
    }
}

TEST_F(Replies, OutputLinesReachTheOutputCallbackBeforeTheCompletion)
{
    connect();
    controller->setCommandOutput("error-log", {"first", "second"});
    // The bytes are multiples of 7 cut to 8 bits, so they include values that plain text output
    // could not carry: i = 0 gives NUL, and i = 38 gives 266, stored as 10, a line feed.
    std::string report;
    for (int i = 0; i < 100; ++i)
        report += static_cast<char>(i * 7);
    controller->setCommandOutputBytes("laser1:config:export", report);
    controller->setCommandResult("laser1:config:export", "100");

    // Holds the number of output blocks recorded at the moment the completion ran. If it equals
    // the final number, no output came after the completion.
    std::size_t outputs_at_completion = 0;
    recorder::instance().on_completion = [&](d_req *, int, const char *) {
        outputs_at_completion = recorder::instance().outputs.size();
    };
    const int log = d_request_id(d_exec_command_async(obj("error-log"), nullptr));
    ASSERT_TRUE(wait_completed(log));
    EXPECT_EQ(recorder::instance().output_of(log), "first\nsecond\n");
    EXPECT_EQ(outputs_at_completion, recorder::instance().outputs.size());

    // Base64 output arrives decoded, NUL bytes included.
    d_value *name = d_value_new();
    const int exported = d_request_id(d_exec_command_async(obj("laser1:config:export"), d_value_set_str(name, "cfg")));
    d_value_delete(name);
    ASSERT_TRUE(wait_completed(exported));
    EXPECT_EQ(recorder::instance().output_of(exported), report);
    EXPECT_EQ(only_completion(exported).result, "int 100");

    // Several base64 lines in one block are each decoded, however the
    // block is read.
    for (const char *eol : {"\n", "\r\n"}) {
        // Silence makes the controller take the command without answering, so the test can write
        // the reply itself, with line ends of its choice.
        controller->script(Verb::Exec, "laser1:config:export", Reply::silence(), 1);
        d_value *arg = d_value_new();
        const int multi = d_request_id(d_exec_command_async(obj("laser1:config:export"), d_value_set_str(arg, "c")));
        d_value_delete(arg);
        // The raw reply may go out only after the command has arrived; sent earlier, it would not
        // be the answer to this request.
        ASSERT_TRUE(controller->waitForReceived(Line::Command, "(exec 'laser1:config:export \"c\")\n", 5s));
        // Three encoded lines come before the reply "3". The padding ends the third line's data,
        // and the line ends must not show up in the decoded bytes, whether they are one character
        // or two.
        controller->sendRaw(Line::Command, std::string("AAEC") + eol + "AwQF" + eol + "Bg==" + eol + "3\n> ");
        ASSERT_TRUE(wait_completed(multi));
        // The length is given because the literal starts with NUL; without it the expected string
        // would be empty.
        EXPECT_EQ(recorder::instance().output_of(multi), std::string("\0\1\2\3\4\5\6", 7));
        EXPECT_EQ(only_completion(multi).result, "int 3");
        // Both rounds send the same telegram. Without this, the second round's wait would be met
        // by the first round's command and the reply could go out too early.
        controller->clearTraffic();
    }

    // Output of a scripted get is output too; synchronous requests keep
    // theirs to themselves.
    controller->script(Verb::ParamRef, "uptime", Reply::normal().withOutput({"note 1", "note 2"}));
    const int read = d_request_id(d_get_param_async(obj("uptime")));
    ASSERT_TRUE(wait_completed(read));
    EXPECT_EQ(recorder::instance().output_of(read), "note 1\nnote 2\n");
    // Both synchronous calls below have output to drop: the script on uptime is still in force,
    // and error-log still prints its two lines. An unchanged count shows that neither reached the
    // callback.
    const std::size_t before = recorder::instance().outputs.size();
    EXPECT_EQ(describe_value(d_get_param(obj("uptime"))), "int 0");
    EXPECT_EQ(describe_value(d_exec_command(obj("error-log"), nullptr)), "void");
    EXPECT_EQ(recorder::instance().outputs.size(), before);
}

TEST_F(Replies, RepliesSplitAcrossReads)
{
    connect();
    struct split_case
    {
        const char *name;
        std::vector<std::string> pieces;  // each but the last is read on its own
        std::string output;
        std::string result;
    };
    // The last line before the prompt is the reply, and the lines before it are output. An empty
    // line between reply and prompt counts as neither. A carriage return stays in the output, as
    // in "x\r\n", but is dropped from the reply, so "42\r" still reads as 42.
    const split_case cases[] = {
        {"line by line", {"a\n", "b\n", "42\n> "}, "a\nb\n", "int 42"},
        {"prompt on its own", {"a\n", "42\n", "> "}, "a\n", "int 42"},
        {"prompt after the line feed", {"42\n", "\n> "}, "", "int 42"},
        {"carriage returns", {"x\r\n", "42\r\n> "}, "x\r\n", "int 42"},
        {"all at once", {"x\ny\n42\n> "}, "x\ny\n", "int 42"},
    };
    for (const auto &c : cases) {
        controller->clearScripts();
        controller->script(Verb::ParamRef, "uptime", Reply::silence(), 1);
        recorder::instance().clear();
        const int req = d_request_id(d_get_param_async(obj("uptime")));
        ASSERT_TRUE(controller->waitForReceived(Line::Command, "(param-ref 'uptime)\n", 5s));
        // The last piece is held back because it brings the prompt and with it the completion. A
        // case with a single piece skips this loop, as 0 + 1 is not less than 1.
        for (std::size_t i = 0; i + 1 < c.pieces.size(); ++i)
            send_and_wait_read(c.pieces[i]);
        // The pieces so far have been read, output and reply line among them, yet without the
        // prompt the request must still be open.
        EXPECT_TRUE(recorder::instance().of_id(req).empty()) << c.name;
        controller->sendRaw(Line::Command, c.pieces.back());
        ASSERT_TRUE(wait_completed(req)) << c.name;
        EXPECT_EQ(recorder::instance().output_of(req), c.output) << c.name;
        EXPECT_EQ(only_completion(req).result, c.result) << c.name;
        controller->clearTraffic();
    }
}

TEST_F(Replies, HalfLinesWaitForTheirEnd)
{
    connect();
    // Bytes without a line end or prompt complete no read: the reply is
    // taken only when its prompt has arrived, however the bytes are cut.
    const std::vector<std::vector<std::string>> cuts = {
        {"4", "2\n> "}, {"42\n", ">", " "}, {"4", "2", "\n", ">", " "}, {"no", "te\n4", "2\n>", " "},
    };
    for (const auto &pieces : cuts) {
        controller->clearScripts();
        controller->script(Verb::ParamRef, "uptime", Reply::silence(), 1);
        recorder::instance().clear();
        const int req = d_request_id(d_get_param_async(obj("uptime")));
        ASSERT_TRUE(controller->waitForReceived(Line::Command, "(param-ref 'uptime)\n", 5s));
        // send_and_wait_read does not fit here, since a piece such as "4" ends no read and its
        // wait would run out. The loop waits for the controller to have sent the piece and polls
        // once. The check comes before the send, so the state after ">" is tested too, and the
        // last piece may complete the request.
        for (const auto &piece : pieces) {
            EXPECT_TRUE(recorder::instance().of_id(req).empty());
            controller->sendRaw(Line::Command, piece);
            ASSERT_TRUE(controller->waitForSent(Line::Command, piece, 5s));
            d_poll();
        }
        ASSERT_TRUE(wait_completed(req));
        EXPECT_EQ(only_completion(req).result, "int 42");
        controller->clearTraffic();
    }
}

TEST_F(Replies, SynchronousRequestsAreSilent)
{
    connect();
    controller->setValue("uptime", "5");
    // Nothing may be left over from the connect, or the zero expected after the synchronous calls
    // could not be put down to them.
    const int before = d_poll();
    EXPECT_EQ(before, 0);
    EXPECT_EQ(describe_value(d_get_param(obj("uptime"))), "int 5");
    EXPECT_EQ(describe_value(d_gsv_param(obj("uptime"))), "int 5");
    EXPECT_EQ(d_set_param_real(obj("laser1:dl:cc:current-set"), 3.0), 0);
    EXPECT_EQ(d_adapt_tree(system), 0);
    EXPECT_EQ(d_poll(), 0);
    EXPECT_EQ(d_poll_one(), 0);
    EXPECT_TRUE(recorder::instance().completions.empty());
    // An asynchronous request is counted once by the poll that delivers it.
    const int req = d_request_id(d_get_param_async(obj("uptime")));
    // Adds up what the polls return until the completion is recorded. Polls made while the reply
    // is on its way add 0 and the delivering one adds 1, so a delivery counted twice would give 2.
    int counted = 0;
    ASSERT_TRUE(pump_until([&] {
        counted += d_poll_one();
        return !recorder::instance().of_id(req).empty();
    }));
    EXPECT_EQ(counted, 1);
}

TEST_F(Replies, NotConnectedCallsMakeNoRequest)
{
    // The link is set up but not connected, so the refusals below come from the missing
    // connection.
    set_up_link();
    EXPECT_EQ(describe_value(d_get_param(obj("uptime"))), "error -25 Not connected");
    // A refused read stores its error in the cached slot as well and returns that slot, just like
    // a read answered by the device.
    EXPECT_EQ(d_get_param(obj("uptime")), d_get_param_cached(obj("uptime")));
    EXPECT_EQ(describe_value(d_gsv_param(obj("uptime"))), "error -25 Not connected");
    // This form returns the bare code, while d_set_param_2 below wraps the same refusal in an
    // error value with its text.
    EXPECT_EQ(d_set_param_int(obj("cbc:board:scope:channel2:input"), 1), -25);
    d_value *v = d_value_new();
    EXPECT_EQ(describe_value(d_set_param_2(obj("cbc:board:scope:channel2:input"), d_value_set_int(v, 1))),
              "error -25 Not connected");
    d_value_delete(v);
    EXPECT_EQ(describe_value(d_exec_command(obj("laser1:dl:lock:open"), nullptr)), "error -25 Not connected");
    EXPECT_EQ(d_adapt_tree(system), -25);
    // The synchronous calls were refused without trying to open the command line on their own.
    EXPECT_EQ(controller->connectionCount(Line::Command), 0);
    // Asynchronous requests reach the disconnected link, which refuses them
    // one after the other.
    const int a = d_request_id(d_get_param_async(obj("uptime")));
    // Made before the first refusal has been waited for, so refusing one request must not lose the
    // one behind it.
    const int b = d_request_id(d_exec_command_async(obj("laser1:dl:lock:open"), nullptr));
    ASSERT_TRUE(wait_completed(a));
    ASSERT_TRUE(wait_completed(b));
    EXPECT_EQ(only_completion(a).result, "error -25 Not connected");
    EXPECT_EQ(only_completion(b).code, -25);
    EXPECT_EQ(controller->connectionCount(Line::Command), 0);
}

} // namespace
