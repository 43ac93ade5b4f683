// Describes a system's tree, one line per object, through the C interface.
#ifndef SDK_TEST_TREE_WALK_H
#define SDK_TEST_TREE_WALK_H

#include <string>
#include <vector>

#include "nexal.h"

// Turns an object tree into text lines that tests can count or compare, going through the C
// interface alone. The one-argument describe_tree creates the list and hands it to the
// two-argument overload, which appends a line for each child and then calls itself on that child.
// Parents therefore come before their children, and the starting object gets no line.
inline std::string full_name_of(d_object *obj)
{
    char buf[512];
    d_object_name(obj, buf, sizeof buf, nullptr);
    return buf;
}

// "P name type=T r=R w=W", "C name ret=T exec=E args=a:T,b:T" (arguments
// only when there are any) or "S name", depth first in child order.
inline void describe_tree(d_object *obj, std::vector<std::string> &out)
{
    for (d_object *child = d_first_child(obj); child != nullptr; child = d_next_child(child)) {
        std::string line;
        switch (d_object_type(child)) {
        case D_OBJECT_PARAM:
            line = "P " + full_name_of(child) + " type=" + std::to_string(d_param_type(child)) +
                   " r=" + std::to_string(d_param_read_level(child)) +
                   " w=" + std::to_string(d_param_write_level(child));
            break;
        case D_OBJECT_COMMAND: {
            line = "C " + full_name_of(child) + " ret=" + std::to_string(d_command_return_type(child)) +
                   " exec=" + std::to_string(d_cmd_exec_level(child));
            // The call with a null array and size 0 only asks for the number of arguments, which
            // then sizes both arrays below.
            const int count = d_command_args_names(child, nullptr, 0);
            if (count > 0) {
                std::vector<const char *> names(static_cast<std::size_t>(count));
                std::vector<int> types(static_cast<std::size_t>(count));
                d_command_args_names(child, names.data(), static_cast<unsigned>(count));
                d_command_args_types(child, types.data(), static_cast<unsigned>(count));
                line += " args=";
                // Names and types come from two separate calls and are paired by index; a comma
                // goes before each pair except the first.
                for (int i = 0; i < count; ++i)
                    line += (i ? "," : "") + std::string(names[static_cast<std::size_t>(i)]) + ":" +
                            std::to_string(types[static_cast<std::size_t>(i)]);
            }
            break;
        }
        // Whatever is neither a parameter nor a command is written as "S".
        default:
            line = "S " + full_name_of(child);
            break;
        }
        out.push_back(line);
        // The recursion runs for each kind of object; one without children adds nothing.
        describe_tree(child, out);
    }
}

inline std::vector<std::string> describe_tree(d_object *root)
{
    std::vector<std::string> out;
    describe_tree(root, out);
    return out;
}

#endif
