/*
 * Converts values between QVariant and the SDK's d_value in both directions, and checks object
 * names and user level rules. Tables of cases drive the conversions: a result going to the SDK is
 * turned into text by describe() and compared as a string, while a result coming back is compared
 * as a QVariant by type and value. Values made in a test belong to a ValuePtr, whereas tuple
 * elements are borrowed from their tuple. Tests that count log records keep a LogCapture alive
 * around the calls, and the name tests share a small model built in their fixture.
 */
#include <MelixNexal/nexalimplhelper.h>

#include <MelixMain/logmessage.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/logmessagehandler.h>

#include <QByteArray>
#include <QDate>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nexal.h>

using namespace melix::NexalImplHelper;

namespace {

// SDK values must go back through the SDK's own delete function, not through C++ delete.
// unique_ptr skips the deleter when it holds null, so an owner of nothing is fine.
struct ValueDeleter
{
    void operator()(d_value *v) const { d_value_delete(v); }
};
using ValuePtr = std::unique_ptr<d_value, ValueDeleter>;

// The value is handed over as created. A case whose build step does nothing therefore tests the
// conversion of a value that was not set.
ValuePtr newValue()
{
    return ValuePtr(d_value_new());
}

// Keeps the records published during a test; fatal records do not end the process.
class RecordingHandler : public melix::LogMessageHandler
{
public:
    // The record arrives by reference, so a copy is stored. The tests read it after the call that
    // published it has returned.
    void handle(melix::LogMessage &record) override { records.push_back(record); }
    std::vector<melix::LogMessage> records;
};

// Sets up the process-wide dispatcher for the lifetime of one object. Declare it before the calls
// whose records are to be counted, and keep only one alive at a time, because the destructor takes
// the shared dispatcher down.
class LogCapture
{
public:
    LogCapture()
    {
        melix::LogMessageDispatcher::create();
        dispatcher = melix::LogMessageDispatcher::instance();
        dispatcher->setFatalErrorPolicy(0);
        handler = new RecordingHandler();
        dispatcher->addHandler(handler);
    }
    ~LogCapture()
    {
        // This goes through the pointer obtained from instance(), so it has to come before
        // destroy(), after which the pointer must not be used.
        dispatcher->clearHandlers();
        melix::LogMessageDispatcher::destroy();
    }
    melix::LogMessageDispatcher *dispatcher;
    // Gives the tests access to the collected records, and is meant for use only while the capture
    // is alive.
    RecordingHandler *handler;
};

// A readable description of an SDK value, for comparisons.
std::string describe(const d_value *v)
{
    // A null pointer gets its own word, so that a missing value is not mistaken for one that
    // exists but is empty.
    if (!v)
        return "null";
    switch (d_value_type(v)) {
    case D_VALUE_EMPTY:
        return "empty";
    case D_VALUE_VOID:
        return "void";
    case D_VALUE_BOOL:
        return d_value_bool(v) ? "bool:true" : "bool:false";
    case D_VALUE_INT:
        return "int:" + std::to_string(d_value_int(v));
    case D_VALUE_REAL: {
        char buffer[64];
        // Seventeen significant digits tell any two different doubles apart, so rounding in the
        // text cannot hide a wrong value. Short values stay short: 1.5 prints as "real:1.5" and
        // 7.0 as "real:7", with nothing in the number to show that it is a real, hence the prefix.
        std::snprintf(buffer, sizeof buffer, "real:%.17g", d_value_real(v));
        return buffer;
    }
    case D_VALUE_STRING:
        // The length is passed explicitly, so a NUL inside the string does not end the description
        // early.
        return "str:" + std::string(d_value_str(v), static_cast<size_t>(d_value_len(v)));
    case D_VALUE_BINARY: {
        std::string hex = "bin:";
        const char *bytes = d_value_bin(v);
        for (int i = 0; i < d_value_len(v); ++i) {
            char buffer[4];
            // Without the cast, a byte such as 0xff would be sign-extended where char is signed
            // and print as ffffffff, which the four-byte buffer would cut to "fff". With it, each
            // byte gives exactly two digits and the terminator fits.
            std::snprintf(buffer, sizeof buffer, "%02x", static_cast<unsigned char>(bytes[i]));
            hex += buffer;
        }
        return hex;
    }
    // Elements are described by recursion and separated by one space, so a tuple of true, 7 and
    // "x" reads "(bool:true int:7 str:x)" and one without elements reads "()". The elements still
    // belong to the tuple and are not deleted here.
    case D_VALUE_ATOMIC: {
        std::string text = "(";
        for (int i = 0; i < d_value_atomic_size(v); ++i) {
            if (i)
                text += " ";
            text += describe(d_value_atomic_element_const(v, static_cast<unsigned>(i)));
        }
        return text + ")";
    }
    // A type without a text form here shows its number, so a failed comparison still tells what
    // was found.
    default:
        return "type:" + std::to_string(d_value_type(v));
    }
}

// The length 7 is needed because the first byte is already NUL, where a constructor without a
// length would stop. The literal is split before the A because A is a hex digit and would
// otherwise be read as part of the \x01 escape. The bytes are 00 01 41 ff 00 80 7a.
const QByteArray binaryWithNuls("\x00\x01" "A\xff\x00\x80z", 7);

} // namespace

// Only 1 to 6 have a counterpart. The neighbours on both sides, 0, -1, 7 and 8, and a distant
// number must give 0, which is Qt's unknown type.
TEST(VariantTypeOfSdkType, MapsTheSixValueTypes)
{
    const struct {
        int sdkType;
        int variantType;
    } table[] = {
        {1, QMetaType::Bool},    {2, QMetaType::Int},        {3, QMetaType::Double},
        {4, QMetaType::QString}, {5, QMetaType::QByteArray}, {6, QMetaType::QVariantList},
        {0, 0},                  {-1, 0},                    {7, 0},
        {8, 0},                  {100, 0},
    };
    for (const auto &row : table)
        EXPECT_EQ(variantTypeOfSdkType(row.sdkType), row.variantType) << row.sdkType;
}

// One row of the table for dValueFromVariant(). When ok is false the expected text is not looked
// at, and the test checks instead that the output pointer was set to null.
struct ToSdkCase
{
    const char *what;
    QVariant value;
    // With -1 the type is taken from the QVariant itself, which works in the unchecked rows; the
    // checked row that passes -1 expects a failure.
    int sdkType;
    // Passed on as a plain number: 1 in the rows where an impossible conversion must fail, 3 in
    // the unchecked ones. The text "abc" as an integer shows the difference, since it fails with 1
    // and gives 0 with 3.
    int mode;
    bool ok;
    std::string expected; // describe() of the result
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ToSdkCase. Without it, a failing row would be reported as the raw bytes of the struct.
void PrintTo(const ToSdkCase &c, std::ostream *os)
{
    *os << c.what;
}

class DValueFromVariant : public ::testing::TestWithParam<ToSdkCase>
{
};

TEST_P(DValueFromVariant, BuildsTheExpectedSdkValue)
{
    const ToSdkCase &c = GetParam();
    d_value *created = reinterpret_cast<d_value *>(0x1); // must be overwritten
    // The last argument, false, asks for a new value, which the caller then owns. The tests that
    // fill an existing value pass true.
    const bool ok = dValueFromVariant(c.value, &created, c.sdkType, c.mode, false);
    // Ownership is taken before the first assertion, so the value is freed even when an ASSERT
    // leaves the test early. After a failure the pointer must not be taken over: if it had been
    // left at 0x1, deleting it would crash instead of reporting the error.
    ValuePtr owner(ok ? created : nullptr);
    EXPECT_EQ(ok, c.ok) << c.what;
    if (ok) {
        ASSERT_NE(created, nullptr) << c.what;
        EXPECT_EQ(describe(created), c.expected) << c.what;
    } else {
        EXPECT_EQ(created, nullptr) << c.what << ": nothing to free after a failure";
    }
}

namespace {
QVariantList tupleList()
{
    return QVariantList{true, 7, QStringLiteral("x")};
}
} // namespace

// The number rows fix rounding and range together. 0.29 * 100 is slightly below 29 as a double, so
// cutting off the fraction would give 28. The range counts after rounding: 2147483647.4 becomes
// the largest int and passes, while 2147483647.6 would become 2147483648 and fails. In tuples one
// unusable element fails the whole list, but a nested empty list only leaves its element empty.
// String literals are split after a \x escape where the next letter is a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Table, DValueFromVariant,
    ::testing::Values(
        // booleans
        ToSdkCase{"bool true", QVariant(true), 1, 1, true, "bool:true"},
        ToSdkCase{"bool false", QVariant(false), 1, 1, true, "bool:false"},
        ToSdkCase{"int to bool", QVariant(5), 1, 1, true, "bool:true"},
        ToSdkCase{"zero to bool", QVariant(0), 1, 1, true, "bool:false"},
        // integers
        ToSdkCase{"int", QVariant(42), 2, 1, true, "int:42"},
        ToSdkCase{"-1 is the 64-bit -1", QVariant(-1), 2, 1, true, "int:-1"},
        ToSdkCase{"int min", QVariant(INT_MIN), 2, 1, true, "int:-2147483648"},
        ToSdkCase{"int max", QVariant(INT_MAX), 2, 1, true, "int:2147483647"},
        ToSdkCase{"double 2.5 converts by QVariant's rule", QVariant(2.5), 2, 1, true, "int:3"},
        ToSdkCase{"double -2.4", QVariant(-2.4), 2, 1, true, "int:-2"},
        ToSdkCase{"0.29 x 100 gives 29", QVariant(0.29 * 100), 2, 1, true, "int:29"},
        ToSdkCase{"numeric string", QVariant(QStringLiteral("-17")), 2, 1, true, "int:-17"},
        ToSdkCase{"bool to int", QVariant(true), 2, 1, true, "int:1"},
        ToSdkCase{"text is no integer", QVariant(QStringLiteral("abc")), 2, 1, false, ""},
        ToSdkCase{"fraction text is no integer", QVariant(QStringLiteral("12.7")), 2, 1, false, ""},
        ToSdkCase{"64-bit beyond int is not wrapped", QVariant(qlonglong(5000000000LL)), 2, 1, false, ""},
        ToSdkCase{"unsigned beyond int is not wrapped", QVariant(uint(3000000000U)), 2, 1, false, ""},
        ToSdkCase{"large unsigned 64-bit", QVariant(qulonglong(ULLONG_MAX)), 2, 1, false, ""},
        ToSdkCase{"64-bit within int", QVariant(qlonglong(-5)), 2, 1, true, "int:-5"},
        ToSdkCase{"double beyond int is not wrapped", QVariant(1e10), 2, 1, false, ""},
        ToSdkCase{"double just inside", QVariant(2147483647.4), 2, 1, true, "int:2147483647"},
        ToSdkCase{"double just outside", QVariant(2147483647.6), 2, 1, false, ""},
        ToSdkCase{"NaN is no integer", QVariant(std::nan("")), 2, 1, false, ""},
        ToSdkCase{"infinity is no integer", QVariant(std::numeric_limits<double>::infinity()), 2, 1,
                  false, ""},
        ToSdkCase{"text beyond int", QVariant(QStringLiteral("5000000000")), 2, 1, false, ""},
        ToSdkCase{"date cannot become an int", QVariant(QDate(2020, 1, 1)), 2, 1, false, ""},
        // reals
        ToSdkCase{"real", QVariant(1.5), 3, 1, true, "real:1.5"},
        ToSdkCase{"int accepted as real", QVariant(7), 3, 1, true, "real:7"},
        ToSdkCase{"numeric text as real", QVariant(QStringLiteral("2.5")), 3, 1, true, "real:2.5"},
        ToSdkCase{"text that is no number", QVariant(QStringLiteral("abc")), 3, 1, false, ""},
        ToSdkCase{"NaN real stays NaN", QVariant(std::nan("")), 3, 1, true, "real:nan"},
        // strings
        ToSdkCase{"ASCII string", QVariant(QStringLiteral("hello")), 4, 1, true, "str:hello"},
        ToSdkCase{"non-ASCII string is UTF-8", QVariant(QStringLiteral("Gr\u00fc\u00dfe \u00b0C")), 4, 1,
                  true, "str:Gr\xc3\xbc\xc3\x9f" "e \xc2\xb0" "C"},
        ToSdkCase{"number as string", QVariant(12), 4, 1, true, "str:12"},
        ToSdkCase{"empty string", QVariant(QString()), 4, 1, true, "str:"},
        // binary
        ToSdkCase{"bytes with NULs", QVariant(binaryWithNuls), 5, 1, true, "bin:000141ff00807a"},
        ToSdkCase{"empty bytes", QVariant(QByteArray()), 5, 1, true, "bin:"},
        ToSdkCase{"string as bytes", QVariant(QStringLiteral("ab")), 5, 1, true, "bin:6162"},
        // tuples
        ToSdkCase{"list as tuple", QVariant(tupleList()), 6, 1, true, "(bool:true int:7 str:x)"},
        ToSdkCase{"element types come from the elements",
                  QVariant(QVariantList{1.0, QByteArray("\x00z", 2), -3}), 6, 1, true,
                  "(real:1 bin:007a int:-3)"},
        ToSdkCase{"empty list gives an empty tuple", QVariant(QVariantList()), 6, 1, true, "()"},
        ToSdkCase{"string list", QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}), 6, 1,
                  true, "(str:a str:b)"},
        ToSdkCase{"a date element fails the whole",
                  QVariant(QVariantList{1, QDate(2020, 1, 1), 2}), 6, 1, false, ""},
        ToSdkCase{"an invalid element fails the whole", QVariant(QVariantList{1, QVariant()}), 6, 1,
                  false, ""},
        ToSdkCase{"a 64-bit element has no SDK type", QVariant(QVariantList{qlonglong(1)}), 6, 1,
                  false, ""},
        ToSdkCase{"a nested list with elements fails",
                  QVariant(QVariantList{1, QVariantList{2, 3}}), 6, 1, false, ""},
        ToSdkCase{"a nested empty list leaves its element empty",
                  QVariant(QVariantList{1, QVariantList()}), 6, 1, true, "(int:1 empty)"},
        ToSdkCase{"a string is no list", QVariant(QStringLiteral("1 2")), 6, 1, false, ""},
        // general failures
        ToSdkCase{"invalid QVariant", QVariant(), 2, 1, false, ""},
        ToSdkCase{"type -1 cannot be checked", QVariant(5), -1, 1, false, ""},
        ToSdkCase{"void is no writable type", QVariant(5), 0, 3, false, ""},
        ToSdkCase{"compound is no value type", QVariant(5), 7, 3, false, ""},
        ToSdkCase{"error is no value type", QVariant(5), 8, 3, false, ""},
        // unchecked, type from the QVariant
        ToSdkCase{"derived bool", QVariant(false), -1, 3, true, "bool:false"},
        ToSdkCase{"derived int", QVariant(-9), -1, 3, true, "int:-9"},
        ToSdkCase{"derived real", QVariant(0.25), -1, 3, true, "real:0.25"},
        ToSdkCase{"derived string", QVariant(QStringLiteral("s")), -1, 3, true, "str:s"},
        ToSdkCase{"derived bytes", QVariant(QByteArray("b")), -1, 3, true, "bin:62"},
        ToSdkCase{"derived tuple", QVariant(tupleList()), -1, 3, true, "(bool:true int:7 str:x)"},
        ToSdkCase{"unsigned has no SDK type", QVariant(5u), -1, 3, false, ""},
        ToSdkCase{"64-bit has no SDK type", QVariant(qlonglong(5)), -1, 3, false, ""},
        ToSdkCase{"float has no SDK type", QVariant(1.5f), -1, 3, false, ""},
        ToSdkCase{"string list has no SDK type", QVariant(QStringList{QStringLiteral("a")}), -1, 3,
                  false, ""},
        ToSdkCase{"invalid has no SDK type", QVariant(), -1, 3, false, ""},
        ToSdkCase{"unchecked text to int", QVariant(QStringLiteral("abc")), 2, 3, true, "int:0"}));

TEST(DValueFromVariantInPlace, FillsAnExistingTupleElement)
{
    ValuePtr tuple(d_value_atomic_new(2));
    // The element is a pointer into the tuple, so it gets no owner of its own; deleting the tuple
    // covers it.
    d_value *element = d_value_atomic_element(tuple.get(), 1);
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(dValueFromVariant(QVariant(QStringLiteral("abc")), &element, -1, Unchecked, true));
    EXPECT_EQ(element, d_value_atomic_element(tuple.get(), 1)); // filled, not replaced
    EXPECT_EQ(describe(tuple.get()), "(empty str:abc)");

    // There must be somewhere to write: a null destination fails in any case, and filling in place
    // also fails when the destination holds no value.
    EXPECT_FALSE(dValueFromVariant(QVariant(5), nullptr, 2, CheckConvertible, false));
    d_value *none = nullptr;
    EXPECT_FALSE(dValueFromVariant(QVariant(5), &none, 2, CheckConvertible, true));
}

TEST(DValueFromVariantInPlace, RefillsATupleOfTheSameSize)
{
    ValuePtr tuple(d_value_atomic_new(2));
    d_value *target = tuple.get();
    ASSERT_TRUE(dValueFromVariant(QVariant(QVariantList{1, 2}), &target, 6, CheckConvertible, true));
    EXPECT_EQ(describe(tuple.get()), "(int:1 int:2)");
    // The second fill changes the element types from integers to a string and a bool. Only the
    // number of elements has to match, not what they held before.
    ASSERT_TRUE(dValueFromVariant(QVariant(QVariantList{QStringLiteral("a"), false}), &target, 6,
                                  CheckConvertible, true));
    EXPECT_EQ(describe(tuple.get()), "(str:a bool:false)");
}

// The tuple has three elements and the list two. A tuple filled in place keeps its size, so the
// mismatch counts as a mistake of the calling code and is reported, unlike a value that merely
// does not convert.
TEST(DValueFromVariantInPlace, ATupleOfAnotherSizeIsAnInternalError)
{
    LogCapture log;
    ValuePtr tuple(d_value_atomic_new(3));
    d_value *target = tuple.get();
    EXPECT_FALSE(dValueFromVariant(QVariant(QVariantList{1, 2}), &target, 6, CheckConvertible, true));
    ASSERT_EQ(log.handler->records.size(), 1u);
    const melix::LogMessage &record = log.handler->records[0];
    EXPECT_EQ(record.level(), 4);
    EXPECT_TRUE(record.isInternal());
    // The text quotes the asserted condition word for word, so changing that expression in the
    // implementation also changes what is expected here.
    EXPECT_EQ(record.text(),
              QStringLiteral("AssertCondition='!\"list.length() != d_value_atomic_size(*dest)\"'"));
    EXPECT_TRUE(record.hasSource());
    // Only the end of the path is compared, because the directory in front of it depends on the
    // build.
    EXPECT_TRUE(record.sourceFile().endsWith(QStringLiteral("nexalimplhelper.cpp")));
}

// A list inside a list is refused as ordinary bad input, so the caller sees only the false result
// and no record. The inner list needs an element for this, as an empty one is accepted.
TEST(DValueFromVariantInPlace, ANestedListFailsWithoutAnInternalReport)
{
    LogCapture log;
    d_value *created = nullptr;
    EXPECT_FALSE(dValueFromVariant(QVariant(QVariantList{QVariant(QVariantList{1})}), &created, 6,
                                   CheckConvertible, false));
    EXPECT_EQ(created, nullptr);
    EXPECT_TRUE(log.handler->records.empty());
}

// Covers text that is no number, a type that cannot be converted, and the same type inside a list.
// The name may match the parameterized fixture because its rows run under the prefixed suite name
// Table/DValueFromVariant.
TEST(DValueFromVariant, OrdinaryFailuresPublishNothing)
{
    LogCapture log;
    d_value *created = nullptr;
    EXPECT_FALSE(dValueFromVariant(QVariant(QStringLiteral("abc")), &created, 3, CheckConvertible, false));
    EXPECT_FALSE(dValueFromVariant(QVariant(QDate(2020, 1, 1)), &created, 2, CheckConvertible, false));
    EXPECT_FALSE(dValueFromVariant(QVariant(QVariantList{QDate(2020, 1, 1)}), &created, 6,
                                   CheckConvertible, false));
    EXPECT_TRUE(log.handler->records.empty());
}

// ---- SDK value to QVariant ----

namespace {

// One row of the table for variantFromDValue(). The expected value counts only when ok is true;
// failing rows leave it invalid and are checked against untouched() instead.
struct FromSdkCase
{
    const char *what;
    // Fills a value that the test created and still owns, so it must neither delete nor keep the
    // pointer.
    std::function<void(d_value *)> build;
    int expectedType; // -1: any
    bool ok;
    QVariant expected;
};

// A marker for the output before the call. No row expects this text as its result, so finding it
// afterwards shows that a failed conversion wrote nothing.
QVariant untouched()
{
    return QVariant(QStringLiteral("untouched"));
}

} // namespace

namespace {
// Sits in an unnamed namespace like FromSdkCase, because GoogleTest looks for it in the namespace
// of the type.
void PrintTo(const FromSdkCase &c, std::ostream *os)
{
    *os << c.what;
}
} // namespace

class VariantFromDValue : public ::testing::TestWithParam<FromSdkCase>
{
};

TEST_P(VariantFromDValue, ConvertsOrLeavesTheOutputAlone)
{
    const FromSdkCase &c = GetParam();
    ValuePtr value = newValue();
    c.build(value.get());
    QVariant out = untouched();
    EXPECT_EQ(variantFromDValue(value.get(), &out, c.expectedType), c.ok) << c.what;
    if (c.ok) {
        // The type is compared separately because QVariant can call values of different numeric
        // types equal, for example the int 1 and the double 1.0.
        EXPECT_EQ(out.userType(), c.expected.userType()) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    } else {
        EXPECT_EQ(out, untouched()) << c.what;
    }
}

// SDK integers have 64 bits and the QVariant result is an int, so the limits are tested from both
// sides. 2^32 + 1 has the low 32 bits of 1 and would look plausible if it were merely narrowed.
// The LL suffixes make the sums 64-bit, since INT_MAX + 1 would overflow as an int. An expected
// type of -1 accepts any type but does not lift the range check, as the row for INT_MIN - 1 shows.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantFromDValue,
    ::testing::Values(
        FromSdkCase{"true", [](d_value *v) { d_value_set_bool(v, 1); }, -1, true, QVariant(true)},
        FromSdkCase{"non-zero is true", [](d_value *v) { d_value_set_bool(v, 7); }, 1, true,
                    QVariant(true)},
        FromSdkCase{"false", [](d_value *v) { d_value_set_bool(v, 0); }, 1, true, QVariant(false)},
        FromSdkCase{"int", [](d_value *v) { d_value_set_int(v, 42); }, 2, true, QVariant(42)},
        FromSdkCase{"negative int", [](d_value *v) { d_value_set_int(v, -1); }, 2, true, QVariant(-1)},
        FromSdkCase{"int max", [](d_value *v) { d_value_set_int(v, INT_MAX); }, 2, true,
                    QVariant(INT_MAX)},
        FromSdkCase{"int min", [](d_value *v) { d_value_set_int(v, INT_MIN); }, 2, true,
                    QVariant(INT_MIN)},
        FromSdkCase{"2^32 + 1 is not wrapped to 1",
                    [](d_value *v) { d_value_set_int(v, (1LL << 32) + 1); }, 2, false, QVariant()},
        FromSdkCase{"int max + 1", [](d_value *v) { d_value_set_int(v, INT_MAX + 1LL); }, 2, false,
                    QVariant()},
        FromSdkCase{"int min - 1", [](d_value *v) { d_value_set_int(v, INT_MIN - 1LL); }, -1, false,
                    QVariant()},
        FromSdkCase{"64-bit max", [](d_value *v) { d_value_set_int(v, LLONG_MAX); }, -1, false,
                    QVariant()},
        FromSdkCase{"real", [](d_value *v) { d_value_set_real(v, 1.5); }, 3, true, QVariant(1.5)},
        FromSdkCase{"negative real", [](d_value *v) { d_value_set_real(v, -1e300); }, -1, true,
                    QVariant(-1e300)},
        FromSdkCase{"string", [](d_value *v) { d_value_set_str(v, "laser1"); }, 4, true,
                    QVariant(QStringLiteral("laser1"))},
        FromSdkCase{"UTF-8 string",
                    [](d_value *v) { d_value_set_str(v, "Gr\xc3\xbc\xc3\x9f" "e \xc2\xb0" "C"); }, 4,
                    true, QVariant(QStringLiteral("Gr\u00fc\u00dfe \u00b0C"))},
        FromSdkCase{"empty string", [](d_value *v) { d_value_set_str(v, ""); }, 4, true,
                    QVariant(QStringLiteral(""))},
        FromSdkCase{"binary with NULs",
                    [](d_value *v) {
                        d_value_set_bin(v, binaryWithNuls.constData(), binaryWithNuls.size());
                    },
                    5, true, QVariant(binaryWithNuls)},
        FromSdkCase{"empty binary", [](d_value *v) { d_value_set_bin(v, "", 0); }, 5, true,
                    QVariant(QByteArray())},
        FromSdkCase{"expected type differs", [](d_value *v) { d_value_set_int(v, 1); }, 3, false,
                    QVariant()},
        FromSdkCase{"string is not binary", [](d_value *v) { d_value_set_str(v, "a"); }, 5, false,
                    QVariant()},
        FromSdkCase{"empty value", [](d_value *) {}, -1, false, QVariant()},
        FromSdkCase{"empty value with expected type", [](d_value *) {}, 2, false, QVariant()}));

namespace {
// Builds a tuple through the exports: a new tuple whose elements are filled in place.
ValuePtr tupleOf(const std::vector<std::function<void(d_value *)>> &fills)
{
    // The tuple gets one element per function and owns them all. A function that does nothing
    // leaves its element as the new tuple created it.
    ValuePtr tuple(d_value_atomic_new(static_cast<unsigned>(fills.size())));
    for (size_t i = 0; i < fills.size(); ++i)
        fills[i](d_value_atomic_element(tuple.get(), static_cast<unsigned>(i)));
    return tuple;
}
} // namespace

// The binary element is given with its length, 2, because its first byte is NUL. The conversion
// must deliver both bytes, 00 and 78.
TEST(VariantFromDValueTuple, ElementsBecomeAListInOrder)
{
    ValuePtr tuple = tupleOf({[](d_value *v) { d_value_set_int(v, 1); },
                              [](d_value *v) { d_value_set_str(v, "a b"); },
                              [](d_value *v) { d_value_set_bool(v, 1); },
                              [](d_value *v) { d_value_set_bin(v, "\0x", 2); },
                              [](d_value *v) { d_value_set_real(v, 0.5); }});
    QVariant out;
    ASSERT_TRUE(variantFromDValue(tuple.get(), &out, 6));
    EXPECT_EQ(out.userType(), QMetaType::QVariantList);
    EXPECT_EQ(out, QVariant(QVariantList{1, QStringLiteral("a b"), true, QByteArray("\0x", 2), 0.5}));
    const QVariantList list = out.toList();
    // Equality of the lists alone could hide a changed number type, so the stored type of single
    // elements is checked too.
    EXPECT_EQ(list[0].userType(), QMetaType::Int);
    EXPECT_EQ(list[3].userType(), QMetaType::QByteArray);
}

// A tuple without elements is a valid value and converts to an empty list, whereas a value that
// was never set fails.
TEST(VariantFromDValueTuple, EmptyTupleGivesAnEmptyList)
{
    ValuePtr tuple(d_value_atomic_new(0));
    QVariant out;
    ASSERT_TRUE(variantFromDValue(tuple.get(), &out, -1));
    EXPECT_EQ(out.userType(), QMetaType::QVariantList);
    EXPECT_TRUE(out.toList().isEmpty());
}

TEST(VariantFromDValueTuple, OneBadElementFailsTheWholeAndKeepsTheOutput)
{
    // The vector is filled by push_back inside a lambda because ValuePtr can only be moved, and an
    // initializer list would have to copy it.
    const std::vector<ValuePtr> bad = [] {
        std::vector<ValuePtr> v;
        // The first element converts and the second, 2^40, does not fit an int. This shows that
        // elements already converted do not reach the output when a later one fails.
        v.push_back(tupleOf({[](d_value *e) { d_value_set_int(e, 1); },
                             [](d_value *e) { d_value_set_int(e, 1LL << 40); }}));
        // A reply with fewer tokens than members leaves elements empty.
        v.push_back(tupleOf({[](d_value *e) { d_value_set_int(e, 1); }, [](d_value *) {}}));
        return v;
    }();
    for (const ValuePtr &tuple : bad) {
        QVariant out = untouched();
        EXPECT_FALSE(variantFromDValue(tuple.get(), &out, -1)) << describe(tuple.get());
        EXPECT_EQ(out, untouched());
    }
}

// A null source leaves the output as it was, and a null output is refused even though the value
// itself would convert.
TEST(VariantFromDValue, NullArgumentsFail)
{
    QVariant out = untouched();
    EXPECT_FALSE(variantFromDValue(nullptr, &out, -1));
    EXPECT_EQ(out, untouched());
    ValuePtr value = newValue();
    d_value_set_int(value.get(), 1);
    EXPECT_FALSE(variantFromDValue(value.get(), nullptr, -1));
}

TEST(ValueConversion, RoundTripsKeepTheValue)
{
    // These types can all be derived from the QVariant, which the -1 below requires. The emoji
    // lies outside the 16-bit range, so it is a surrogate pair in QString and four bytes in UTF-8,
    // and the last list ends with a single NUL byte.
    const QVariant values[] = {
        QVariant(true),
        QVariant(-123456),
        QVariant(0.1),
        QVariant(QStringLiteral("\u65e5\u672c \u00e9\u00e8 \U0001F600")),
        QVariant(binaryWithNuls),
        QVariant(QVariantList{false, 2, 3.25, QStringLiteral("\u00b5m"), QByteArray("\x00", 1)}),
    };
    for (const QVariant &value : values) {
        d_value *created = nullptr;
        ASSERT_TRUE(dValueFromVariant(value, &created, -1, Unchecked, false)) << value.typeName();
        // Takes ownership right after the successful call, because the assertion below can leave
        // the test before the end of the loop body.
        ValuePtr owner(created);
        QVariant back;
        ASSERT_TRUE(variantFromDValue(created, &back, -1));
        EXPECT_EQ(back, value) << value.typeName();
        EXPECT_EQ(back.userType(), value.userType());
    }
}

// ---- object names, with a small model ----

namespace {

// Gives each test a fresh system with a parameter at the top, one in a subsystem and two in a
// nested subsystem. Full names join the levels with colons, as in "laser1:dl:x".
class SmallModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        system = d_system_new();
        // A fatal failure here skips the test body, but TearDown still runs, which is why it
        // checks the pointer before deleting.
        ASSERT_NE(system, nullptr);
        const std::string longName(1500, 'n');
        xml = "<system name=\"dev\">"
              "<module><param name=\"ul\" type=\"integer\"/></module>"
              "<subsystem name=\"laser1\">"
              "<module><param name=\"current-set\" type=\"real\"/></module>"
              "<subsystem name=\"dl\"><module>"
              "<param name=\"x\" type=\"integer\"/>"
              "<param name=\"" + longName + "\" type=\"string\"/>"
              "</module></subsystem>"
              "</subsystem></system>";
        // Zero means that the model was built; otherwise the lookups in the tests would have
        // nothing to find.
        ASSERT_EQ(d_build_model_from_str(system, xml.c_str()), 0);
    }
    void TearDown() override
    {
        if (system)
            d_system_delete(system);
    }

    d_object *system = nullptr;
    std::string xml;
};

} // namespace

// The name is what follows the last colon, so "laser1:dl:x" gives "x". Objects at the top level
// have no colon and keep their whole name, subsystems as well as parameters. A null object gives
// an empty string.
TEST_F(SmallModel, SdkObjectNameIsTheLastPartOfTheFullName)
{
    d_object *x = d_find_object(system, "laser1:dl:x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(sdkObjectName(x), QStringLiteral("x"));
    d_object *ul = d_find_object(system, "ul");
    ASSERT_NE(ul, nullptr);
    EXPECT_EQ(sdkObjectName(ul), QStringLiteral("ul"));
    d_object *laser = d_find_object(system, "laser1");
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(sdkObjectName(laser), QStringLiteral("laser1"));
    EXPECT_EQ(sdkObjectName(nullptr), QString());
}

// With the prefix "laser1:dl:" the full name has 1510 characters, more than a buffer of 1024 could
// hold. Comparing the whole text catches a loss at either end.
TEST_F(SmallModel, SdkObjectNameOfAVeryLongNameIsNotCut)
{
    const std::string longName(1500, 'n');
    d_object *param = d_find_object(system, ("laser1:dl:" + longName).c_str());
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(sdkObjectName(param), QString::fromStdString(longName));
}

// ---- access rule ----

TEST(UserLevelAllows, ReadAccessTable)
{
    // The rows fit one rule: reading is allowed when the required level is at least the user's,
    // with lower numbers having more rights. User level 4 reads like level 3, so 4 against 3 is
    // allowed and 4 against 2 is not. An unknown user, -1, is treated as 4, while an unknown
    // required level refuses everyone, even user 0.
    const struct {
        int user;
        int required;
        bool allowed;
    } table[] = {
        {3, 3, true},   {3, 2, false},  {4, 3, true},   {4, 2, false}, {-1, 3, true},
        {-1, 4, true},  {0, 0, true},   {0, 3, true},   {1, 0, false}, {1, 1, true},
        {2, 3, true},   {2, 1, false},  {4, 4, true},   {-1, 2, false}, {3, 4, true},
        {3, -1, false}, {0, -1, false}, {4, -1, false},
    };
    for (const auto &row : table)
        EXPECT_EQ(userLevelAllows(row.user, row.required), row.allowed)
            << "user " << row.user << " required " << row.required;
}

// Only -1 is replaced. Other values outside the usual range, such as 7 and -2, come back
// unchanged, so the function does not limit its input.
TEST(EffectiveUserLevel, UnknownCountsAsReadOnly)
{
    EXPECT_EQ(effectiveUserLevel(-1), 4);
    for (int level : {0, 1, 2, 3, 4, 7, -2})
        EXPECT_EQ(effectiveUserLevel(level), level);
}
