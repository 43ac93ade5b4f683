// The command line's reply parser: text read up to a line end or the prompt
// divided into output lines and the reply line (d_link::split_reply), and
// error replies taken apart (d_link::parse_error_reply).
//
// The input is a sequence of read chunks separated by the byte 0xFF; the
// first byte chooses whether the link is reading a serial connect handshake
// (state opening), where nothing is passed on.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "link.h"
#include "request.h"
#include "tcp_link.h"

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "reply split fuzzer: %s\n", what);
    std::abort();
}

// A TCP link without system that shows the reply line it keeps.
class probe_link : public d_tcp_link
{
public:
    probe_link() : d_tcp_link(nullptr, "127.0.0.1", 1998, 0) {}
    const std::string &kept() const { return reply_text_; }
    void set_state(int state) { state_ = state; }
};

// Collects what the parser passes on as output.
struct collecting_req : d_req
{
    collecting_req() : d_req(d_req_type::tree, nullptr, true) {}
    void write_request(std::string &) override {}
    void on_reply(std::string_view) override {}
    void output(const char *data, std::size_t len) override { collected.append(data, len); }
    std::string collected;
};

bool is_trailing_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void check_error_reply(std::string_view reply)
{
    std::string text = "untouched";
    const int code = d_link::parse_error_reply(reply, text);
    if (!d_link::is_error_reply(reply)) {
        if (code != 0 || text != "untouched")
            fail("a reply that is no error reply was taken apart");
        return;
    }
    const std::string_view rest = reply.substr(7);
    if (text.size() > rest.size() || rest.compare(rest.size() - text.size(), text.size(), text) != 0)
        fail("the error text is not the end of the reply");
    if (code == 0 && text == rest)
        fail("an error reply without number gave code 0");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0 || size > 8192)
        return 0;
    const bool opening = (data[0] & 1) != 0;
    const std::string_view input(reinterpret_cast<const char *>(data) + 1, size - 1);

    auto link = std::make_shared<probe_link>();
    link->set_state(opening ? d_link::opening : d_link::busy);
    collecting_req req;
    // Everything the parser has seen up to the text end of each chunk is
    // either passed on as output or kept as the reply line.
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\xff', start);
        if (end == std::string_view::npos)
            end = input.size();
        const std::string_view chunk = input.substr(start, end - start);
        start = end + 1;

        const std::string before_kept = link->kept();
        const std::size_t before_output = req.collected.size();
        const bool prompt = link->split_reply(req, chunk.data(), chunk.size());

        // Where the text of the chunk ends: before the prompt, or at its end.
        std::size_t text_end = chunk.size();
        std::size_t trimmed = chunk.size();
        while (trimmed > 0 && (chunk[trimmed - 1] == '\r' || chunk[trimmed - 1] == '\n'))
            --trimmed;
        const bool ends_with_prompt = trimmed >= 2 && chunk[trimmed - 2] == '>' && chunk[trimmed - 1] == ' ';
        if (prompt != ends_with_prompt)
            fail("the prompt was not recognised");
        if (ends_with_prompt)
            text_end = trimmed - 2;

        if (opening || text_end < 2) {
            if (link->kept() != before_kept || req.collected.size() != before_output)
                fail("a chunk that is not to be split changed the output or the reply");
        } else {
            std::string accounted = before_kept;
            accounted.append(chunk.data(), text_end);
            const std::string passed = req.collected.substr(before_output);
            if (passed + link->kept() != accounted)
                fail("text was lost or invented between output and reply");
            // One line: after its first line feed only line ends follow.
            const std::size_t lf = link->kept().find('\n');
            if (lf != std::string::npos && link->kept().find_first_not_of("\r\n", lf) != std::string::npos)
                fail("the reply line holds more than one line");
        }
        if (prompt) {
            std::string_view reply = d_link::trim_trailing_space(link->kept());
            if (!reply.empty() && is_trailing_space(reply.back()))
                fail("trailing white space survived the trim");
            check_error_reply(reply);
        }
        if (end == input.size())
            break;
    }
    // Any text as an error reply.
    check_error_reply(input);
    return 0;
}
