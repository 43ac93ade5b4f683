// Exports that read the object tree.
#include <algorithm>
#include <cstring>
#include <string>

#include "command.h"
#include "export_guard.h"
#include "nexal.h"
#include "param.h"
#include "system.h"
#include "system_list.h"
#include "types.h"

namespace {

// Gives null for a null handle as well as for an object that is no parameter; the exports below
// turn that into -1, or into null for the cached value.
d_param *as_param(d_object *obj)
{
    return dynamic_cast<d_param *>(obj);
}

d_cmd *as_command(d_object *obj)
{
    return dynamic_cast<d_cmd *>(obj);
}

// The smaller of the caller's array size and the real count: n = 10 with 3 arguments gives 3, n =
// 2 gives 2. The comparison is done in size_t, and since the result never exceeds n the cast back
// loses nothing.
unsigned limited(unsigned n, std::size_t count)
{
    return static_cast<unsigned>(std::min<std::size_t>(n, count));
}

} // namespace

extern "C" {

NEXAL_API d_object *d_first_child(d_object *obj)
{
    return guarded(__func__, static_cast<d_object *>(nullptr), [obj]() -> d_object * {
        // Null stands for the level above the systems, so a walk over everything starts with
        // d_first_child(nullptr) and goes on with d_next_child.
        if (obj == nullptr)
            return system_list::first();
        const auto &children = obj->children();
        // front() on an empty container is undefined, hence the test. The pointer is borrowed: the
        // tree keeps the child.
        return children.empty() ? nullptr : children.front().get();
    });
}

NEXAL_API d_object *d_next_child(d_object *obj)
{
    return guarded(__func__, static_cast<d_object *>(nullptr), [obj]() -> d_object * {
        if (obj == nullptr)
            return nullptr;
        // An object without a parent is treated as a root, and roots are chained by system_list,
        // not by next_sibling. This lets the same loop step from one system to the next.
        if (obj->parent() == nullptr)
            return system_list::next_after(obj);
        return obj->next_sibling();
    });
}

NEXAL_API d_object *d_parent(d_object *obj)
{
    return obj != nullptr ? obj->parent() : nullptr;
}

NEXAL_API d_object *d_find_object(d_object *root, const char *name)
{
    return guarded(__func__, static_cast<d_object *>(nullptr), [root, name]() -> d_object * {
        // A null root means the first system, and the name is looked up from that one only.
        d_object *start = root != nullptr ? root : system_list::first();
        if (start == nullptr || name == nullptr)
            return nullptr;
        return start->find_child(name);
    });
}

NEXAL_API int d_object_name(d_object *obj, char *buf, unsigned buflen, d_object **system)
{
    // The result is the length of the full name, whatever fits into the buffer. A caller can pass
    // a null buffer to learn the length, then provide one byte more for the terminator; a result
    // of buflen or more means the name was cut.
    return guarded(__func__, 0, [obj, buf, buflen, system] {
        std::string name;
        if (obj != nullptr)
            obj->append_full_name(name);
        // A buflen of 0 must be kept out, because buflen - 1 would wrap to a huge unsigned number.
        // With buflen 4 and a name of 5 characters, 3 are copied, buf[3] ends the text and 5 is
        // returned.
        if (buf != nullptr && buflen > 0) {
            const std::size_t n = std::min<std::size_t>(name.size(), buflen - 1);
            std::memcpy(buf, name.data(), n);
            buf[n] = '\0';
        }
        // The out parameter is written for a null object too, so the caller never reads a stale
        // pointer from it.
        if (system != nullptr)
            *system = obj != nullptr ? obj->system() : nullptr;
        return static_cast<int>(name.size());
    });
}

NEXAL_API int d_object_type(d_object *obj)
{
    return obj != nullptr ? obj->object_type() : -1;
}

NEXAL_API bool d_object_available(d_object *obj)
{
    return obj != nullptr && obj->available();
}

NEXAL_API void *d_object_user_data(d_object *obj)
{
    return obj != nullptr ? obj->user_data() : nullptr;
}

NEXAL_API void *d_object_set_user_data(d_object *obj, void *data)
{
    if (obj != nullptr)
        obj->set_user_data(data);
    // The argument comes back even when obj is null, so the result does not tell whether anything
    // was stored.
    return data;
}

NEXAL_API int d_param_type(d_object *param)
{
    const d_param *p = as_param(param);
    return p != nullptr ? p->type_id() : -1;
}

NEXAL_API int d_param_read_level(d_object *param)
{
    const d_param *p = as_param(param);
    return p != nullptr ? p->read_level() : -1;
}

NEXAL_API int d_param_write_level(d_object *param)
{
    const d_param *p = as_param(param);
    return p != nullptr ? p->write_level() : -1;
}

NEXAL_API int d_cmd_exec_level(d_object *cmd)
{
    const d_cmd *c = as_command(cmd);
    return c != nullptr ? c->exec_level() : -1;
}

NEXAL_API int d_command_args_names(d_object *cmd, const char **names, unsigned n)
{
    const d_cmd *c = as_command(cmd);
    // A command without arguments also returns 0, so the two cases look alike to the caller.
    if (c == nullptr)
        return 0;
    const auto &arguments = c->arguments();
    if (names != nullptr) {
        // The names are pointers into the command's own strings, not copies. Array entries past
        // the argument count stay untouched.
        for (unsigned i = 0; i < limited(n, arguments.size()); ++i)
            names[i] = arguments[i]->name.c_str();
    }
    return static_cast<int>(arguments.size());
}

NEXAL_API int d_command_args_types(d_object *cmd, int *types, unsigned n)
{
    const d_cmd *c = as_command(cmd);
    if (c == nullptr)
        return 0;
    const auto &arguments = c->arguments();
    if (types != nullptr) {
        for (unsigned i = 0; i < limited(n, arguments.size()); ++i) {
            const d_type *type = arguments[i]->type;
            // An argument may have no type object; its slot gets -1, so positions still match
            // those of the names.
            types[i] = type != nullptr ? type->id : -1;
        }
    }
    // The total is returned, not the number written, so a result above n tells the caller the
    // array was too small.
    return static_cast<int>(arguments.size());
}

NEXAL_API int d_command_return_type(d_object *cmd)
{
    const d_cmd *c = as_command(cmd);
    return c != nullptr ? c->return_type_id() : -1;
}

NEXAL_API const d_value *d_get_param_cached(d_object *param)
{
    d_param *p = as_param(param);
    // This is the address of the value the parameter refers to, so the caller must not delete it.
    return p != nullptr ? &p->cached_value() : nullptr;
}

} // extern "C"
