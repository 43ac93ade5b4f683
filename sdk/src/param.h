// d_param: a parameter of the object tree.
#ifndef NEXAL_PARAM_H
#define NEXAL_PARAM_H

#include <string>

#include "object.h"
#include "value.h"

struct d_type;
struct d_req;

// A parameter: its declared type, access levels and three value slots.
// Requests on it go to the queue of its root system.
struct d_param : d_object
{
    d_param(d_object *parent, std::string name);

    int object_type() const override { return param_kind; }

    // The declared type (owned by the type list of the level that declared
    // it); null when the build could not resolve it.
    d_type *type() const { return type_; }
    void set_type(d_type *type) { type_ = type; }
    // Id of the declared type, -1 without type.
    int type_id() const;

    int read_level() const { return read_level_; }
    int write_level() const { return write_level_; }
    void set_levels(int read, int write)
    {
        read_level_ = read;
        write_level_ = write;
    }

    // Last value read or pushed (d_get_param_cached).
    d_value &cached_value() { return cached_; }
    const d_value &cached_value() const { return cached_; }
    void set_cached(const d_value &value) { cached_ = value; }
    // Result of the last synchronous set-value read.
    d_value &set_value_slot() { return set_value_; }
    // Result of the last synchronous d_set_param_2.
    d_value &set_result_slot() { return set_result_; }

    // Synchronous read, set-value read and write on the root system's
    // queue; each returns its slot (cached value, set value, set result),
    // which holds -25 "Not connected" when the system is not connected.
    const d_value &get();
    const d_value &gsv();
    const d_value &set_2(const d_value &value);
    // Synchronous write: -25 when not connected (no request is made), the
    // error code of the result, or the integer the device answered.
    int set(const d_value &value);
    // Queue the request and return it; nothing is checked first.
    d_req *get_async();
    d_req *gsv_async();
    d_req *set_async(const d_value &value);

private:
    d_type *type_ = nullptr;
    int read_level_ = -1;
    int write_level_ = -1;
    d_value cached_;
    d_value set_value_;
    d_value set_result_;
};

#endif
