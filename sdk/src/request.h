// d_req: one exchange with a device, from its creation through the request
// queue and a link back to the host as a result and a completion.
#ifndef NEXAL_REQUEST_H
#define NEXAL_REQUEST_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nexal.h"
#include "value.h"

struct d_object;
struct d_param;
struct d_cmd;
struct d_system;

// Request kinds (d_request_type).
enum class d_req_type : int {
    param_get = 0,
    param_gsv = 1,
    param_set = 2,
    cmd_exec = 3,
    connect = 4,
    disconnect = 5,
    browse = 6,
    monitor = 7,
    tree = 8,
};

// Request states.
enum class d_req_state : int {
    queued = 0,             // waiting in its queue (browse, monitor: between two completions)
    cancel_requested = 1,   // canceled before a link took it
    in_progress = 2,        // handed to the link
    cancel_in_progress = 3, // canceled while the link works on it
    sent = 4,               // the link has finished its exchange
    finished = 5,           // completed; the queue erases it unless keep is set
};

// Base of every request kind. The queue owns requests through shared
// pointers; links keep a shared reference while they work on one.
//
// A silent request is built by a synchronous export: it never reaches the
// request or output callback, does not count as a completion and stays in
// its queue (keep) until its caller has copied the result.
struct d_req
{
    d_req(d_req_type type, d_object *target, bool silent);
    virtual ~d_req();

    d_req(const d_req &) = delete;
    d_req &operator=(const d_req &) = delete;

    // Appends the request's telegram to a line's output buffer.
    virtual void write_request(std::string &out) = 0;
    // Device text that arrived before the reply: one or more complete lines
    // with their line ends. Passed to the output callback unless silent.
    virtual void output(const char *data, std::size_t len);
    // The reply line (prompt and trailing white space removed) that was not
    // an error reply: becomes the result, then the request completes.
    virtual void on_reply(std::string_view reply) = 0;
    // The result becomes the error value (code, text), then the request
    // completes with them.
    virtual void fail(int code, const std::string &text);
    // Synchronous wait that pumps the event loop: 0, or -25 when the line
    // went down while waiting (the result then holds -25 "Not connected").
    virtual int wait();
    // queued -> cancel_requested, in_progress -> cancel_in_progress (0);
    // any other state is left and the result is the state minus 2.
    virtual int cancel();

    // Counts the completion and calls the request callback (unless silent),
    // then moves to queued (browse, monitor) or finished.
    void complete(int code, const char *text);
    // The result becomes the error value, then complete.
    void complete_with_error(int code, const std::string &text);
    // Used by the links when their exchange for the request ends:
    // cancel_in_progress -> cancel_requested, finished stays, any other
    // state -> sent.
    void mark_sent();
    void mark_finished() { state_ = d_req_state::finished; }
    // True in the states cancel_requested and cancel_in_progress.
    bool cancel_requested() const;
    // Same kind and same target, and neither request silent.
    bool same_target(const d_req &other) const;
    void clear_keep() { keep_ = false; }
    // The base output behaviour: the output callback unless silent.
    void emit_output(const char *data, std::size_t len);

    d_value *result() { return &result_; }
    const d_value *result() const { return &result_; }

    int id() const { return id_; }
    d_req_type type() const { return type_; }
    d_object *target() const { return target_; }
    void set_target(d_object *target) { target_ = target; }
    const d_value &argument() const { return argument_; }
    d_req_state state() const { return state_; }
    void set_state(d_req_state state) { state_ = state; }
    bool silent() const { return silent_; }
    bool keep() const { return keep_; }
    // The request callback for this request is running (further up the
    // stack). Whoever runs it holds the request, so the queue may let go of
    // it: a wait for the queue to empty does not wait for it.
    bool delivering() const { return delivering_ > 0; }

    // The root system of the target (whose queue carries the request);
    // null for a request without target.
    d_system *root_system() const;

    // The global completion counter (completions of non-silent requests).
    static int completed_request_count();

protected:
    d_value argument_;
    d_value result_;

private:
    int id_;
    d_req_type type_;
    d_object *target_;
    d_req_state state_ = d_req_state::queued;
    bool silent_;
    bool keep_;
    int delivering_ = 0;
};

using d_req_ptr = std::shared_ptr<d_req>;

// Reads a parameter's value (type 0): "(param-ref '" N ")".
struct d_param_get_req : d_req
{
    d_param_get_req(bool silent, d_param *param);
    void write_request(std::string &out) override;
    void on_reply(std::string_view reply) override;
    // Also stores the error value in the parameter's cached value.
    void fail(int code, const std::string &text) override;

private:
    d_param *param_;
};

// Reads a parameter's set value (type 1): "(param-gsv '" N ")".
struct d_param_gsv_req : d_req
{
    d_param_gsv_req(bool silent, d_param *param);
    void write_request(std::string &out) override;
    void on_reply(std::string_view reply) override;

private:
    d_param *param_;
};

// Writes a parameter (type 2): "(param-set! '" N " " V ")"; the reply is an
// integer status.
struct d_param_set_req : d_req
{
    d_param_set_req(bool silent, d_param *param, const d_value &value);
    void write_request(std::string &out) override;
    void on_reply(std::string_view reply) override;

private:
    d_param *param_;
};

// Executes a command (type 3): "(exec '" N [" " A] ")" followed by the input
// data. The input buffer is the caller's and is not copied.
struct d_cmd_exec_req : d_req
{
    d_cmd_exec_req(bool silent, d_cmd *cmd, const d_value &arguments, const char *input,
                   int input_len);
    void write_request(std::string &out) override;
    // Output of a command with base64 output encoding is decoded first.
    void output(const char *data, std::size_t len) override;
    void on_reply(std::string_view reply) override;

private:
    d_cmd *cmd_;
    const char *input_;
    int input_len_;
};

// Connects (type 4) or disconnects (type 5) a system. Neither writes a
// telegram: the link opens or closes the connection itself.
struct d_connect_req : d_req
{
    d_connect_req(bool silent, d_system *system);
    void write_request(std::string &out) override;
    void on_reply(std::string_view reply) override;
};

struct d_disconnect_req : d_req
{
    d_disconnect_req(bool silent, d_system *system);
    void write_request(std::string &out) override;
    void on_reply(std::string_view reply) override;
};

// The "(tree)" listing (type 8): collects the output lines and applies them
// to the system's tree when the integer status arrives.
struct d_tree_req : d_req
{
    // The listing: one entry per line of the collected output, each running
    // up to (not including) its line feed.
    using listing = std::vector<std::string_view>;
    using apply_function = std::function<void(d_system *, listing &)>;

    d_tree_req(bool silent, d_system *system, apply_function apply);
    void write_request(std::string &out) override;
    // Passed on like any output (unless silent) and collected.
    void output(const char *data, std::size_t len) override;
    void on_reply(std::string_view reply) override;

    const std::string &collected_output() const { return collected_; }

private:
    apply_function apply_;
    std::string collected_;
};

// Appends the input data of a command execution: base64 in lines of 76
// characters and "#\n" for input encoding 5, the bytes as they are otherwise.
void append_command_input(std::string &out, int input_encoding, const char *input, int input_len);

// Blocks the calling thread for 10 ms on a steady timer (the pause of the
// synchronous waits when no handler was ready); a failed wait is logged.
void pause_between_polls();

#endif
