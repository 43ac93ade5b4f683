// Declared types of a system's device description.
#ifndef NEXAL_TYPES_H
#define NEXAL_TYPES_H

#include <memory>
#include <string>
#include <vector>

struct d_type;

// Ids of the native types; declared types have id 6 (atomic) or 7 (compound).
enum type_id : int {
    type_void = 0,
    type_boolean = 1,
    type_integer = 2,
    type_real = 3,
    type_string = 4,
    type_binary = 5,
    type_atomic = 6,
    type_compound = 7,
};

// Encodings of command input and output data.
enum data_encoding : int {
    encoding_none = 0,
    encoding_text = 4,
    encoding_base64 = 5,
};

// A member of a declared type, or an argument of a command.
struct d_member_type
{
    std::string name;
    std::string description;
    d_type *type = nullptr;     // not owning; null when the build could not resolve it
    int read_level = -1;
    int write_level = -1;
};

// A command of a declared type.
struct d_cmd_type
{
    std::string name;
    std::string description;
    d_type *return_type = nullptr;  // not owning
    std::vector<std::shared_ptr<d_member_type>> arguments;
    int input_encoding = encoding_none;
    int output_encoding = encoding_none;
    int exec_level = -1;
};

// A native or declared type, owned by the type list of the system level
// that declared it.
struct d_type
{
    std::string name;
    std::string description;
    int id = type_void;
    std::vector<std::shared_ptr<d_member_type>> members;
    std::vector<std::shared_ptr<d_cmd_type>> commands;
};

#endif
