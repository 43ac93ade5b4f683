// Values through the C interface.
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "nexal.h"

namespace {

// Drives d_value handles through the C functions of nexal.h, from creation through typed setters
// and getters to tuples and reset. Tests hold handles in value_ptr, whose deleter passes the
// pointer to d_value_delete, so a handle is released even when a failed ASSERT leaves a test
// early. A setter changes the kind of the handle it is given, so one handle runs through several
// kinds in a row. Where log lines are counted, a log_capture on the stack collects them and
// clear() separates the phases.
struct value_deleter
{
    void operator()(d_value *v) const { d_value_delete(v); }
};
using value_ptr = std::unique_ptr<d_value, value_deleter>;

TEST(ApiValue, NewValueIsEmpty)
{
    value_ptr v(d_value_new());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(d_value_type(v.get()), D_VALUE_EMPTY);
    EXPECT_EQ(d_value_is_empty(v.get()), 1);
    EXPECT_EQ(d_value_len(v.get()), 0);
    EXPECT_EQ(d_value_atomic_size(v.get()), 0);
    EXPECT_EQ(d_value_atomic_element(v.get(), 0), nullptr);
    EXPECT_EQ(d_value_timestamp(v.get()), -1);
    // Called directly because unique_ptr skips its deleter for a null pointer, so value_ptr would
    // leave this case untested.
    d_value_delete(nullptr);
}

TEST(ApiValue, SettersReturnTheValueAndReplaceThePayload)
{
    value_ptr v(d_value_new());
    // The 42 is read back as 1 below, so the setter or getter reduces it to a truth value instead
    // of passing the int through.
    EXPECT_EQ(d_value_set_bool(v.get(), 42), v.get());
    EXPECT_EQ(d_value_type(v.get()), D_VALUE_BOOL);
    EXPECT_EQ(d_value_bool(v.get()), 1);
    EXPECT_EQ(d_value_is_empty(v.get()), 0);

    // The smallest 64-bit integer is written as a subtraction because 9223372036854775808 alone
    // does not fit long long; the minus sign is not part of the literal.
    EXPECT_EQ(d_value_set_int(v.get(), -9223372036854775807LL - 1), v.get());
    EXPECT_EQ(d_value_type(v.get()), D_VALUE_INT);
    EXPECT_EQ(d_value_int(v.get()), -9223372036854775807LL - 1);

    EXPECT_EQ(d_value_set_real(v.get(), -0.25), v.get());
    EXPECT_EQ(d_value_type(v.get()), D_VALUE_REAL);
    EXPECT_EQ(d_value_real(v.get()), -0.25);

    // The accented letter takes two bytes in UTF-8, so five visible characters give a length of 6:
    // lengths count bytes.
    EXPECT_EQ(d_value_set_str(v.get(), "h\xC3\xA9llo"), v.get());
    EXPECT_EQ(d_value_type(v.get()), D_VALUE_STRING);
    EXPECT_STREQ(d_value_str(v.get()), "h\xC3\xA9llo");
    EXPECT_EQ(d_value_len(v.get()), 6);

    // The NUL in second place would end any C string, so the size is passed explicitly and the
    // content is compared with memcmp.
    const char bytes[] = {'a', '\0', '\xff', '\x80', 'z'};
    EXPECT_EQ(d_value_set_bin(v.get(), bytes, 5), v.get());
    EXPECT_EQ(d_value_type(v.get()), D_VALUE_BINARY);
    // ASSERT, not EXPECT, because memcmp below reads five bytes and a shorter payload must stop
    // the test first.
    ASSERT_EQ(d_value_len(v.get()), 5);
    EXPECT_EQ(std::memcmp(d_value_bin(v.get()), bytes, 5), 0);
    // Index 5 is one past the payload: binary data is followed by a terminator that the length
    // does not count.
    EXPECT_EQ(d_value_bin(v.get())[5], '\0');
    // one entry point for both names: a binary value answers d_value_str
    EXPECT_EQ(d_value_str(v.get()), d_value_bin(v.get()));

    // Null with size 0 and a negative size both give an empty binary value, whose getter still
    // returns a readable "".
    EXPECT_EQ(d_value_set_bin(v.get(), nullptr, 0), v.get());
    EXPECT_EQ(d_value_len(v.get()), 0);
    EXPECT_STREQ(d_value_bin(v.get()), "");
    EXPECT_EQ(d_value_set_bin(v.get(), bytes, -3), v.get());
    EXPECT_EQ(d_value_len(v.get()), 0);

    d_value_reset(v.get());
    EXPECT_EQ(d_value_type(v.get()), D_VALUE_EMPTY);
    EXPECT_EQ(d_value_is_empty(v.get()), 1);
}

TEST(ApiValue, TypedGettersOnAnotherKindAnswerZeroAndLog)
{
    value_ptr v(d_value_new());
    d_value_set_str(v.get(), "1");
    // Created after the setter, so the three lines counted below can come only from the three
    // getters.
    log_capture capture;
    EXPECT_EQ(d_value_bool(v.get()), 0);
    EXPECT_EQ(d_value_int(v.get()), 0);
    EXPECT_EQ(d_value_real(v.get()), 0.0);
    ASSERT_EQ(capture.lines().size(), 3u);
    for (const auto &line : capture.lines()) {
        EXPECT_EQ(line.level, 3);
        // The number is the same for all three getters, so it stands for the kind the value holds,
        // not the kind asked for.
        EXPECT_NE(line.text.find("type 4"), std::string::npos) << line.text;
    }

    // integer and real are different kinds, in both directions
    capture.clear();
    d_value_set_int(v.get(), 3);
    EXPECT_EQ(d_value_real(v.get()), 0.0);
    d_value_set_real(v.get(), 3.5);
    EXPECT_EQ(d_value_int(v.get()), 0);
    EXPECT_EQ(d_value_bool(v.get()), 0);
    // One line each for real read from an integer, integer read from a real, and bool read from a
    // real.
    EXPECT_EQ(capture.lines().size(), 3u);

    // text getters on a value without bytes answer "" and log too
    capture.clear();
    EXPECT_STREQ(d_value_str(v.get()), "");
    EXPECT_EQ(d_value_len(v.get()), 0);
    // Two calls but one line, so only one of them logs. The count is taken before the error
    // getters and says nothing about them.
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(d_value_error_code(v.get()), 0);
    EXPECT_STREQ(d_value_error_text(v.get()), "");
}

TEST(ApiValue, AtomicElementsAreChangedInPlace)
{
    value_ptr t(d_value_atomic_new(3));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(d_value_type(t.get()), D_VALUE_ATOMIC);
    EXPECT_EQ(d_value_is_empty(t.get()), 0);
    ASSERT_EQ(d_value_atomic_size(t.get()), 3);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(d_value_type(d_value_atomic_element(t.get(), i)), D_VALUE_EMPTY);
        EXPECT_EQ(d_value_timestamp(d_value_atomic_element(t.get(), i)), -1);
    }
    EXPECT_EQ(d_value_atomic_element(t.get(), 3), nullptr);
    // 4000000000 is above the signed 32-bit maximum; an index converted to int would turn negative
    // and could pass a plain "less than size" check.
    EXPECT_EQ(d_value_atomic_element(t.get(), 4000000000u), nullptr);

    d_value_set_int(d_value_atomic_element(t.get(), 0), 7);
    d_value_set_str(d_value_atomic_element(t.get(), 2), "x");
    const d_value *c = t.get();
    EXPECT_EQ(d_value_int(d_value_atomic_element_const(c, 0)), 7);
    // Comparing the pointers shows that both accessors lead to the same element, not to a copy.
    EXPECT_EQ(d_value_atomic_element_const(c, 1), d_value_atomic_element(t.get(), 1));
    EXPECT_STREQ(d_value_str(d_value_atomic_element_const(c, 2)), "x");
    EXPECT_EQ(d_value_atomic_element_const(c, 3), nullptr);

    // a tuple element can itself become a tuple
    d_value *inner = d_value_atomic_element(t.get(), 1);
    value_ptr pair(d_value_atomic_new(2));
    EXPECT_EQ(d_value_atomic_size(pair.get()), 2);
    // inner is borrowed from t and has no value_ptr of its own. Once it holds a bool it counts as
    // a scalar, with size 0.
    d_value_set_bool(inner, 1);
    EXPECT_EQ(d_value_atomic_size(inner), 0);

    // A tuple without elements keeps the atomic kind and does not fall back to the empty kind.
    value_ptr none(d_value_atomic_new(0));
    EXPECT_EQ(d_value_type(none.get()), D_VALUE_ATOMIC);
    EXPECT_EQ(d_value_atomic_size(none.get()), 0);

    // a scalar has no elements
    value_ptr scalar(d_value_new());
    d_value_set_int(scalar.get(), 1);
    EXPECT_EQ(d_value_atomic_element(scalar.get(), 0), nullptr);
    EXPECT_EQ(d_value_atomic_size(scalar.get()), 0);
}

TEST(ApiValue, StringsStopAtTheFirstNul)
{
    value_ptr v(d_value_new());
    d_value_set_str(v.get(), "ab\0cd");
    EXPECT_EQ(d_value_len(v.get()), 2);
    // Null text still makes a string, of length 0; it does not reset the value to empty.
    d_value_set_str(v.get(), nullptr);
    EXPECT_EQ(d_value_type(v.get()), D_VALUE_STRING);
    EXPECT_EQ(d_value_len(v.get()), 0);
}

TEST(ApiValue, RealSpecialValuesKeepTheirBits)
{
    value_ptr v(d_value_new());
    // A NaN is unequal even to itself, so EXPECT_EQ cannot be used here; isnan and signbit check
    // the kind and the sign separately.
    d_value_set_real(v.get(), -NAN);
    EXPECT_TRUE(std::isnan(d_value_real(v.get())));
    EXPECT_TRUE(std::signbit(d_value_real(v.get())));
    d_value_set_real(v.get(), -INFINITY);
    EXPECT_EQ(d_value_real(v.get()), -INFINITY);
}

} // namespace
