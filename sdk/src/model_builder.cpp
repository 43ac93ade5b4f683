/*
 * Builds the object tree of a system from an XML model. load_model drops the old tree, parses the
 * input and hands the top element to build_level, which walks the children in document order and
 * calls itself for subsystems. Types are looked up during the walk, so a declaration has to
 * precede what names it. A missing required attribute travels as an exception to the nearest
 * build_level, an unresolved type as a negative result; both are logged and end the build with -2.
 * Parameters of compound types get their child objects from instantiate_type.
 */
#include "model_builder.h"

#include <algorithm>
#include <istream>
#include <string>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "command.h"
#include "log.h"
#include "param.h"
#include "system.h"
#include "text.h"
#include "types.h"

namespace {

using boost::property_tree::ptree;


// The key under which the XML reader of property_tree stores an element's attributes.
const char k_attributes[] = "<xmlattr>";

// Null means the element has no attributes. The pointer leads into element and is valid no longer
// than it.
const ptree *attributes_of(const ptree &element)
{
    // The XML reader puts an element's attributes first among its children.
    if (element.empty())
        return nullptr;
    if (element.front().first == k_attributes)
        return &element.front().second;
    const auto it = element.find(k_attributes);
    return it != element.not_found() ? &it->second : nullptr;
}

// Null means the attribute is absent; one that is present but empty gives a pointer to an empty
// string. The pointer leads into the document.
const std::string *find_attribute(const ptree &element, const char *name)
{
    // Elements carry a handful of attributes: a walk in document order
    // beats the keyed lookup. The first of equal names wins, as with find.
    if (const ptree *attributes = attributes_of(element)) {
        for (const auto &attribute : *attributes) {
            if (attribute.first == name)
                return &attribute.second.data();
        }
    }
    return nullptr;
}

// A required attribute. When it is missing the tree library reports it,
// with its own text ("No such node (<xmlattr>.name)").
const std::string &required_attribute(const ptree &element, const char *name)
{
    if (const std::string *value = find_attribute(element, name))
        return *value;
    // get_child throws a ptree_error here, which build_level catches. Callers can therefore use
    // the result without a check, but must expect to be left at this point.
    return element.get_child(ptree::path_type(std::string("<xmlattr>.") + name)).data();
}

// The fallback stands in only for an absent attribute; type="" gives an empty view. The view
// points into the document or at the fallback's text and must not outlive them.
std::string_view optional_attribute(const ptree &element, const char *name, std::string_view fallback)
{
    const std::string *value = find_attribute(element, name);
    return value != nullptr ? std::string_view(*value) : fallback;
}

std::string description_of(const ptree &element)
{
    const auto it = element.find("description");
    return it != element.not_found() ? it->second.data() : std::string();
}

// Levels in the numbering of parse_user_level, where the smaller number is the stricter one: 3 for
// normal down to 0 for internal.
struct access_levels
{
    int read;
    int write;
};

// mode "readonly" (any case): read level from readlevel, no write access;
// otherwise both levels from their attributes; levels default to "normal".
access_levels read_access(const ptree &element)
{
    const int read = parse_user_level(optional_attribute(element, "readlevel", "normal"));
    // A writelevel attribute beside readonly is not looked at.
    if (ascii_iequals(optional_attribute(element, "mode", "readwrite"), "readonly"))
        return {read, -1};
    return {read, parse_user_level(optional_attribute(element, "writelevel", "normal"))};
}

// Joins the parts into one log line, but only when it would reach a callback. A part can be
// whatever std::string::append takes alone, such as a string, a view or a literal.
template <class... Parts>
void report(int level, d_object *obj, const Parts &...parts)
{
    if (!log_dispatch::enabled(level))
        return;
    std::string text;
    (text.append(parts), ...);
    log_message(level, nullptr, obj, text);
}

} // namespace

// Unknown text, the empty one included, gives -1, which is also the value for no access.
int parse_user_level(std::string_view text)
{
    if (ascii_iequals(text, "normal"))
        return 3;
    if (ascii_iequals(text, "maintenance"))
        return 2;
    if (ascii_iequals(text, "service"))
        return 1;
    if (ascii_iequals(text, "internal"))
        return 0;
    return -1;
}

// -1 is kept apart from encoding_none so that the callers can warn about unknown text before they
// fall back to no encoding.
int parse_encoding(std::string_view text)
{
    if (text.empty())
        return encoding_none;
    if (ascii_iequals(text, "base64"))
        return encoding_base64;
    if (ascii_iequals(text, "text"))
        return encoding_text;
    return -1;
}

int d_system::load_model(std::istream &input)
{
    // No request may outlive the objects it names: end the system's traffic
    // first. Then the previous tree goes, whatever the outcome of the build.
    queue_.cancel_all();
    // Points to an object of the tree that clear_children drops, so it is reset first.
    user_level_param_ = nullptr;
    clear_children();
    // Comes after the objects, because these refer to their types by plain pointer.
    types_.clear();

    ptree document;
    try {
        // Text and attribute values are kept as they are, without trimming.
        boost::property_tree::read_xml(input, document, 0);
    } catch (const boost::property_tree::ptree_error &e) {
        log_message(log_error, nullptr, this, e.what());
        // The old tree is already gone at this point, so input that does not parse leaves the
        // system without children.
        return -2;
    }

    auto top = document.find("system");
    if (top == document.not_found())
        top = document.find("device");
    if (top == document.not_found())
        return -2;

    // A negative result does not return at once: the user level parameter is still looked up in
    // the part that was built.
    const int result = build_level(top->second);

    auto *ul = dynamic_cast<d_param *>(find_child("ul"));
    // Another type is refused because user_level reads the parameter's value as an integer.
    user_level_param_ = (ul != nullptr && ul->type_id() == type_integer) ? ul : nullptr;
    return result;
}

void d_system::register_native_types()
{
    static const char *const names[] = {"void", "boolean", "integer", "real", "string", "binary"};
    // The id is the index into names, so the order of the names has to follow the type ids.
    for (int id = type_void; id <= type_binary; ++id) {
        auto type = std::make_shared<d_type>();
        type->name = names[id];
        type->description = "Native type";
        type->id = id;
        types_.push_back(std::move(type));
    }
}

// Fills this system from one element. The first negative result ends the level and passes through
// the enclosing levels to load_model. Child elements with other names, the attribute node among
// them, are skipped.
int d_system::build_level(const element &level_element)
{
    try {
        set_name(required_attribute(level_element, "name"));
        // Must precede the children, whose types may be native. A subsystem runs through here too
        // and gets a set of its own.
        register_native_types();
        for (const auto &child : level_element) {
            int result = 0;
            if (child.first == "module") {
                // A module makes no object: its items are added directly to this system.
                // Parameters and commands are read only inside a module, type definitions also
                // beside it.
                for (const auto &item : child.second) {
                    if (item.first == "param")
                        result = add_param(item.second);
                    else if (item.first == "cmd")
                        result = add_command(item.second);
                    else if (item.first == "xtypedef")
                        result = add_typedef(item.second);
                    if (result < 0)
                        return result;
                }
            } else if (child.first == "subsystem") {
                // Created without a name; the nested build_level sets it from the subsystem's own
                // element.
                d_system *subsystem = d_object::create_child<d_system>(*this);
                result = subsystem->build_level(child.second);
            } else if (child.first == "xtypedef") {
                result = add_typedef(child.second);
            }
            if (result < 0)
                return result;
        }
        return 0;
    } catch (const boost::property_tree::ptree_error &e) {
        // A subsystem catches its own exceptions and returns -2, so the error is logged once, for
        // the innermost system being built.
        log_message(log_error, nullptr, this, e.what());
        return -2;
    }
}

// The object is created before its type is checked, so that the error line can give its full name.
int d_system::add_param(const element &param_element)
{
    d_param *param = d_object::create_child<d_param>(*this, required_attribute(param_element, "name"));
    const std::string &type_name = required_attribute(param_element, "type");
    d_type *type = find_type(type_name);
    if (type == nullptr) {
        report(log_error, this, "Parameter '", param->full_name(), "' has no previous declared type '",
               type_name, "'");
        return -2;
    }
    param->set_type(type);
    const access_levels levels = read_access(param_element);
    param->set_levels(levels.read, levels.write);
    // Comes last, because the children's levels are derived from the ones just set.
    instantiate_type(*param);
    return 0;
}

// Problems weigh differently here: an unknown return type ends the call at once, unknown argument
// types are all reported before it fails, and an unknown encoding only gives a warning.
int d_system::add_command(const element &cmd_element)
{
    d_cmd *cmd = d_object::create_child<d_cmd>(*this, required_attribute(cmd_element, "name"));

    // Holds both for a command without a ret element and for a ret element without a type.
    std::string_view return_name = "void";
    const auto ret = cmd_element.find("ret");
    if (ret != cmd_element.not_found())
        return_name = optional_attribute(ret->second, "type", "void");
    d_type *return_type = find_type(return_name);
    if (return_type == nullptr) {
        report(log_error, this, "Command '", cmd->full_name(), "' has no previous declared return type '",
               return_name, "'");
        return -2;
    }
    cmd->set_return_type(return_type);

    bool argument_failed = false;
    for (const auto &child : cmd_element) {
        if (child.first != "arg")
            continue;
        auto argument = std::make_shared<d_member_type>();
        argument->name = required_attribute(child.second, "name");
        const std::string &type_name = required_attribute(child.second, "type");
        argument->type = find_type(type_name);
        // Level attributes on an argument are not read; both levels are fixed.
        argument->read_level = 0;
        argument->write_level = 0;
        if (argument->type == nullptr) {
            report(log_error, this, "Argument '", argument->name, "' of command '", cmd->full_name(),
                   "' has no previous declared type '", type_name, "'");
            argument_failed = true;
        }
        // Added even when its type is unknown; argument_failed then turns the result into -2 after
        // the remaining arguments and the encodings have been checked.
        cmd->add_argument(std::move(argument));
    }

    const std::string_view input = optional_attribute(cmd_element, "input", "");
    int input_encoding = parse_encoding(input);
    if (input_encoding < 0) {
        report(log_warning, this, "Command '", cmd->full_name(), "' has unknown input type '", input, "'");
        input_encoding = encoding_none;
    }
    const std::string_view output = optional_attribute(cmd_element, "output", "");
    int output_encoding = parse_encoding(output);
    if (output_encoding < 0) {
        report(log_warning, this, "Command '", cmd->full_name(), "' has unknown output type '", output, "'");
        output_encoding = encoding_none;
    }
    cmd->set_encodings(input_encoding, output_encoding);
    cmd->set_exec_level(parse_user_level(optional_attribute(cmd_element, "execlevel", "normal")));
    return argument_failed ? -2 : 0;
}

// Reads a declaration into a pattern. No objects come from it until instantiate_type applies it to
// a parameter.
int d_system::add_typedef(const element &typedef_element)
{
    // Joins types_ only at the end, so its own members cannot find it by name. This keeps types
    // free of cycles, on which the recursion in instantiate_type would not end.
    auto type = std::make_shared<d_type>();
    type->name = required_attribute(typedef_element, "name");
    type->description = description_of(typedef_element);
    const std::string *atomic = find_attribute(typedef_element, "is_atomic");
    // Compared exactly, unlike the keywords read with ascii_iequals: "True" or "1" gives a
    // compound type.
    type->id = (atomic != nullptr && *atomic == "true") ? type_atomic : type_compound;

    bool failed = false;
    for (const auto &child : typedef_element) {
        if (child.first == "param") {
            auto member = std::make_shared<d_member_type>();
            member->name = required_attribute(child.second, "name");
            member->description = description_of(child.second);
            const std::string &type_name = required_attribute(child.second, "type");
            member->type = find_type(type_name);
            if (member->type == nullptr) {
                report(log_error, this, "Parameter '", member->name, "' of type '", type->name,
                       "' has no previous declared type '", type_name, "'");
                failed = true;
            }
            // Stored as declared; the levels of the parameter that uses the type limit them later,
            // in instantiate_type.
            const access_levels levels = read_access(child.second);
            member->read_level = levels.read;
            member->write_level = levels.write;
            type->members.push_back(std::move(member));
        } else if (child.first == "cmd") {
            // The pattern for a command that each parameter of this type will get. Its types,
            // encodings and level are resolved once here, and instantiate_type only copies them
            // over.
            auto command = std::make_shared<d_cmd_type>();
            command->name = required_attribute(child.second, "name");
            command->description = description_of(child.second);

            std::string_view return_name = "void";
            const auto ret = child.second.find("ret");
            if (ret != child.second.not_found())
                return_name = optional_attribute(ret->second, "type", "void");
            command->return_type = find_type(return_name);
            if (command->return_type == nullptr) {
                report(log_error, this, "Command '", command->name, "' of type '", type->name,
                       "' has no previous declared type '", return_name, "'");
                failed = true;
            }

            for (const auto &arg : child.second) {
                if (arg.first != "arg")
                    continue;
                auto argument = std::make_shared<d_member_type>();
                argument->name = required_attribute(arg.second, "name");
                const std::string &type_name = required_attribute(arg.second, "type");
                argument->type = find_type(type_name);
                argument->read_level = 0;
                argument->write_level = 0;
                if (argument->type == nullptr) {
                    // Names the command as type:command, since no object exists yet that could
                    // give a full name.
                    report(log_error, this, "Argument '", argument->name, "' of command '", type->name, ":",
                           command->name, "' has no previous declared type '", type_name, "'");
                    failed = true;
                }
                command->arguments.push_back(std::move(argument));
            }

            const std::string_view input = optional_attribute(child.second, "input", "");
            command->input_encoding = parse_encoding(input);
            // Leaves failed alone: the command stays usable with encoding_none and the build goes
            // on.
            if (command->input_encoding < 0) {
                report(log_warning, this, "Command '", command->name, "' of type '", type->name,
                       "' has unknown input type '", input, "'");
                command->input_encoding = encoding_none;
            }
            const std::string_view output = optional_attribute(child.second, "output", "");
            command->output_encoding = parse_encoding(output);
            if (command->output_encoding < 0) {
                report(log_warning, this, "Command '", command->name, "' of type '", type->name,
                       "' has unknown output type '", output, "'");
                command->output_encoding = encoding_none;
            }
            command->exec_level = parse_user_level(optional_attribute(child.second, "execlevel", "normal"));
            type->commands.push_back(std::move(command));
        }
    }

    // A failed declaration is kept (and ends the level's build), but only
    // after all of it has been read and reported.
    types_.push_back(std::move(type));
    return failed ? -2 : 0;
}

// Creates the child objects that a parameter's type declares, depth first. The recursion stops at
// native types, which have no members or commands, and at atomic types, whose members get no
// objects. Type and levels of param must be set before the call.
void d_system::instantiate_type(d_param &param)
{
    const d_type *type = param.type();
    if (type == nullptr || type->id == type_atomic)
        return;
    for (const auto &member : type->members) {
        // With parameter levels 2 and -1 and a member declared 3 and 3, the child gets min(3, 2) =
        // 2 and min(3, -1) = -1. Its own children start from these, so a limit carries down the
        // whole branch.
        d_param *child = d_object::create_child<d_param>(param, member->name);
        child->set_type(member->type);
        // The smaller level wins, so -1 (no access) always wins.
        child->set_levels(std::min(member->read_level, param.read_level()),
                          std::min(member->write_level, param.write_level()));
        instantiate_type(*child);
    }
    for (const auto &command : type->commands) {
        d_cmd *child = d_object::create_child<d_cmd>(param, command->name);
        child->set_return_type(command->return_type);
        child->set_arguments(command->arguments);
        child->set_encodings(command->input_encoding, command->output_encoding);
        // Executing counts as writing: below a read-only parameter, whose write level is -1, a
        // command declared normal gets min(3, -1) = -1.
        child->set_exec_level(std::min(command->exec_level, param.write_level()));
    }
}
