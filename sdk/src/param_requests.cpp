// The request entry points of parameters and commands: synchronous reads,
// writes and executions, and their asynchronous forms.
#include "command.h"
#include "param.h"
#include "req_queue.h"
#include "request.h"
#include "system.h"

namespace {

const char *const not_connected_text = "Not connected";

bool connected(d_object &object)
{
    const d_system *system = object.system();
    return system != nullptr && system->connection_state() == 2;
}

d_req *enqueue_on_root(d_object &object, const d_req_ptr &req)
{
    d_system *system = object.system();
    return system != nullptr ? system->enqueue_request(req) : nullptr;
}

// Hands a synchronous request to the root system's queue, waits for it and
// moves its result into the slot (no one looks at a synchronous request's
// result but its caller); the queue may then free the request.
const d_value &run_into_slot(d_system &system, const d_req_ptr &req, d_value &slot)
{
    system.enqueue_request(req);
    req->wait();
    slot = std::move(*req->result());
    req->clear_keep();
    return slot;
}

// The object's root system when it is connected; otherwise the slot holds
// -25 "Not connected" and the result is null.
d_system *connected_system(d_object &object, d_value &slot)
{
    d_system *system = object.system();
    if (system == nullptr || system->connection_state() != 2) {
        slot.set_error(-25, not_connected_text);
        return nullptr;
    }
    return system;
}

} // namespace

const d_value &d_param::get()
{
    d_system *system = connected_system(*this, cached_);
    if (system == nullptr)
        return cached_;
    return run_into_slot(*system, std::make_shared<d_param_get_req>(true, this), cached_);
}

const d_value &d_param::gsv()
{
    d_system *system = connected_system(*this, set_value_);
    if (system == nullptr)
        return set_value_;
    return run_into_slot(*system, std::make_shared<d_param_gsv_req>(true, this), set_value_);
}

const d_value &d_param::set_2(const d_value &value)
{
    d_system *system = connected_system(*this, set_result_);
    if (system == nullptr)
        return set_result_;
    return run_into_slot(*system, std::make_shared<d_param_set_req>(true, this, value), set_result_);
}

int d_param::set(const d_value &value)
{
    if (!connected(*this))
        return -25;
    return system()->run_synchronous(std::make_shared<d_param_set_req>(true, this, value));
}

d_req *d_param::get_async()
{
    return enqueue_on_root(*this, std::make_shared<d_param_get_req>(false, this));
}

d_req *d_param::gsv_async()
{
    return enqueue_on_root(*this, std::make_shared<d_param_gsv_req>(false, this));
}

d_req *d_param::set_async(const d_value &value)
{
    return enqueue_on_root(*this, std::make_shared<d_param_set_req>(false, this, value));
}

const d_value &d_cmd::exec(const d_value &arguments, const char *input, int input_len)
{
    d_system *system = connected_system(*this, result_);
    if (system == nullptr)
        return result_;
    return run_into_slot(*system, std::make_shared<d_cmd_exec_req>(true, this, arguments, input, input_len),
                         result_);
}

d_req *d_cmd::exec_async(const d_value &arguments, const char *input, int input_len)
{
    return enqueue_on_root(*this,
                           std::make_shared<d_cmd_exec_req>(false, this, arguments, input, input_len));
}
