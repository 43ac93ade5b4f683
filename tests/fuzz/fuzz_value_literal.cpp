// Value literals as they arrive in replies and pushed telegrams, parsed with
// every declared type id; what parses is printed again and must read back
// as the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "literal.h"
#include "value.h"

namespace {

// The first input byte picks the type id: the native ids, the declared tuple
// ids, the error id and ids no type has.
const int k_type_ids[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1000};

[[noreturn]] void fail(const char *what, std::string_view text, int id)
{
    std::fprintf(stderr, "value literal fuzzer: %s (type id %d, %zu bytes)\n", what, id, text.size());
    std::abort();
}

bool same_value(const d_value &a, const d_value &b)
{
    if (a.type() == d_value::real && b.type() == d_value::real) {
        const double x = *a.real_payload();
        const double y = *b.real_payload();
        if (std::isnan(x) || std::isnan(y))
            return std::isnan(x) && std::isnan(y) && std::signbit(x) == std::signbit(y);
    }
    return a.equals(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int id = k_type_ids[data[0] % (sizeof k_type_ids / sizeof k_type_ids[0])];
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);

    const d_value value = parse_value_literal(text, id);
    if (!value.timestamp().is_not_a_date_time())
        fail("a parsed literal carries a time stamp", text, id);

    if (value.type() == d_value::error) {
        if (value.error_code() != -2 || value.error_info()->text.empty())
            fail("an invalid literal is not error -2 with a text", text, id);
        if (text.empty() != (value.error_info()->text == "Empty literal"))
            fail("the empty literal is reported wrongly", text, id);
        return 0;
    }
    if (text.empty())
        fail("the empty literal parsed", text, id);

    if (id < 0 || id > 5) {
        if (value.type() != d_value::empty)
            fail("an id without a literal form gave a value", text, id);
        return 0;
    }
    if (value.type() != id)
        fail("the value is not of the requested type", text, id);
    if (id == 0)
        return 0;

    // What the library parsed it can print, and the print reads back.
    const std::string printed = format_value_literal(value, true);
    const d_value again = parse_value_literal(printed, id);
    if (!same_value(value, again))
        fail("a printed literal does not read back as the same value", text, id);
    return 0;
}
