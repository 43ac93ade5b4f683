#pragma once

// The object tree a controller serves, read from an XML device description.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace testpeer {

enum class ObjectKind { Subsystem, Parameter, Command };

struct DeviceObject {
    std::string path;  // full name below the root, components joined by ":"
    ObjectKind kind = ObjectKind::Parameter;
    std::string typeName;                    // parameter: its type's name; command: its return type's name
    int typeId = -1;                         // parameter: its type id; command: its return type's id (see literal.h)
    std::vector<int> memberTypes;            // atomic parameter: the type id of each tuple element, in order
    std::vector<int> argumentTypes;          // command: the type id of each argument
    std::vector<std::string> argumentNames;  // command: the argument names
    int readLevel = 3;                       // 0 internal, 1 service, 2 maintenance, 3 normal, -1 nobody
    int writeLevel = 3;                      // -1 for a read-only parameter
    int execLevel = 3;
    int inputEncoding = 0;  // 0 none, 4 text, 5 base64
    int outputEncoding = 0;
    std::size_t parent = npos;  // index of the parent object, npos below the root
    std::vector<std::size_t> children;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
};

class DeviceModel {
public:
    // Both throw std::runtime_error with a message when the description cannot be read or uses an undeclared type.
    static DeviceModel fromFile(const std::string& path);
    static DeviceModel fromString(const std::string& xml);

    const std::string& rootName() const { return rootName_; }
    // Every object in tree order (each object before its children, siblings in document order).
    const std::vector<DeviceObject>& objects() const { return objects_; }
    // Exact, case-sensitive lookup of a full name; null when there is none.
    const DeviceObject* find(const std::string& path) const;
    std::size_t indexOf(const std::string& path) const;

    // Parses an access level word: "internal" 0 .. "normal" 3 without regard to letter case, else -1.
    static int parseLevel(const std::string& word);

private:
    friend class DeviceModelBuilder;
    std::string rootName_;
    std::vector<DeviceObject> objects_;
    std::map<std::string, std::size_t> index_;
};

}  // namespace testpeer
