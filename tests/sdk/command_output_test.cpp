// Output of a command whose output encoding is base64: a device writes long
// output as several lines, and all of them arrive decoded.
#include <string>
#include <vector>

#include "base64.h"
#include "link_fixture.h"

namespace {

class CommandOutput : public link_test
{
};

TEST_F(CommandOutput, Base64OutputOverSeveralLinesIsDecodedWhole)
{
    connect();
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>((i * 13) % 256);
    struct line_end_case
    {
        const char *name;
        const char *before_line_feed;
    };
    const line_end_case cases[] = {{"line feeds", ""}, {"carriage returns and line feeds", "\r"}};
    for (const auto &c : cases) {
        // Lines of 76 characters (57 bytes each), the last one shorter.
        std::vector<std::string> lines;
        for (std::size_t pos = 0; pos < bytes.size(); pos += 57)
            lines.push_back(base64_encode(std::string_view(bytes).substr(pos, 57)) + c.before_line_feed);
        ASSERT_EQ(lines.size(), 6u);
        controller->setCommandOutput("laser1:diagnosis:print-result", lines);
        recorder::instance().clear();
        const int id = d_request_id(d_exec_command_async(obj("laser1:diagnosis:print-result"), nullptr));
        ASSERT_TRUE(wait_completed(id)) << c.name;
        EXPECT_EQ(only_completion(id).code, 0) << c.name;
        EXPECT_EQ(recorder::instance().output_of(id), bytes) << c.name;
    }
}

} // namespace
