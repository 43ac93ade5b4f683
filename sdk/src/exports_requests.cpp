// Exports of connections, parameters, commands and requests.
#include <string>

#include "command.h"
#include "export_guard.h"
#include "link.h"
#include "nexal.h"
#include "param.h"
#include "req_queue.h"
#include "request.h"
#include "system.h"
#include "tcp_link.h"

namespace {

// dynamic_cast gives null both for a null pointer and for an object of another kind, so the
// exports need a single test for either wrong input.
d_system *as_system(d_object *obj)
{
    return dynamic_cast<d_system *>(obj);
}

d_param *as_param(d_object *obj)
{
    return dynamic_cast<d_param *>(obj);
}

d_cmd *as_command(d_object *obj)
{
    return dynamic_cast<d_cmd *>(obj);
}

// Null covers an object that is not a system, a system without a link and a link that is not a TCP
// link. The pointer is borrowed: it is good only while the system keeps that link.
d_tcp_link *tcp_link_of(d_object *obj)
{
    const d_system *system = as_system(obj);
    return system != nullptr ? dynamic_cast<d_tcp_link *>(system->link().get()) : nullptr;
}

// What a value-returning export hands out when the library's own machinery
// failed (the failure has been logged).
const d_value *machinery_failure()
{
    // The exports pass this pointer to guarded() as the fallback, so the value is built before the
    // body runs and nothing has to be allocated once a failure has occurred. It is one shared
    // static object, which callers must not free.
    static const d_value failure = d_value::make_error(-2, "Internal failure of the library");
    return &failure;
}

// A null value from the host is taken as a default-constructed d_value. The static object keeps
// the returned reference valid after the call.
const d_value &value_or_empty(const d_value *value)
{
    static const d_value empty;
    return value != nullptr ? *value : empty;
}

// guarded() deduces its return type from the fallback. A bare nullptr would make that
// std::nullptr_t, to which the d_req pointer from the body does not convert.
d_req *null_request()
{
    return nullptr;
}

// The synchronous setters that return a code meet here once their input has become a d_value. The
// code is that of set(), or -25 when the object is not a parameter.
int set_param(d_object *param, const d_value &value)
{
    d_param *p = as_param(param);
    return p != nullptr ? p->set(value) : -25;
}

// The typed setters pass a temporary, which is gone when this call returns. Whatever the request
// needs later must have been copied by then.
d_req *set_param_async(d_object *param, const d_value &value)
{
    d_param *p = as_param(param);
    return p != nullptr ? p->set_async(value) : nullptr;
}

// The length is counted, so zero bytes inside the data are kept. Null data and a zero or negative
// len give an empty string; len is tested before the cast, which would turn -1 into a huge size.
std::string bytes_of(const char *data, int len)
{
    return data != nullptr && len > 0 ? std::string(data, static_cast<std::size_t>(len)) : std::string();
}
} // namespace

extern "C" {

// ---- Systems and connections ----

NEXAL_API int d_tcp_conn(d_object *system, const char *host, int cmd_port, int mon_port)
{
    // A wrong object and a caught exception both give -25; only the exception leaves a log entry
    // from the guard. The other connection exports with this fallback follow the same pattern.
    return guarded(__func__, -25, [=] {
        d_system *target = as_system(system);
        return target != nullptr ? target->tcp_conn(host, cmd_port, mon_port) : -25;
    });
}

NEXAL_API void d_tcp_conn_prompt(d_object *system, int flag)
{
    guarded_void(__func__, [=] {
        // With no return value, a wrong object is passed over silently.
        if (d_system *target = as_system(system))
            target->set_prompt_mode(flag);
    });
}

NEXAL_API int d_serial_conn(d_object *system, const char *port, int baud, const char *settings)
{
    return guarded(__func__, -25, [=] {
        d_system *target = as_system(system);
        return target != nullptr ? target->serial_conn(port, baud, settings) : -25;
    });
}

NEXAL_API int d_connect(d_object *system)
{
    return guarded(__func__, -25, [=] {
        d_system *target = as_system(system);
        return target != nullptr ? target->connect() : -25;
    });
}

// Null is returned for an object that is not a system and also after an exception, which has then
// been logged.
NEXAL_API d_req *d_connect_async(d_object *system)
{
    return guarded(__func__, null_request(), [=] {
        d_system *target = as_system(system);
        return target != nullptr ? target->connect_async() : nullptr;
    });
}

NEXAL_API int d_disconnect(d_object *system)
{
    return guarded(__func__, -25, [=] {
        d_system *target = as_system(system);
        return target != nullptr ? target->disconnect() : -25;
    });
}

NEXAL_API d_req *d_disconnect_async(d_object *system)
{
    return guarded(__func__, null_request(), [=] {
        d_system *target = as_system(system);
        return target != nullptr ? target->disconnect_async() : nullptr;
    });
}

// 0 means that there is no TCP link to ask, whether the object is not a system or its link is of
// another type.
NEXAL_API unsigned short d_system_cmd_port(d_object *system)
{
    const d_tcp_link *link = tcp_link_of(system);
    return link != nullptr ? link->cmd_port() : 0;
}

NEXAL_API unsigned short d_system_mon_port(d_object *system)
{
    const d_tcp_link *link = tcp_link_of(system);
    return link != nullptr ? link->mon_port() : 0;
}

// The result is never null, because the fallback and the answer without a TCP link are both an
// empty string. The text comes from a std::string's c_str(), so a host that wants to keep it
// should copy it and must not free it.
NEXAL_API const char *d_system_ip_addr(d_object *system)
{
    return guarded(__func__, "", [=] {
        d_tcp_link *link = tcp_link_of(system);
        return link != nullptr ? link->ip_addr().c_str() : "";
    });
}

NEXAL_API int d_change_user_level(d_object *system, unsigned level, const char *password)
{
    return guarded(__func__, -25, [=] {
        // The level is tested before the object, so level 7 on a wrong object gives -1 and not -3.
        // As the type is unsigned, a host that passes -1 arrives with a huge number and fails the
        // same test; 0 to 4 fit the cast to int.
        if (level > 4)
            return -1;
        d_system *target = as_system(system);
        if (target == nullptr)
            return -3;
        // A null password is passed on as an empty one.
        return target->change_user_level(static_cast<int>(level), password != nullptr ? password : "");
    });
}

NEXAL_API int d_adapt_tree(d_object *system)
{
    return guarded(__func__, -25, [=] {
        d_system *target = as_system(system);
        return target != nullptr ? target->adapt_tree() : -25;
    });
}

NEXAL_API d_req *d_adapt_tree_async(d_object *system)
{
    return guarded(__func__, null_request(), [=] {
        d_system *target = as_system(system);
        return target != nullptr ? target->adapt_tree_async() : nullptr;
    });
}

// ---- Parameters ----

NEXAL_API const d_value *d_get_param(d_object *param)
{
    // There are three outcomes: null for an object that is not a parameter, the shared error value
    // after an exception, and otherwise the address of the value that get() refers to, which the
    // caller does not own.
    return guarded(__func__, machinery_failure(), [=]() -> const d_value * {
        d_param *p = as_param(param);
        return p != nullptr ? &p->get() : nullptr;
    });
}

NEXAL_API d_req *d_get_param_async(d_object *param)
{
    return guarded(__func__, null_request(), [=] {
        d_param *p = as_param(param);
        return p != nullptr ? p->get_async() : nullptr;
    });
}

NEXAL_API const d_value *d_gsv_param(d_object *param)
{
    return guarded(__func__, machinery_failure(), [=]() -> const d_value * {
        d_param *p = as_param(param);
        return p != nullptr ? &p->gsv() : nullptr;
    });
}

NEXAL_API d_req *d_gsv_param_async(d_object *param)
{
    return guarded(__func__, null_request(), [=] {
        d_param *p = as_param(param);
        return p != nullptr ? p->gsv_async() : nullptr;
    });
}

NEXAL_API int d_set_param(d_object *param, const d_value *value)
{
    // A null value does not fail here; it sets an empty d_value.
    return guarded(__func__, -25, [=] { return set_param(param, value_or_empty(value)); });
}

NEXAL_API int d_set_param_atomic(d_object *param, const d_value *value)
{
    // This takes the same path as the plain setter, so a failure is logged under the name
    // d_set_param.
    return d_set_param(param, value);
}

NEXAL_API const d_value *d_set_param_2(d_object *param, const d_value *value)
{
    // Unlike d_set_param, this hands back a value instead of a code, and a wrong object gives null
    // where the other gives -25.
    return guarded(__func__, machinery_failure(), [=]() -> const d_value * {
        d_param *p = as_param(param);
        return p != nullptr ? &p->set_2(value_or_empty(value)) : nullptr;
    });
}

NEXAL_API d_req *d_set_param_async(d_object *param, const d_value *value)
{
    return guarded(__func__, null_request(), [=] { return set_param_async(param, value_or_empty(value)); });
}

NEXAL_API d_req *d_set_param_atomic_async(d_object *param, const d_value *value)
{
    return d_set_param_async(param, value);
}

NEXAL_API int d_set_param_bool(d_object *param, int value)
{
    // Any nonzero number counts as true, so 2 and -1 set the same value as 1.
    return guarded(__func__, -25, [=] { return set_param(param, d_value::make_bool(value != 0)); });
}

NEXAL_API d_req *d_set_param_bool_async(d_object *param, int value)
{
    return guarded(__func__, null_request(),
                   [=] { return set_param_async(param, d_value::make_bool(value != 0)); });
}

NEXAL_API int d_set_param_int(d_object *param, long long value)
{
    return guarded(__func__, -25, [=] { return set_param(param, d_value::make_int(value)); });
}

NEXAL_API d_req *d_set_param_int_async(d_object *param, long long value)
{
    return guarded(__func__, null_request(), [=] { return set_param_async(param, d_value::make_int(value)); });
}

NEXAL_API int d_set_param_real(d_object *param, double value)
{
    return guarded(__func__, -25, [=] { return set_param(param, d_value::make_real(value)); });
}

NEXAL_API d_req *d_set_param_real_async(d_object *param, double value)
{
    return guarded(__func__, null_request(), [=] { return set_param_async(param, d_value::make_real(value)); });
}

NEXAL_API int d_set_param_str(d_object *param, const char *text)
{
    // Null text sets an empty string. Other text is read up to its first zero byte, so data that
    // contains zero bytes needs the binary setter.
    return guarded(__func__, -25,
                   [=] { return set_param(param, d_value::make_string(text != nullptr ? text : "")); });
}

NEXAL_API d_req *d_set_param_str_async(d_object *param, const char *text)
{
    return guarded(__func__, null_request(),
                   [=] { return set_param_async(param, d_value::make_string(text != nullptr ? text : "")); });
}

NEXAL_API int d_set_param_bin(d_object *param, const char *data, int len)
{
    // A bad length is not reported as such: len = -1 sets an empty binary value and returns the
    // code of that set().
    return guarded(__func__, -25,
                   [=] { return set_param(param, d_value::make_binary(bytes_of(data, len))); });
}

NEXAL_API d_req *d_set_param_bin_async(d_object *param, const char *data, int len)
{
    return guarded(__func__, null_request(),
                   [=] { return set_param_async(param, d_value::make_binary(bytes_of(data, len))); });
}

// ---- Commands ----

NEXAL_API const d_value *d_exec_command(d_object *cmd, const d_value *args)
{
    return guarded(__func__, machinery_failure(), [=]() -> const d_value * {
        d_cmd *c = as_command(cmd);
        // A null input with length 0 means a command without input data; apart from that, the call
        // is the same as in the inout variant.
        return c != nullptr ? &c->exec(value_or_empty(args), nullptr, 0) : nullptr;
    });
}

NEXAL_API d_req *d_exec_command_async(d_object *cmd, const d_value *args)
{
    return guarded(__func__, null_request(), [=] {
        d_cmd *c = as_command(cmd);
        return c != nullptr ? c->exec_async(value_or_empty(args), nullptr, 0) : nullptr;
    });
}

// The last two numbers are unnamed and have no effect. input and input_len go to exec() as given,
// without the null and length tests that bytes_of() makes for binary parameters.
NEXAL_API const d_value *d_exec_command_inout(d_object *cmd, const d_value *args, const char *input,
                                              int input_len, int, int)
{
    return guarded(__func__, machinery_failure(), [=]() -> const d_value * {
        d_cmd *c = as_command(cmd);
        return c != nullptr ? &c->exec(value_or_empty(args), input, input_len) : nullptr;
    });
}

NEXAL_API d_req *d_exec_command_inout_async(d_object *cmd, const d_value *args, const char *input,
                                            int input_len)
{
    return guarded(__func__, null_request(), [=] {
        d_cmd *c = as_command(cmd);
        return c != nullptr ? c->exec_async(value_or_empty(args), input, input_len) : nullptr;
    });
}

// ---- Requests ----

NEXAL_API int d_request_id(d_req *req)
{
    // Request ids are counted from 1, so 0 marks a null request.
    return req != nullptr ? req->id() : 0;
}

NEXAL_API int d_request_type(d_req *req)
{
    return req != nullptr ? static_cast<int>(req->type()) : -1;
}

NEXAL_API d_object *d_request_object(d_req *req)
{
    return req != nullptr ? req->target() : nullptr;
}

NEXAL_API const d_value *d_request_result(d_req *req)
{
    return req != nullptr ? req->result() : nullptr;
}

// The answer is 0 for a null request, after an exception and after a normal cancel alike, so the
// host cannot read the outcome from it.
NEXAL_API int d_request_cancel(d_req *req)
{
    guarded_void(__func__, [=] {
        if (req != nullptr)
            req->cancel();
    });
    return 0;
}

// The mode is set through a static function of the queue class without naming a system, so it is
// not a setting of one connection.
NEXAL_API int d_set_req_cancel_mode(int mode)
{
    return d_req_queue::set_cancel_mode(mode);
}

} // extern "C"
