/*
 * Builds, replaces, stamps and compares values whose type code, payload and time stamp have to
 * change together. The make functions start from an empty value and go through the matching
 * setter, so both ways give the same state. Text setters and both assignments end in
 * replace_payload, which drops the old payload before it places the new one. Setting a payload
 * clears the stamp, so set_timestamp has to come after it.
 */
#include "value.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

d_value d_value::make_bool(bool b)
{
    d_value v;
    v.set_bool(b);
    return v;
}

d_value d_value::make_int(std::int64_t i)
{
    d_value v;
    v.set_int(i);
    return v;
}

d_value d_value::make_real(double x)
{
    d_value v;
    v.set_real(x);
    return v;
}

d_value d_value::make_string(std::string bytes)
{
    d_value v;
    v.set_string(std::move(bytes));
    return v;
}

d_value d_value::make_binary(std::string bytes)
{
    d_value v;
    v.set_binary(std::move(bytes));
    return v;
}

d_value d_value::make_tuple(std::size_t elements)
{
    d_value v;
    v.set_tuple(elements);
    return v;
}

d_value d_value::make_void()
{
    d_value v;
    v.set_void();
    return v;
}

d_value d_value::make_error(int code, std::string text)
{
    d_value v;
    v.set_error(code, std::move(text));
    return v;
}

d_value &d_value::operator=(const d_value &other)
{
    if (this == &other)
        return *this;
    // Copied first: the other value may be an element of this one's tuple.
    return *this = d_value(other);
}

d_value &d_value::operator=(d_value &&other) noexcept
{
    if (this == &other)
        return *this;
    // The source may be an element of this value's own tuple, which replace_payload destroys.
    // Payload, type and stamp are therefore all taken out first, and other is not touched
    // afterwards.
    payload_type payload(std::move(other.payload_));
    const int type = other.type_;
    const boost::posix_time::ptime stamp = other.stamp_;
    replace_payload(std::move(payload));
    type_ = type;
    stamp_ = stamp;
    return *this;
}

void d_value::replace_payload(payload_type &&payload) noexcept
{
    // The old payload goes first; the new one is then moved into an empty
    // place, never into the old text's buffer.
    payload_.emplace<std::monostate>();
    payload_ = std::move(payload);
}

void d_value::reset()
{
    type_ = empty;
    payload_ = std::monostate();
    stamp_ = boost::posix_time::ptime();
}

// Leaves the same empty payload as reset(); only the type code, 0 instead of -1, tells the two
// apart.
void d_value::set_void()
{
    type_ = void_type;
    payload_ = std::monostate();
    stamp_ = boost::posix_time::ptime();
}

void d_value::set_bool(bool b)
{
    type_ = boolean;
    payload_ = b;
    stamp_ = boost::posix_time::ptime();
}

void d_value::set_int(std::int64_t i)
{
    type_ = integer;
    payload_ = i;
    stamp_ = boost::posix_time::ptime();
}

void d_value::set_real(double x)
{
    type_ = real;
    payload_ = x;
    stamp_ = boost::posix_time::ptime();
}

void d_value::set_string(std::string bytes)
{
    type_ = string;
    // The parameter is this call's own string, so dropping the old payload cannot destroy it, even
    // when the caller passed this value's own text.
    replace_payload(std::move(bytes));
    stamp_ = boost::posix_time::ptime();
}

void d_value::set_binary(std::string bytes)
{
    type_ = binary;
    replace_payload(std::move(bytes));
    stamp_ = boost::posix_time::ptime();
}

// Elements start out empty (type -1): set_tuple(2) gives two empty values, to be filled through
// tuple_payload().
void d_value::set_tuple(std::size_t elements)
{
    // Build the new tuple first: the old payload may be where the caller's
    // arguments live.
    tuple t(elements);
    type_ = atomic;
    payload_ = std::move(t);
    stamp_ = boost::posix_time::ptime();
}

void d_value::set_error(int code, std::string text)
{
    type_ = error;
    replace_payload(error_payload{code, std::move(text)});
    stamp_ = boost::posix_time::ptime();
}

int d_value::error_code() const
{
    const error_payload *e = error_info();
    return e != nullptr ? e->code : 0;
}

void d_value::set_timestamp(const boost::posix_time::ptime &stamp)
{
    stamp_ = stamp;
    // Recurses, so tuples inside tuples are stamped too. An element assigned later brings its own
    // stamp instead.
    if (tuple *t = tuple_payload()) {
        for (d_value &element : *t)
            element.set_timestamp(stamp);
    }
}

long long d_value::timestamp_ms() const
{
    // Infinite times count as special as well and also give -1.
    if (stamp_.is_special())
        return -1;
    static const boost::posix_time::ptime epoch(boost::gregorian::date(1970, 1, 1));
    const boost::posix_time::time_duration since = stamp_ - epoch;
    // The fraction is counted in ticks of the library's resolution. With microsecond ticks, 1.5 s
    // after the epoch is 1 * 1000 + 500000 / 1000 = 1500; what is left below a millisecond is cut
    // off.
    const long long ticks_per_ms = boost::posix_time::time_duration::ticks_per_second() / 1000;
    return static_cast<long long>(since.total_seconds()) * 1000 +
           static_cast<long long>(since.fractional_seconds()) / ticks_per_ms;
}

bool d_value::equals(const d_value &other) const
{
    // Keeps a string and a binary value with the same bytes unequal, although both hold the same
    // kind of payload.
    if (type_ != other.type_)
        return false;
    switch (type_) {
    case boolean:
        return bool_payload() != nullptr && other.bool_payload() != nullptr &&
               *bool_payload() == *other.bool_payload();
    case integer:
        return int_payload() != nullptr && other.int_payload() != nullptr &&
               *int_payload() == *other.int_payload();
    case real:
        // Ordinary floating-point equality: NaN never equals NaN.
        return real_payload() != nullptr && other.real_payload() != nullptr &&
               *real_payload() == *other.real_payload();
    case string:
    case binary:
        return bytes_payload() != nullptr && other.bytes_payload() != nullptr &&
               *bytes_payload() == *other.bytes_payload();
    case atomic: {
        const tuple *a = tuple_payload();
        const tuple *b = other.tuple_payload();
        if (a == nullptr || b == nullptr || a->size() != b->size())
            return false;
        for (std::size_t i = 0; i < a->size(); ++i) {
            // Elements follow the same rules, so a tuple with an empty, void or NaN element does
            // not even equal its own copy. Two tuples without elements are equal.
            if (!(*a)[i].equals((*b)[i]))
                return false;
        }
        return true;
    }
    case error: {
        const error_payload *a = error_info();
        const error_payload *b = other.error_info();
        return a != nullptr && b != nullptr && a->code == b->code && a->text == b->text;
    }
    default:
        return false;
    }
}
