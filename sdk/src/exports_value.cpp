// Exports of values.
#include <cstdint>
#include <string>

#include "export_guard.h"
#include "log.h"
#include "nexal.h"
#include "value.h"

namespace {

// A typed getter met a payload of another kind: it answers zero and says so.
void report_kind_mismatch(const char *getter, const d_value *v)
{
    // The level is tested first so that a disabled log costs no string building.
    if (!log_dispatch::enabled(log_error))
        return;
    // A null value is reported with the type number of an empty one.
    log_message(log_error, nullptr, nullptr,
                std::string(getter) + ": the value holds no such payload (type " +
                    std::to_string(v != nullptr ? v->type() : d_value::empty) + ")");
}

// The getter's name is passed in only for the log line. The returned pointer belongs to the value
// and ends when the value is changed, reset or deleted; the empty literal returned on a mismatch
// needs no such care.
const char *bytes_of(const char *getter, const d_value *v)
{
    const std::string *bytes = v != nullptr ? v->bytes_payload() : nullptr;
    if (bytes == nullptr) {
        report_kind_mismatch(getter, v);
        return "";
    }
    return bytes->c_str();
}

// The type is tested before the payload, and the index against the size: with 3 elements, 0 to 2
// are valid and 3 gives null. The const_cast lets one helper serve both element exports; the const
// one adds const again on return.
d_value *element_of(const d_value *v, unsigned i)
{
    if (v == nullptr || v->type() != d_value::atomic)
        return nullptr;
    const d_value::tuple *elements = v->tuple_payload();
    if (elements == nullptr || i >= elements->size())
        return nullptr;
    return const_cast<d_value *>(&(*elements)[i]);
}

std::string bytes_from(const char *data, int len)
{
    // A length of zero or less must stop here, because the cast to size_t would turn -1 into an
    // enormous count. Past this test the explicit length keeps zero bytes inside the data.
    if (data == nullptr || len <= 0)
        return std::string();
    return std::string(data, static_cast<std::size_t>(len));
}

} // namespace

extern "C" {

NEXAL_API d_value *d_value_new(void)
{
    // The caller owns the new value and gives it back through d_value_delete.
    return guarded(__func__, static_cast<d_value *>(nullptr), [] { return new d_value(); });
}

NEXAL_API void d_value_delete(d_value *v)
{
    // Deleting null does nothing. Elements obtained from a tuple are part of it and must not be
    // passed here.
    delete v;
}

NEXAL_API void d_value_reset(d_value *v)
{
    if (v != nullptr)
        v->reset();
}

NEXAL_API int d_value_type(const d_value *v)
{
    return v != nullptr ? v->type() : d_value::empty;
}

NEXAL_API int d_value_is_empty(const d_value *v)
{
    // The || binds tighter than the ?:, so a null value counts as empty and is_empty is not called
    // on it.
    return v == nullptr || v->is_empty() ? 1 : 0;
}

NEXAL_API int d_value_bool(const d_value *v)
{
    return guarded(__func__, 0, [v] {
        // The payload pointer, not the number behind it, tells a mismatch: a stored false also
        // returns 0 but leaves no log line.
        const bool *b = v != nullptr ? v->bool_payload() : nullptr;
        if (b == nullptr) {
            report_kind_mismatch("d_value_bool", v);
            return 0;
        }
        return *b ? 1 : 0;
    });
}

NEXAL_API long long d_value_int(const d_value *v)
{
    // The LL suffixes matter: each return in the lambda must have the type long long, or its
    // return type could not be deduced.
    return guarded(__func__, 0LL, [v] {
        const std::int64_t *i = v != nullptr ? v->int_payload() : nullptr;
        if (i == nullptr) {
            report_kind_mismatch("d_value_int", v);
            return 0LL;
        }
        return static_cast<long long>(*i);
    });
}

NEXAL_API double d_value_real(const d_value *v)
{
    return guarded(__func__, 0.0, [v] {
        const double *x = v != nullptr ? v->real_payload() : nullptr;
        if (x == nullptr) {
            report_kind_mismatch("d_value_real", v);
            return 0.0;
        }
        return *x;
    });
}

NEXAL_API const char *d_value_str(const d_value *v)
{
    return guarded(__func__, "", [v] { return bytes_of("d_value_str", v); });
}

NEXAL_API const char *d_value_bin(const d_value *v)
{
    return guarded(__func__, "", [v] { return bytes_of("d_value_bin", v); });
}

NEXAL_API int d_value_len(const d_value *v)
{
    // Null and values that are neither string nor binary give 0 quietly, without the log line the
    // getters write. For a binary value this length is needed to read past zero bytes, where a C
    // string would seem to end.
    if (v == nullptr || (v->type() != d_value::string && v->type() != d_value::binary))
        return 0;
    const std::string *bytes = v->bytes_payload();
    return bytes != nullptr ? static_cast<int>(bytes->size()) : 0;
}

NEXAL_API d_value *d_value_set_bool(d_value *v, int b)
{
    // Any non-zero number is stored as true, so setting 2 reads back as 1. Like the other setters
    // this returns its argument, null included, so calls can be nested.
    if (v != nullptr)
        v->set_bool(b != 0);
    return v;
}

NEXAL_API d_value *d_value_set_int(d_value *v, long long i)
{
    if (v != nullptr)
        v->set_int(static_cast<std::int64_t>(i));
    return v;
}

NEXAL_API d_value *d_value_set_real(d_value *v, double x)
{
    if (v != nullptr)
        v->set_real(x);
    return v;
}

NEXAL_API d_value *d_value_set_str(d_value *v, const char *s)
{
    guarded_void(__func__, [v, s] {
        // A null text still sets the value, to an empty string, and does not leave the old content
        // in place. Building the string allocates and can throw, so it happens inside the guard.
        if (v != nullptr)
            v->set_string(s != nullptr ? std::string(s) : std::string());
    });
    return v;
}

NEXAL_API d_value *d_value_set_bin(d_value *v, const char *data, int len)
{
    guarded_void(__func__, [v, data, len] {
        // Null data or a length of zero or less stores an empty binary value; the old content does
        // not stay.
        if (v != nullptr)
            v->set_binary(bytes_from(data, len));
    });
    return v;
}

NEXAL_API d_value *d_value_atomic_new(unsigned n)
{
    // The caller owns the tuple and deletes it as a whole; its elements are filled in place
    // through d_value_atomic_element.
    return guarded(__func__, static_cast<d_value *>(nullptr),
                   [n] { return new d_value(d_value::make_tuple(n)); });
}

NEXAL_API int d_value_atomic_size(const d_value *v)
{
    // Other kinds give 0, as an empty tuple does, so a loop up to this size needs no check of its
    // own.
    if (v == nullptr || v->type() != d_value::atomic)
        return 0;
    const d_value::tuple *elements = v->tuple_payload();
    return elements != nullptr ? static_cast<int>(elements->size()) : 0;
}

NEXAL_API d_value *d_value_atomic_element(d_value *v, unsigned i)
{
    // The pointer leads into the tuple's own storage, so setting through it changes v. It must not
    // be used after v is reset, given another value or deleted.
    return element_of(v, i);
}

NEXAL_API const d_value *d_value_atomic_element_const(const d_value *v, unsigned i)
{
    return element_of(v, i);
}

NEXAL_API int d_value_error_code(const d_value *v)
{
    // A value without error information gives 0 and no log line, so this can be asked of any
    // value.
    const d_value::error_payload *e = v != nullptr ? v->error_info() : nullptr;
    return e != nullptr ? e->code : 0;
}

NEXAL_API const char *d_value_error_text(const d_value *v)
{
    const d_value::error_payload *e = v != nullptr ? v->error_info() : nullptr;
    // The text stays in the error payload, so the pointer is good only as long as the value keeps
    // it.
    return e != nullptr ? e->text.c_str() : "";
}

NEXAL_API long long d_value_timestamp(const d_value *v)
{
    // A null value gives -1, which keeps it apart from a timestamp of 0.
    return guarded(__func__, -1LL, [v] { return v != nullptr ? v->timestamp_ms() : -1LL; });
}

} // extern "C"
