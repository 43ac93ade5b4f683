// d_value: the one value type of the library.
#ifndef NEXAL_VALUE_H
#define NEXAL_VALUE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>

#include "nexal.h"

// A value: type code, payload and time stamp. Copies clone the payload
// (a tuple owns its elements). The getters look at the payload's kind, not
// at the type code, so a string and a binary value answer the same getters.
struct d_value
{
    // Type codes. 7 is never a value type: it is the id of a compound
    // declared type.
    enum type_code : int {
        empty = -1,
        void_type = 0,
        boolean = 1,
        integer = 2,
        real = 3,
        string = 4,
        binary = 5,
        atomic = 6,
        compound = 7,
        error = 8,
    };

    struct error_payload
    {
        int code = 0;
        std::string text;
    };
    using tuple = std::vector<d_value>;
    using payload_type =
        std::variant<std::monostate, bool, std::int64_t, double, std::string, tuple, error_payload>;

    d_value() = default;
    d_value(const d_value &) = default;
    d_value(d_value &&) noexcept = default;
    // Assignment puts a new payload in place of the old one rather than
    // assigning into it: a string assigned into keeps the memory of the
    // longest text it ever held, so a parameter whose value was once 16 MiB
    // would hold 16 MiB for good behind every short value after it.
    d_value &operator=(const d_value &other);
    d_value &operator=(d_value &&other) noexcept;

    static d_value make_bool(bool b);
    static d_value make_int(std::int64_t i);
    static d_value make_real(double x);
    static d_value make_string(std::string bytes);
    static d_value make_binary(std::string bytes);
    static d_value make_tuple(std::size_t elements);
    static d_value make_void();
    // Error value (type 8) with code and text, no time stamp.
    static d_value make_error(int code, std::string text);

    int type() const { return type_; }
    const payload_type &payload() const { return payload_; }
    // True when there is no payload (types -1 and 0).
    bool is_empty() const { return std::holds_alternative<std::monostate>(payload_); }

    // Setters: replace the payload, set the type code, clear the time stamp.
    void reset();
    void set_void();
    void set_bool(bool b);
    void set_int(std::int64_t i);
    void set_real(double x);
    void set_string(std::string bytes);
    void set_binary(std::string bytes);
    void set_tuple(std::size_t elements);
    void set_error(int code, std::string text);

    // Payload readers; null when the payload is of another kind.
    const bool *bool_payload() const { return std::get_if<bool>(&payload_); }
    const std::int64_t *int_payload() const { return std::get_if<std::int64_t>(&payload_); }
    const double *real_payload() const { return std::get_if<double>(&payload_); }
    const std::string *bytes_payload() const { return std::get_if<std::string>(&payload_); }
    const tuple *tuple_payload() const { return std::get_if<tuple>(&payload_); }
    tuple *tuple_payload() { return std::get_if<tuple>(&payload_); }
    const error_payload *error_info() const { return std::get_if<error_payload>(&payload_); }

    // Error code of a type-8 value, 0 for any other value.
    int error_code() const;

    // Time stamp: not_a_date_time stands for "none".
    const boost::posix_time::ptime &timestamp() const { return stamp_; }
    // Sets the time stamp and, for a tuple, that of every element.
    void set_timestamp(const boost::posix_time::ptime &stamp);
    // Milliseconds since 1970-01-01T00:00:00 UTC, -1 without a time stamp.
    long long timestamp_ms() const;

    // Same type code and equal payloads; time stamps are ignored. Two empty
    // values, two void values and two NaNs are never equal.
    bool equals(const d_value &other) const;

private:
    void replace_payload(payload_type &&payload) noexcept;

    int type_ = empty;
    payload_type payload_;
    boost::posix_time::ptime stamp_;
};

#endif
