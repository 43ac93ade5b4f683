// Every telegram the library writes on the command line, byte for byte, as
// the controller receives it, and what the traffic callback reports.
#include <functional>
#include <string>

#include "link_fixture.h"

namespace {

// Adds nothing to the fixture. It names the suite and is the type the table's lambdas take, so
// they reach fixture members such as obj() and system without capturing anything.
class Telegrams : public link_test
{
};

struct telegram_case
{
    const char *name;
    // Runs only when the loop reaches the case, so obj() is called on the connected system and
    // after the records are cleared.
    std::function<void(Telegrams &)> call;
    std::string telegram;
};

TEST_F(Telegrams, EveryKindIsWrittenByteForByte)
{
    connect();
    std::string base64_input;
    // The values step by 5 and wrap past 255: i = 51 gives 255, i = 52 gives 260, stored as 4. The
    // 57 bytes make 19 groups of three, so base64 gives 76 characters without padding.
    for (int i = 0; i < 57; ++i)
        base64_input += static_cast<char>(i * 5);
    // Telegrams include their final newline. A real is written with 17 significant digits, enough
    // to read the same double back, and a nonzero boolean such as 7 becomes #t. Binary data needs
    // its explicit length because it may start with a zero byte: 00 01 02 gives AAEC, and 03 ff
    // gives A/8= with one padding sign.
    const telegram_case cases[] = {
        {"get", [](Telegrams &t) { d_get_param(t.obj("laser1:dl:cc:current-set")); },
         "(param-ref 'laser1:dl:cc:current-set)\n"},
        {"get set value", [](Telegrams &t) { d_gsv_param(t.obj("laser1:dl:cc:current-set")); },
         "(param-gsv 'laser1:dl:cc:current-set)\n"},
        {"write real", [](Telegrams &t) { d_set_param_real(t.obj("laser1:dl:cc:current-set"), 0.1); },
         "(param-set! 'laser1:dl:cc:current-set 0.10000000000000001)\n"},
        {"write string", [](Telegrams &t) { d_set_param_str(t.obj("laser1:label"), "hello"); },
         "(param-set! 'laser1:label \"hello\")\n"},
        {"write string with escapes", [](Telegrams &t) { d_set_param_str(t.obj("laser1:label"), "a\"b\tc\n"); },
         "(param-set! 'laser1:label \"a\\\"b\\tc\\n\")\n"},
        {"write boolean", [](Telegrams &t) { d_set_param_bool(t.obj("emission-button-enabled"), 7); },
         "(param-set! 'emission-button-enabled #t)\n"},
        {"write integer", [](Telegrams &t) { d_set_param_int(t.obj("cbc:board:scope:channel2:input"), -3); },
         "(param-set! 'cbc:board:scope:channel2:input -3)\n"},
        {"write binary",
         [](Telegrams &t) { d_set_param_bin(t.obj("laser1:dl:lock:background-trace"), "\0\1\2\3\xff", 5); },
         "(param-set! 'laser1:dl:lock:background-trace &AAECA/8=)\n"},
        {"write tuple",
         [](Telegrams &t) {
             // The elements are filled in place through the tuple, and only the tuple itself is
             // deleted.
             d_value *v = d_value_atomic_new(4);
             d_value_set_int(d_value_atomic_element(v, 0), 7);
             d_value_set_real(d_value_atomic_element(v, 1), 2.5);
             d_value_set_str(d_value_atomic_element(v, 2), "mA");
             d_value_set_bool(d_value_atomic_element(v, 3), 1);
             d_set_param_atomic(t.obj("last-reading"), v);
             d_value_delete(v);
         },
         "(param-set! 'last-reading (7 2.5 \"mA\" #t))\n"},
        {"execute without arguments",
         [](Telegrams &t) { d_exec_command(t.obj("laser1:dl:lock:open"), nullptr); }, "(exec 'laser1:dl:lock:open)\n"},
        {"execute with an empty value",
         [](Telegrams &t) {
             // A value that was never set counts as no argument, giving the same telegram as
             // nullptr.
             d_value *v = d_value_new();
             d_exec_command(t.obj("laser1:dl:lock:open"), v);
             d_value_delete(v);
         },
         "(exec 'laser1:dl:lock:open)\n"},
        {"execute with a tuple of no arguments",
         [](Telegrams &t) {
             d_value *v = d_value_atomic_new(0);
             d_exec_command(t.obj("laser1:dl:lock:open"), v);
             d_value_delete(v);
         },
         "(exec 'laser1:dl:lock:open)\n"},
        {"execute with one argument",
         [](Telegrams &t) {
             d_value *v = d_value_new();
             d_exec_command(t.obj("laser1:config:save"), d_value_set_str(v, "cfg"));
             d_value_delete(v);
         },
         "(exec 'laser1:config:save \"cfg\")\n"},
        {"execute with arguments",
         [](Telegrams &t) {
             // For a command the elements become separate arguments without the parentheses that a
             // written tuple parameter gets.
             d_value *v = d_value_atomic_new(2);
             d_value_set_int(d_value_atomic_element(v, 0), 1);
             d_value_set_str(d_value_atomic_element(v, 1), "x");
             d_exec_command(t.obj("change-password"), v);
             d_value_delete(v);
         },
         "(exec 'change-password 1 \"x\")\n"},
        {"execute with base64 input",
         [&base64_input](Telegrams &t) {
             d_value *v = d_value_new();
             // The input follows the command's own line as base64, then a newline and a line
             // holding only # to end it.
             d_exec_command_inout(t.obj("laser1:config:import"), d_value_set_str(v, "cfg"), base64_input.data(),
                                  static_cast<int>(base64_input.size()), 0, 0);
             d_value_delete(v);
         },
         "(exec 'laser1:config:import \"cfg\")\n"
         "AAUKDxQZHiMoLTI3PEFGS1BVWl9kaW5zeH2Ch4yRlpugpaqvtLm+w8jN0tfc4ebr8PX6/wQJDhMY\n#\n"},
        {"execute with text input",
         [](Telegrams &t) {
             // Text input goes out unencoded. The 16 bytes already contain the closing # line, and
             // none is added.
             d_exec_command_inout(t.obj("service-script"), nullptr, "line 1\nline 2\n#\n", 16, 0, 0);
         },
         "(exec 'service-script)\nline 1\nline 2\n#\n"},
        {"tree", [](Telegrams &t) { d_adapt_tree(t.system); }, "(tree)\n"},
    };
    for (const auto &c : cases) {
        // Both records are emptied before the call, so the exact comparisons below see only this
        // case's bytes and not those of connecting or of earlier cases.
        controller->clearTraffic();
        recorder::instance().clear();
        c.call(*this);
        EXPECT_TRUE(controller->waitForReceived(testpeer::Line::Command, c.telegram, 5s)) << c.name;
        EXPECT_EQ(controller->received(testpeer::Line::Command), c.telegram) << c.name;
        // The traffic callback sees the same bytes as sent on the command line.
        EXPECT_EQ(recorder::instance().traffic_on(0, 0), c.telegram) << c.name;
        // The first argument selects the line, the second the direction: 0 for sent, 1 for
        // received. A command must send nothing on the other line.
        EXPECT_EQ(recorder::instance().traffic_on(1, 0), "") << c.name;
        for (const auto &t : recorder::instance().traffic)
            EXPECT_EQ(t.system, system) << c.name;
    }
    // Nothing of it was a carriage return, and no request was answered by
    // a callback (all were synchronous).
    EXPECT_TRUE(recorder::instance().completions.empty());
}

TEST_F(Telegrams, ReceivedBytesAreReportedUpToThePrompt)
{
    connect();
    controller->setValue("uptime", "42");
    controller->setCommandOutput("error-log", {"first", "second"});
    const d_value *v = d_get_param(obj("uptime"));
    EXPECT_EQ(describe_value(v), "int 42");
    EXPECT_EQ(recorder::instance().traffic_on(0, 1), "42\n> ");
    // Without this the reply to the read, 42 and its prompt, would still stand in front of the
    // command's output.
    recorder::instance().clear();
    d_exec_command(obj("error-log"), nullptr);
    // The output lines come first, then the command's result (), then the prompt.
    EXPECT_EQ(recorder::instance().traffic_on(0, 1), "first\nsecond\n()\n> ");
}

TEST_F(Telegrams, BinaryWriteCarriesEveryByte)
{
    connect();
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    EXPECT_EQ(d_set_param_bin(obj("laser1:dl:lock:background-trace"), bytes.data(), static_cast<int>(bytes.size())), 0);
    const d_value *back = d_get_param(obj("laser1:dl:lock:background-trace"));
    // Stops here on another type, since the bytes and length read next are meaningful only for a
    // binary value.
    ASSERT_EQ(d_value_type(back), D_VALUE_BINARY);
    // Built with an explicit length, because the data starts with a zero byte that would end a C
    // string.
    EXPECT_EQ(std::string(d_value_bin(back), static_cast<std::size_t>(d_value_len(back))), bytes);
}

TEST_F(Telegrams, ATelegramLargerThanTheSocketBufferGoesOutWhole)
{
    connect();
    // 6 MiB is 6291456 bytes, which base64 turns into 8388608 characters. With the 48 characters
    // around them the telegram is 8388656 bytes long.
    std::string bytes(6 << 20, '\0');
    // Gives 0, 3, 7, 11 and so on, so neighbouring bytes differ and a dropped or shifted byte
    // shows. The pattern repeats after 2048 bytes, and the length check catches the loss of whole
    // repeats.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 31) >> 3);
    d_value *v = d_value_new();
    d_value_set_bin(v, bytes.data(), static_cast<int>(bytes.size()));
    const int id = d_request_id(d_set_param_async(obj("laser1:dl:lock:background-trace"), v));
    // Deleted before the completion is awaited, so the request must not depend on the caller's
    // value once the call has returned.
    d_value_delete(v);
    ASSERT_TRUE(wait_completed(id, 20s));
    EXPECT_EQ(only_completion(id).code, 0);
    const d_value *back = d_get_param(obj("laser1:dl:lock:background-trace"));
    ASSERT_EQ(d_value_type(back), D_VALUE_BINARY);
    EXPECT_EQ(static_cast<std::size_t>(d_value_len(back)), bytes.size());
    EXPECT_EQ(std::string(d_value_bin(back), static_cast<std::size_t>(d_value_len(back))), bytes);
    // Reported as sent in one block, as it was handed to the line.
    EXPECT_EQ(recorder::instance().traffic.front().bytes.size(),
              std::string("(param-set! 'laser1:dl:lock:background-trace &)\n").size() + (bytes.size() + 2) / 3 * 4);
}

} // namespace
