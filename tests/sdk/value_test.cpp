// d_value: setters, copies, equality and time stamps.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "value.h"

namespace {

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

// Checks how d_value compares, copies, replaces and time-stamps what it holds, including nested
// tuples, which pair_of builds by moving two values into a fresh tuple of size 2. The equality and
// time stamp tests run through tables, with each pair compared in both directions. The copy and
// memory tests change one value through its payload pointer or by assignment, then look at the
// other value or at the capacity of the buffer, because shared or leftover storage does not show
// in the changed contents.
d_value pair_of(d_value a, d_value b)
{
    d_value t = d_value::make_tuple(2);
    (*t.tuple_payload())[0] = std::move(a);
    (*t.tuple_payload())[1] = std::move(b);
    return t;
}

TEST(Value, EqualityTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct equality_case
    {
        const char *label;
        d_value a;
        d_value b;
        bool equal;
    };
    // Two empty values are never equal, nor are two void ones. That carries over to tuples:
    // make_tuple(1) holds one element that was never set, so two of them differ, while two tuples
    // of size 0 have nothing to compare and are equal. Reals follow the usual floating-point
    // rules, with NaN unequal to itself and 0.0 equal to -0.0. The binaries with zero bytes pass
    // an explicit length, since a string built from the bare literal would end at the first zero.
    const std::vector<equality_case> cases = {
        {"equal booleans", d_value::make_bool(true), d_value::make_bool(true), true},
        {"different booleans", d_value::make_bool(true), d_value::make_bool(false), false},
        {"equal integers", d_value::make_int(5), d_value::make_int(5), true},
        {"integer vs real", d_value::make_int(1), d_value::make_real(1.0), false},
        {"equal reals", d_value::make_real(0.5), d_value::make_real(0.5), true},
        {"NaN", d_value::make_real(nan), d_value::make_real(nan), false},
        {"zero signs", d_value::make_real(0.0), d_value::make_real(-0.0), true},
        {"equal strings", d_value::make_string("a\0b"), d_value::make_string("a\0b"), true},
        {"string vs binary", d_value::make_string("ab"), d_value::make_binary("ab"), false},
        {"equal binaries", d_value::make_binary(std::string("\0\1", 2)), d_value::make_binary(std::string("\0\1", 2)), true},
        {"binary lengths", d_value::make_binary(std::string("\0", 1)), d_value::make_binary(""), false},
        {"equal tuples", pair_of(d_value::make_int(1), d_value::make_string("x")),
         pair_of(d_value::make_int(1), d_value::make_string("x")), true},
        {"tuple element differs", pair_of(d_value::make_int(1), d_value::make_string("x")),
         pair_of(d_value::make_int(1), d_value::make_string("y")), false},
        {"tuple sizes", d_value::make_tuple(1), d_value::make_tuple(2), false},
        {"tuples of empties", d_value::make_tuple(1), d_value::make_tuple(1), false},
        {"empty tuples", d_value::make_tuple(0), d_value::make_tuple(0), true},
        {"equal errors", d_value::make_error(-25, "Not connected"), d_value::make_error(-25, "Not connected"), true},
        {"error codes", d_value::make_error(-25, "x"), d_value::make_error(-26, "x"), false},
        {"error texts", d_value::make_error(-2, "x"), d_value::make_error(-2, "y"), false},
        {"two empty values", d_value(), d_value(), false},
        {"two void values", d_value::make_void(), d_value::make_void(), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.a.equals(c.b), c.equal) << c.label;
        // Equality must not depend on which side is asked, which matters most for pairs of
        // different types.
        EXPECT_EQ(c.b.equals(c.a), c.equal) << c.label;
    }
}

TEST(Value, TimeStampsAreIgnoredByEqualityAndReachEveryElement)
{
    d_value a = pair_of(d_value::make_int(1), pair_of(d_value::make_bool(true), d_value::make_real(2)));
    // The copy is taken before the stamp is set, so b stays without one; the last check of this
    // test relies on that.
    d_value b = a;
    const ptime stamp = time_from_string("2021-06-01 12:00:00.500");
    a.set_timestamp(stamp);
    EXPECT_TRUE(a.equals(b));

    EXPECT_EQ(a.timestamp(), stamp);
    const auto &outer = *a.tuple_payload();
    EXPECT_EQ(outer[0].timestamp(), stamp);
    EXPECT_EQ(outer[1].timestamp(), stamp);
    // This element lies two levels down, so the stamp has to pass through the inner tuple as well.
    EXPECT_EQ((*outer[1].tuple_payload())[1].timestamp(), stamp);
    EXPECT_TRUE(b.timestamp().is_not_a_date_time());
}

TEST(Value, TimestampInMilliseconds)
{
    struct stamp_case
    {
        const char *time;
        long long ms;
    };
    // Fractions of a millisecond are cut off, not rounded: 1.500999 seconds give 1500. In the last
    // case 1622548800 whole seconds since 1970 become 1622548800000, plus 500.
    const stamp_case cases[] = {
        {"1970-01-01 00:00:00.000", 0},
        {"1970-01-01 00:00:01.500", 1500},
        {"1970-01-01 00:00:01.500999", 1500},
        {"2021-06-01 12:00:00.500", 1622548800500LL},
    };
    for (const auto &c : cases) {
        d_value v = d_value::make_int(1);
        v.set_timestamp(time_from_string(c.time));
        EXPECT_EQ(v.timestamp_ms(), c.ms) << c.time;
    }
    // A value that was never stamped gives -1, which keeps it apart from the 0 of a stamp at the
    // start of 1970.
    EXPECT_EQ(d_value::make_int(1).timestamp_ms(), -1);
}

TEST(Value, SettersReplacePayloadAndClearTheTimeStamp)
{
    // Starting from a stamped tuple gives set_string both an old payload and an old stamp to
    // remove.
    d_value v = d_value::make_tuple(3);
    v.set_timestamp(time_from_string("2020-01-01 00:00:00"));
    v.set_string("abc");
    EXPECT_EQ(v.type(), 4);
    EXPECT_TRUE(v.timestamp().is_not_a_date_time());
    EXPECT_EQ(v.tuple_payload(), nullptr);

    v.set_timestamp(time_from_string("2020-01-01 00:00:00"));
    v.reset();
    EXPECT_EQ(v.type(), -1);
    EXPECT_TRUE(v.is_empty());
    EXPECT_TRUE(v.timestamp().is_not_a_date_time());

    // Void and reset values both count as empty but differ in type: 0 for void, -1 after a reset.
    v.set_void();
    EXPECT_EQ(v.type(), 0);
    EXPECT_TRUE(v.is_empty());
    v.set_error(-26, "Request canceled");
    EXPECT_FALSE(v.is_empty());
    EXPECT_EQ(v.error_code(), -26);
}

TEST(Value, CopiesCloneTheWholeTuple)
{
    d_value original = pair_of(d_value::make_string("x"), d_value::make_int(1));
    d_value copy = original;
    (*copy.tuple_payload())[0].set_string("changed");
    EXPECT_EQ(*(*original.tuple_payload())[0].bytes_payload(), "x");

    // A tuple element may receive its own parent's copy.
    d_value nested = pair_of(d_value::make_int(1), d_value::make_int(2));
    // The reference points into the tuple that is copied. The temporary is complete before the
    // assignment starts, so (1, 2) becomes ((1, 2), 2) and the inner copy still has 2 as its
    // second element.
    d_value &first = (*nested.tuple_payload())[0];
    first = d_value(nested);
    EXPECT_EQ(first.type(), 6);
    EXPECT_EQ(*(*first.tuple_payload())[1].int_payload(), 2);
}

TEST(Value, AShortValueAfterALongOneKeepsNoneOfItsMemory)
{
    // A parameter's cached value and a subscription's result are assigned
    // again with every update: after one of 16 MiB, a short one must not
    // stay in the long one's buffer. Each way a value is replaced is tried,
    // including a value taking its own tuple's element.
    const std::string long_text(std::size_t(16) << 20, 'x');
    // The limit is far below the 16 MiB of the long text, yet leaves room for a string to reserve
    // somewhat more than it needs.
    const std::size_t short_enough = 4096;
    struct replacement
    {
        const char *name;
        void (*replace)(d_value &);
    };
    // The lengths matter. In the common standard libraries the 5 characters of "short" fit inside
    // the string object, so a move copies them and may leave the target its old buffer, whereas
    // the 19 characters of the longer text need a heap buffer in some of them.
    const replacement cases[] = {
        {"copy", [](d_value &v) { const d_value short_one = d_value::make_string("second value, short"); v = short_one; }},
        {"move", [](d_value &v) { v = d_value::make_string("second value, short"); }},
        {"move of a text kept in place", [](d_value &v) { v = d_value::make_string("short"); }},
        {"set_string", [](d_value &v) { v.set_string("short"); }},
        {"set_binary", [](d_value &v) { v.set_binary("short"); }},
        {"own element", [](d_value &v) {
             d_value pair = pair_of(d_value::make_string("second value, short"), d_value::make_int(1));
             v = pair;
             // The source lives inside the tuple that this assignment replaces, so its contents
             // must be taken over before the tuple is released.
             v = (*v.tuple_payload())[0];
         }},
    };
    for (const replacement &c : cases) {
        d_value v = d_value::make_string(long_text);
        c.replace(v);
        // The next line dereferences the payload, so a null pointer has to end the test here.
        ASSERT_NE(v.bytes_payload(), nullptr) << c.name;
        EXPECT_LT(v.bytes_payload()->capacity(), short_enough) << c.name;
    }

    // An error keeps its text in a string of its own, so the setter and the move assignment are
    // checked for it separately.
    d_value error = d_value::make_error(-10, long_text);
    error.set_error(-11, "short");
    EXPECT_LT(error.error_info()->text.capacity(), short_enough);
    d_value assigned_error = d_value::make_error(-10, long_text);
    assigned_error = d_value::make_error(-11, "short");
    EXPECT_LT(assigned_error.error_info()->text.capacity(), short_enough);
}

} // namespace
