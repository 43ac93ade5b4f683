#include "request.h"

#include <chrono>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "base64.h"
#include "callbacks.h"
#include "command.h"
#include "event_loop.h"
#include "literal.h"
#include "log.h"
#include "param.h"
#include "system.h"
#include "types.h"

namespace {

const char *const success_text = "Success";

// Completes a request from a parsed result: 0 and "Success", or the code
// and text of an error value.
void complete_from_result(d_req &req, const d_value &result)
{
    if (const d_value::error_payload *error = result.error_info())
        req.complete(error->code, error->text.c_str());
    else
        req.complete(0, success_text);
}

} // namespace

// ---------------------------------------------------------------------------
// d_req

d_req::d_req(d_req_type type, d_object *target, bool silent)
    : id_(event_loop::instance().next_request_id()),
      type_(type),
      target_(target),
      silent_(silent),
      keep_(silent)
{
}

d_req::~d_req() = default;

void d_req::output(const char *data, std::size_t len)
{
    emit_output(data, len);
}

void d_req::emit_output(const char *data, std::size_t len)
{
    if (silent_)
        return;
    if (d_output_callback cb = host_callbacks::output())
        cb(this, data, static_cast<int>(len));
}

void d_req::fail(int code, const std::string &text)
{
    complete_with_error(code, text);
}

void d_req::complete_with_error(int code, const std::string &text)
{
    result_.set_error(code, text);
    complete(code, text.c_str());
}

void d_req::complete(int code, const char *text)
{
    if (!silent_) {
        event_loop::instance().count_completion();
        if (d_req_callback cb = host_callbacks::request()) {
            struct delivery_scope
            {
                int &count;
                explicit delivery_scope(int &c) : count(c) { ++count; }
                ~delivery_scope() { --count; }
            } scope(delivering_);
            cb(this, code, text);
        }
    }
    const bool reused = type_ == d_req_type::browse || type_ == d_req_type::monitor;
    state_ = reused && state_ != d_req_state::cancel_requested ? d_req_state::queued
                                                               : d_req_state::finished;
}

void d_req::mark_sent()
{
    // A request that has already been answered stays finished (a line may
    // fail after the exchange of its request has ended).
    if (state_ == d_req_state::finished)
        return;
    state_ = state_ == d_req_state::cancel_in_progress ? d_req_state::cancel_requested
                                                       : d_req_state::sent;
}

bool d_req::cancel_requested() const
{
    return state_ == d_req_state::cancel_requested || state_ == d_req_state::cancel_in_progress;
}

bool d_req::same_target(const d_req &other) const
{
    return type_ == other.type_ && target_ == other.target_ && !silent_ && !other.silent_;
}

int d_req::cancel()
{
    switch (state_) {
    case d_req_state::queued:
        state_ = d_req_state::cancel_requested;
        return 0;
    case d_req_state::in_progress:
        state_ = d_req_state::cancel_in_progress;
        return 0;
    default:
        return static_cast<int>(state_) - 2;
    }
}

d_system *d_req::root_system() const
{
    return target_ != nullptr ? target_->system() : nullptr;
}

int d_req::completed_request_count()
{
    return event_loop::instance().completed_request_count();
}

int d_req::wait()
{
    event_loop &loop = event_loop::instance();
    for (;;) {
        if (state_ == d_req_state::finished)
            return 0;
        const bool ran = loop.wait_step();
        if (state_ == d_req_state::finished)
            return 0;
        // A request the link has already settled (state sent) has its
        // completion on the way, for instance a refused connect whose
        // failure was posted: wait for it rather than report the line.
        const d_system *system = root_system();
        if (state_ != d_req_state::sent && (system == nullptr || system->connection_state() == 0)) {
            result_.set_error(-25, "Not connected");
            return -25;
        }
        if (!ran)
            pause_between_polls();
    }
}

void pause_between_polls()
{
    // A private context: the timer must not run (or be run by) the
    // library's own loop.
    static boost::asio::io_context pause_context;
    boost::asio::steady_timer timer(pause_context, std::chrono::milliseconds(10));
    boost::system::error_code error;
    timer.wait(error);
    if (error)
        log_message(log_error, nullptr, nullptr, error.message());
}

// ---------------------------------------------------------------------------
// Parameter requests

d_param_get_req::d_param_get_req(bool silent, d_param *param)
    : d_req(d_req_type::param_get, param, silent), param_(param)
{
}

void d_param_get_req::write_request(std::string &out)
{
    out += "(param-ref '";
    param_->append_full_name(out);
    out += ")\n";
}

void d_param_get_req::on_reply(std::string_view reply)
{
    result_ = parse_typed_literal(reply, param_->type());
    // A synchronous read's caller moves the result into the cached value
    // as soon as it completes; no host code runs in between.
    if (!silent())
        param_->set_cached(result_);
    complete_from_result(*this, result_);
}

void d_param_get_req::fail(int code, const std::string &text)
{
    result_.set_error(code, text);
    param_->set_cached(result_);
    complete(code, text.c_str());
}

d_param_gsv_req::d_param_gsv_req(bool silent, d_param *param)
    : d_req(d_req_type::param_gsv, param, silent), param_(param)
{
}

void d_param_gsv_req::write_request(std::string &out)
{
    out += "(param-gsv '";
    param_->append_full_name(out);
    out += ")\n";
}

void d_param_gsv_req::on_reply(std::string_view reply)
{
    result_ = parse_typed_literal(reply, param_->type());
    complete_from_result(*this, result_);
}

d_param_set_req::d_param_set_req(bool silent, d_param *param, const d_value &value)
    : d_req(d_req_type::param_set, param, silent), param_(param)
{
    argument_ = value;
}

void d_param_set_req::write_request(std::string &out)
{
    out += "(param-set! '";
    param_->append_full_name(out);
    out += ' ';
    append_value_literal(out, argument_, true);
    out += ")\n";
}

void d_param_set_req::on_reply(std::string_view reply)
{
    result_ = parse_value_literal(reply, type_integer);
    if (const std::int64_t *status = result_.int_payload()) {
        // The device's status is the completion code: 0, or a positive
        // warning that the host must see.
        complete(static_cast<int>(static_cast<std::uint32_t>(*status)), "");
        return;
    }
    complete_from_result(*this, result_);
}

// ---------------------------------------------------------------------------
// Command execution

d_cmd_exec_req::d_cmd_exec_req(bool silent, d_cmd *cmd, const d_value &arguments,
                               const char *input, int input_len)
    : d_req(d_req_type::cmd_exec, cmd, silent),
      cmd_(cmd),
      input_(input),
      input_len_(input != nullptr && input_len > 0 ? input_len : 0)
{
    argument_ = arguments;
}

void d_cmd_exec_req::write_request(std::string &out)
{
    out += "(exec '";
    cmd_->append_full_name(out);
    // No value and a tuple of no elements both mean "no arguments".
    const d_value::tuple *elements = argument_.tuple_payload();
    if (!argument_.is_empty() && !(elements && elements->empty())) {
        out += ' ';
        // A tuple carries the arguments of a multi-argument command: they
        // go out as bare literals separated by spaces.
        append_value_literal(out, argument_, argument_.type() != d_value::atomic);
    }
    out += ")\n";
    append_command_input(out, cmd_->input_encoding(), input_, input_len_);
}

void d_cmd_exec_req::output(const char *data, std::size_t len)
{
    if (cmd_->output_encoding() != encoding_base64) {
        emit_output(data, len);
        return;
    }
    // One call may carry several lines (one read can deliver them
    // together): each line is decoded on its own, without its line end, so
    // that no line is lost behind the first line feed.
    std::string decoded;
    std::string line_bytes;
    const std::string_view text(data, len);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        while (end > start && text[end - 1] == '\r')
            --end;
        base64_decode(text.substr(start, end - start), line_bytes);
        decoded += line_bytes;
        start = next;
    }
    emit_output(decoded.data(), decoded.size());
}

void d_cmd_exec_req::on_reply(std::string_view reply)
{
    result_ = parse_typed_literal(reply, cmd_->return_type());
    complete_from_result(*this, result_);
}

void append_command_input(std::string &out, int input_encoding, const char *input, int input_len)
{
    const std::string_view bytes(input != nullptr && input_len > 0 ? input : "",
                                 input != nullptr && input_len > 0 ? static_cast<std::size_t>(input_len) : 0);
    if (input_encoding != encoding_base64) {
        out.append(bytes.data(), bytes.size());
        return;
    }
    constexpr std::size_t line_length = 76;
    const std::string encoded = base64_encode(bytes);
    std::size_t pos = 0;
    while (encoded.size() - pos >= line_length) {
        out.append(encoded, pos, line_length);
        out += '\n';
        pos += line_length;
    }
    out.append(encoded, pos, std::string::npos);
    out += "#\n";
}

// ---------------------------------------------------------------------------
// Connect and disconnect

namespace {
void answer_connection_change(d_req &req, d_value &result)
{
    if (d_object *target = req.target())
        target->clear_cached_values();
    result.set_int(0);
    req.complete(0, success_text);
}
} // namespace

d_connect_req::d_connect_req(bool silent, d_system *system)
    : d_req(d_req_type::connect, system, silent)
{
}

void d_connect_req::write_request(std::string &) {}

void d_connect_req::on_reply(std::string_view)
{
    answer_connection_change(*this, result_);
}

d_disconnect_req::d_disconnect_req(bool silent, d_system *system)
    : d_req(d_req_type::disconnect, system, silent)
{
}

void d_disconnect_req::write_request(std::string &) {}

void d_disconnect_req::on_reply(std::string_view)
{
    answer_connection_change(*this, result_);
}

// ---------------------------------------------------------------------------
// Tree listing

d_tree_req::d_tree_req(bool silent, d_system *system, apply_function apply)
    : d_req(d_req_type::tree, system, silent), apply_(std::move(apply))
{
}

void d_tree_req::write_request(std::string &out)
{
    out += "(tree)\n";
}

void d_tree_req::output(const char *data, std::size_t len)
{
    emit_output(data, len);
    collected_.append(data, len);
}

void d_tree_req::on_reply(std::string_view reply)
{
    result_ = parse_value_literal(reply, type_integer);
    if (result_.error_info() != nullptr) {
        complete_from_result(*this, result_);
        return;
    }
    // One line starts at the beginning of the text and one after every line
    // feed.
    listing lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t lf = collected_.find('\n', start);
        if (lf == std::string::npos) {
            lines.emplace_back(collected_.data() + start, collected_.size() - start);
            break;
        }
        lines.emplace_back(collected_.data() + start, lf - start);
        start = lf + 1;
    }
    if (apply_)
        apply_(dynamic_cast<d_system *>(target()), lines);
    complete(0, success_text);
}
