#ifndef DEVICEDESCRIPTION_TESTS_OBJECTPATHS_H
#define DEVICEDESCRIPTION_TESTS_OBJECTPATHS_H

// The controller objects the program binds to (data/object-paths.tsv), with
// the numbered units written out.

#include <string>
#include <vector>

namespace devicedescriptiontest {

struct ExpectedObject
{
    std::string path;     // a full name, units numbered ("laser3:dl:cc:current-set")
    std::string kind;     // bool, int, real, string, binary, compound, subsystem or command
    std::string pattern;  // the line's path as written ("laser%1:dl:cc:current-set")
    // Commands only: argument type names ("real", "integer", ...), and the
    // input or output encoding the program relies on ("in=base64", empty when none).
    std::vector<std::string> argumentTypes;
    std::string encoding;
};

// Every object of the data file; an unreadable file gives an empty list.
std::vector<ExpectedObject> expectedObjects();

// The numbers a placeholder of the data file stands for, in order.
std::vector<std::string> unitNumbers(const std::string &placeholder);

// SDK type id of a native type name ("boolean" 1 ... "binary" 5), -1 for others.
int nativeTypeId(const std::string &name);

} // namespace devicedescriptiontest

#endif // DEVICEDESCRIPTION_TESTS_OBJECTPATHS_H
