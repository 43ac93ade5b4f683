/*
 * Turns an XML device description into a flat list of objects that refer to each other by
 * position, plus an index from path to position. The text is parsed into a property tree, which
 * the builder walks once, recursively, from the root element. Each level of the tree gets its own
 * set of type records; parameters and commands are resolved against it and copy the names and ids
 * they need, so the finished model holds no pointer to a type record. The walk follows document
 * order, so a type has to be declared before the elements that use it. A missing required
 * attribute or an undeclared type ends the whole load with an exception.
 */
#include "testpeer/devicemodel.h"

#include "testpeer/literal.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace testpeer {

namespace pt = boost::property_tree;

namespace {

std::string lower(std::string text)
{
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Boost's XML reader stores attributes under a child named "<xmlattr>", which an element without
// attributes does not have, so both lookups are optional. An attribute that is present but empty
// yields an empty string, not nullopt.
std::optional<std::string> attribute(const pt::ptree& element, const std::string& name)
{
    if (auto attrs = element.get_child_optional("<xmlattr>"))
        if (auto value = attrs->get_optional<std::string>(name)) return *value;
    return std::nullopt;
}

// The text in what goes into the message to tell the reader which element is at fault. Only
// absence throws; an empty value is returned as it is.
std::string required(const pt::ptree& element, const std::string& what, const std::string& name)
{
    auto value = attribute(element, name);
    if (!value) throw std::runtime_error(what + " without the attribute '" + name + "'");
    return *value;
}

// Letter case is ignored. An absent attribute and an unrecognised word both give 0, without an
// error.
int encoding(const std::optional<std::string>& text)
{
    if (!text) return 0;
    const std::string word = lower(*text);
    if (word == "base64") return 5;
    if (word == "text") return 4;
    return 0;
}

struct Type;

// The type pointer refers to a record owned by a Scope. The level defaults equal what parseLevel
// returns for "normal".
struct Member {
    std::string name;
    const Type* type = nullptr;
    int readLevel = 3;
    int writeLevel = 3;
};

// One record may produce several objects: a command declared inside a compound type is added again
// for each parameter of that type.
struct CommandType {
    std::string name;
    const Type* returnType = nullptr;
    std::vector<std::pair<std::string, const Type*>> arguments;
    int inputEncoding = 0;
    int outputEncoding = 0;
    int execLevel = 3;
};

struct Type {
    std::string name;
    int id = kTypeUnknown;
    std::vector<Member> members;
    std::vector<CommandType> commands;
};

// Types are held by unique_ptr so that their addresses stay fixed while the vector grows, since
// members and commands keep raw pointers to them. A scope starts with the built-in types and does
// not consult the scope of an enclosing level.
struct Scope {
    std::vector<std::unique_ptr<Type>> types;

    Scope()
    {
        // The position in this list becomes the type's id, so the order matters: "integer" gets 2
        // and "string" gets 4.
        const char* names[] = {"void", "boolean", "integer", "real", "string", "binary"};
        for (int id = 0; id < 6; ++id) {
            auto type = std::make_unique<Type>();
            type->name = names[id];
            type->id = id;
            types.push_back(std::move(type));
        }
    }

    const Type* find(const std::string& name) const
    {
        const std::string wanted = lower(name);
        // The first match wins and the built-in types come first, so a later declaration named
        // "Integer" would not replace the built-in "integer".
        for (const auto& type : types)
            if (lower(type->name) == wanted) return type.get();
        return nullptr;
    }

    // Never returns null, so callers dereference the result without a check. The user text names
    // the element that asked for the type.
    const Type* need(const std::string& name, const std::string& user) const
    {
        const Type* type = find(name);
        if (!type) throw std::runtime_error(user + " uses the undeclared type '" + name + "'");
        return type;
    }
};

void readAccess(const pt::ptree& element, int& readLevel, int& writeLevel)
{
    const std::string mode = lower(attribute(element, "mode").value_or("readwrite"));
    readLevel = DeviceModel::parseLevel(attribute(element, "readlevel").value_or("normal"));
    // A read-only element gets the write level -1 whatever its "writelevel" says. That is below
    // every named level, so it survives the later std::min with any of them.
    writeLevel = mode == "readonly" ? -1 : DeviceModel::parseLevel(attribute(element, "writelevel").value_or("normal"));
}

CommandType readCommand(const pt::ptree& element, const Scope& scope, const std::string& user)
{
    CommandType command;
    command.name = required(element, user, "name");
    const std::string where = user + " '" + command.name + "'";
    // The return type is resolved only after the loop because "ret" may stand before, between or
    // after the arguments. Without a "ret" element, or with one lacking a type, the command
    // returns "void".
    std::string returnName = "void";
    for (const auto& child : element) {
        if (child.first == "ret") {
            returnName = attribute(child.second, "type").value_or("void");
        } else if (child.first == "arg") {
            const std::string name = required(child.second, where + " argument", "name");
            const std::string type = required(child.second, where + " argument", "type");
            command.arguments.emplace_back(name, scope.need(type, where + " argument '" + name + "'"));
        }
    }
    command.returnType = scope.need(returnName, where);
    command.inputEncoding = encoding(attribute(element, "input"));
    command.outputEncoding = encoding(attribute(element, "output"));
    command.execLevel = DeviceModel::parseLevel(attribute(element, "execlevel").value_or("normal"));
    return command;
}

}  // namespace

class DeviceModelBuilder {
public:
    explicit DeviceModelBuilder(DeviceModel& model) : model_(model) {}

    void build(const pt::ptree& document)
    {
        const pt::ptree* root = nullptr;
        // The pointer refers to the element inside the document, not to the optional, so it stays
        // valid after this if statement. When both elements exist, "system" is taken.
        if (auto system = document.get_child_optional("system"))
            root = &*system;
        else if (auto device = document.get_child_optional("device"))
            root = &*device;
        if (!root) throw std::runtime_error("the description has neither a \"system\" nor a \"device\" element");
        model_.rootName_ = required(*root, "the root element", "name");
        // The root's name is kept apart and does not become part of any path: with npos as parent,
        // top-level objects have their bare name as path.
        buildLevel(*root, DeviceObject::npos);
    }

private:
    // Handles one level and calls itself for each subsystem. A module adds no object and no path
    // segment; its parameters and commands attach directly to the given parent.
    void buildLevel(const pt::ptree& element, std::size_t parent)
    {
        auto scope = std::make_unique<Scope>();
        for (const auto& child : element) {
            if (child.first == "module") {
                for (const auto& item : child.second) {
                    if (item.first == "param")
                        addParameter(item.second, parent, *scope);
                    else if (item.first == "cmd")
                        addCommand(item.second, parent, *scope);
                    else if (item.first == "xtypedef")
                        addTypedef(item.second, *scope);
                }
            } else if (child.first == "subsystem") {
                const std::string name = required(child.second, "a subsystem", "name");
                const std::size_t index = addObject(parent, name, ObjectKind::Subsystem);
                buildLevel(child.second, index);
            } else if (child.first == "xtypedef") {
                addTypedef(child.second, *scope);
            }
        }
        // The scope is handed over, not destroyed, at the end of the level, so the type records
        // live as long as the builder.
        scopes_.push_back(std::move(scope));
    }

    std::size_t addObject(std::size_t parent, const std::string& name, ObjectKind kind)
    {
        DeviceObject object;
        object.kind = kind;
        object.parent = parent;
        // A parameter "enabled" in subsystem "laser1" gets the path "laser1:enabled"; at the top
        // level it is just "enabled".
        object.path = parent == DeviceObject::npos ? name : model_.objects_[parent].path + ":" + name;
        const std::size_t index = model_.objects_.size();
        model_.objects_.push_back(std::move(object));
        if (parent != DeviceObject::npos) model_.objects_[parent].children.push_back(index);
        // The path is read back from the stored object because the local one has been moved from.
        model_.index_.emplace(model_.objects_[index].path, index);
        return index;
    }

    void addParameter(const pt::ptree& element, std::size_t parent, const Scope& scope)
    {
        const std::string name = required(element, "a parameter", "name");
        const std::string typeName = required(element, "parameter '" + name + "'", "type");
        const Type* type = scope.need(typeName, "parameter '" + name + "'");
        int readLevel = 3;
        int writeLevel = 3;
        readAccess(element, readLevel, writeLevel);
        addParameterObject(parent, name, type, readLevel, writeLevel);
    }

    void addParameterObject(std::size_t parent, const std::string& name, const Type* type, int readLevel,
                            int writeLevel)
    {
        const std::size_t index = addObject(parent, name, ObjectKind::Parameter);
        {
            // The reference is confined to this block because the recursive calls below append to
            // objects_, which may reallocate it and leave the reference dangling.
            DeviceObject& object = model_.objects_[index];
            object.typeName = type->name;
            object.typeId = type->id;
            object.readLevel = readLevel;
            object.writeLevel = writeLevel;
            // An atomic type stays a single object; its member type ids are recorded so that a
            // literal can be checked member by member.
            if (type->id == kTypeAtomic)
                for (const auto& member : type->members)
                    object.memberTypes.push_back(member.type ? member.type->id : kTypeUnknown);
        }
        if (type->id != kTypeCompound) return;
        // A compound parameter becomes a parent with one child object per member. Taking the
        // minimum means a child never gets a higher level than its parent: a member at 3 under a
        // parameter at 2 ends at 2, and under a read-only parameter its write level becomes -1.
        for (const auto& member : type->members)
            addParameterObject(index, member.name, member.type, std::min(member.readLevel, readLevel),
                               std::min(member.writeLevel, writeLevel));
        // Commands of a compound type are capped by the parameter's write level, so under a
        // read-only parameter their exec level is -1.
        for (const auto& command : type->commands)
            addCommandObject(index, command, std::min(command.execLevel, writeLevel));
    }

    void addCommand(const pt::ptree& element, std::size_t parent, const Scope& scope)
    {
        const CommandType command = readCommand(element, scope, "command");
        addCommandObject(parent, command, command.execLevel);
    }

    void addCommandObject(std::size_t parent, const CommandType& command, int execLevel)
    {
        const std::size_t index = addObject(parent, command.name, ObjectKind::Command);
        // Taken after addObject, and nothing below appends another object, so the reference stays
        // valid to the end.
        DeviceObject& object = model_.objects_[index];
        object.typeName = command.returnType->name;
        object.typeId = command.returnType->id;
        for (const auto& argument : command.arguments) {
            object.argumentNames.push_back(argument.first);
            object.argumentTypes.push_back(argument.second->id);
        }
        object.inputEncoding = command.inputEncoding;
        object.outputEncoding = command.outputEncoding;
        object.execLevel = execLevel;
        object.readLevel = -1;
        object.writeLevel = -1;
    }

    void addTypedef(const pt::ptree& element, Scope& scope)
    {
        auto type = std::make_unique<Type>();
        type->name = required(element, "a type declaration", "name");
        // The comparison is exact: only "true" in lower case makes the type atomic, and an absent
        // attribute makes it compound.
        type->id = attribute(element, "is_atomic").value_or("") == "true" ? kTypeAtomic : kTypeCompound;
        const std::string where = "type '" + type->name + "'";
        for (const auto& child : element) {
            if (child.first == "param") {
                Member member;
                member.name = required(child.second, where + " member", "name");
                member.type = scope.need(required(child.second, where + " member '" + member.name + "'", "type"),
                                         where + " member '" + member.name + "'");
                readAccess(child.second, member.readLevel, member.writeLevel);
                type->members.push_back(member);
            } else if (child.first == "cmd") {
                type->commands.push_back(readCommand(child.second, scope, where + " command"));
            }
        }
        // The type becomes visible only once it is complete. Its members can therefore refer only
        // to earlier types, which rules out a type containing itself and guarantees that the
        // expansion of compound parameters ends.
        scope.types.push_back(std::move(type));
    }

    DeviceModel& model_;
    std::vector<std::unique_ptr<Scope>> scopes_;  // keeps the type records alive while the tree is built
};

DeviceModel DeviceModel::fromFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open the device description " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return fromString(text.str());
}

DeviceModel DeviceModel::fromString(const std::string& xml)
{
    pt::ptree document;
    std::istringstream input(xml);
    try {
        pt::read_xml(input, document);
    } catch (const pt::xml_parser_error& error) {
        throw std::runtime_error(std::string("the device description is no valid XML: ") + error.what());
    }
    DeviceModel model;
    // The builder's own runtime_errors pass through unchanged; only property tree errors are given
    // the prefix here.
    try {
        DeviceModelBuilder(model).build(document);
    } catch (const pt::ptree_error& error) {
        throw std::runtime_error(std::string("the device description cannot be read: ") + error.what());
    }
    return model;
}

const DeviceObject* DeviceModel::find(const std::string& path) const
{
    const std::size_t index = indexOf(path);
    return index == DeviceObject::npos ? nullptr : &objects_[index];
}

std::size_t DeviceModel::indexOf(const std::string& path) const
{
    auto it = index_.find(path);
    return it == index_.end() ? DeviceObject::npos : it->second;
}

// Unknown words give -1, the same value that marks a read-only parameter's write level.
int DeviceModel::parseLevel(const std::string& word)
{
    const std::string w = lower(word);
    if (w == "normal") return 3;
    if (w == "maintenance") return 2;
    if (w == "service") return 1;
    if (w == "internal") return 0;
    return -1;
}

}  // namespace testpeer
