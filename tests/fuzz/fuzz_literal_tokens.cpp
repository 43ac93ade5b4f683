// The tuple splitter over arbitrary text, and tuple replies of declared
// types built from the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "literal.h"
#include "types.h"
#include "value.h"

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "literal token fuzzer: %s\n", what);
    std::abort();
}

void check_tokens(std::string_view text)
{
    std::string_view rest = text;
    std::string_view token;
    const char *const end = text.data() + text.size();
    while (true) {
        const std::string_view before = rest;
        if (!next_literal_token(rest, token)) {
            if (!rest.empty())
                fail("the last call left text behind");
            for (const char c : before) {
                if (c != ' ')
                    fail("text other than spaces gave no token");
            }
            return;
        }
        if (token.empty())
            fail("empty token");
        if (token.front() == ' ')
            fail("token starts with a space");
        if (token.data() < before.data() || token.data() + token.size() > end)
            fail("token lies outside the text");
        for (const char *p = before.data(); p < token.data(); ++p) {
            if (*p != ' ')
                fail("something other than spaces was skipped");
        }
        if (rest.data() != token.data() + token.size() || rest.data() + rest.size() != end)
            fail("the rest does not follow the token");
        if (rest.size() >= before.size())
            fail("no progress");
    }
}

// Member type ids of the tuple type built from the input.
const int k_member_ids[] = {0, 1, 2, 3, 4, 5, 6, 7};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    check_tokens(text);

    // A declared tuple type: the first byte gives the member count (0..7),
    // the following bytes the members' type ids; the rest is the reply.
    if (size == 0)
        return 0;
    const std::size_t members = data[0] % 8;
    if (size < 1 + members)
        return 0;
    std::vector<std::shared_ptr<d_type>> natives;
    d_type tuple;
    tuple.name = "fuzzed";
    tuple.id = type_atomic;
    for (std::size_t i = 0; i < members; ++i) {
        auto member_type = std::make_shared<d_type>();
        member_type->id = k_member_ids[data[1 + i] % 8];
        auto member = std::make_shared<d_member_type>();
        member->name = "m";
        // Some members have no resolved type.
        member->type = (data[1 + i] & 0x80) != 0 ? nullptr : member_type.get();
        tuple.members.push_back(member);
        natives.push_back(std::move(member_type));
    }
    const d_value reply = parse_typed_literal(text.substr(1 + members), &tuple);
    if (reply.type() != d_value::atomic || reply.tuple_payload() == nullptr
        || reply.tuple_payload()->size() != members)
        fail("a tuple reply does not have one element per member");
    return 0;
}
