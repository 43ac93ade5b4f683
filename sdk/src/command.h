// d_cmd: a command of the object tree.
#ifndef NEXAL_COMMAND_H
#define NEXAL_COMMAND_H

#include <memory>
#include <string>
#include <vector>

#include "object.h"
#include "types.h"
#include "value.h"

struct d_req;

// A command: return type, arguments, data encodings, execution level and
// the result slot of a synchronous execution.
struct d_cmd : d_object
{
    d_cmd(d_object *parent, std::string name);

    int object_type() const override { return command_kind; }

    // Null until built (or when the build could not resolve it).
    d_type *return_type() const { return return_type_; }
    void set_return_type(d_type *type) { return_type_ = type; }
    // Id of the return type, -1 without one.
    int return_type_id() const;

    // In declaration order; shared with the declared type they came from.
    const std::vector<std::shared_ptr<d_member_type>> &arguments() const { return arguments_; }
    void add_argument(std::shared_ptr<d_member_type> argument) { arguments_.push_back(std::move(argument)); }
    void set_arguments(std::vector<std::shared_ptr<d_member_type>> arguments) { arguments_ = std::move(arguments); }

    // 0 none, 4 text, 5 base64.
    int input_encoding() const { return input_encoding_; }
    int output_encoding() const { return output_encoding_; }
    void set_encodings(int input, int output)
    {
        input_encoding_ = input;
        output_encoding_ = output;
    }

    int exec_level() const { return exec_level_; }
    void set_exec_level(int level) { exec_level_ = level; }

    // Result of the last synchronous execution.
    d_value &result_slot() { return result_; }

    // Synchronous execution on the root system's queue with the argument
    // value (empty, a single value or a tuple of the arguments) and input
    // data; returns the result slot, which holds -25 "Not connected" when
    // the system is not connected.
    const d_value &exec(const d_value &arguments, const char *input, int input_len);
    // Queues the execution and returns it; the input buffer must stay valid
    // until the request has completed.
    d_req *exec_async(const d_value &arguments, const char *input, int input_len);

private:
    d_type *return_type_ = nullptr;
    std::vector<std::shared_ptr<d_member_type>> arguments_;
    int input_encoding_ = encoding_none;
    int output_encoding_ = encoding_none;
    int exec_level_ = -1;
    d_value result_;
};

#endif
