/*
 * Turns the tab-separated list of object paths into one expected object per real path. Each usable
 * line is cut into fields, and its path pattern is multiplied out by expand, which takes the
 * numbers for each placeholder from unitNumbers. Argument types stay as names here; nativeTypeId
 * translates them when a caller compares them with the SDK. No state is kept, so each call to
 * expectedObjects reads the file again.
 */
#include "objectpaths.h"

#include <fstream>
#include <sstream>
#include <utility>

namespace devicedescriptiontest {

namespace {

// Empty parts in the middle are kept but one at the end is dropped: "a,,b" gives three parts, "a,"
// gives one and an empty text gives none.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

// Each placeholder of the path replaced by each of its numbers.
std::vector<std::string> expand(const std::string &pattern)
{
    // Each pass resolves one placeholder in all paths found so far. "pdh%1:channel%2:lock-level"
    // becomes two paths after the pdh pass and four after the channel pass, from pdh1:channel1 to
    // pdh2:channel2.
    std::vector<std::string> paths{pattern};
    for (const char *placeholder : {"laser%1", "pdh%1", "pfd%1", "zorf%1", "channel%2", "digital-out%1", "out-%1"}) {
        const std::string name = placeholder;
        const std::string stem = name.substr(0, name.find('%'));
        std::vector<std::string> next;
        for (const std::string &path : paths) {
            // One occurrence per placeholder is replaced; a second one in the same path would stay
            // as written.
            const std::size_t at = path.find(name);
            if (at == std::string::npos) {
                next.push_back(path);
                continue;
            }
            for (const std::string &number : unitNumbers(name))
                next.push_back(path.substr(0, at) + stem + number + path.substr(at + name.size()));
        }
        paths = std::move(next);
    }
    return paths;
}

} // namespace

std::vector<std::string> unitNumbers(const std::string &placeholder)
{
    if (placeholder == "laser%1" || placeholder == "pfd%1" || placeholder == "zorf%1")
        return {"1", "2", "3", "4"};
    if (placeholder == "pdh%1" || placeholder == "channel%2")
        return {"1", "2"};
    if (placeholder == "digital-out%1")
        return {"0", "1", "2", "3"};
    if (placeholder == "out-%1")
        return {"a", "b"};
    // An empty list makes expand drop the paths that contain the placeholder, so a name added
    // there needs its numbers here.
    return {};
}

int nativeTypeId(const std::string &name)
{
    // The position in the array is the type id, so the order must not change.
    static const char *const names[] = {"void", "boolean", "integer", "real", "string", "binary"};
    for (int id = 0; id < 6; ++id) {
        if (name == names[id])
            return id;
    }
    return -1;
}

std::vector<ExpectedObject> expectedObjects()
{
    std::vector<ExpectedObject> objects;
    std::ifstream file(DEVICEDESCRIPTION_TEST_DATA_DIR "/object-paths.tsv");
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> fields = split(line, '\t');
        if (fields.size() < 2)
            continue;
        ExpectedObject object;
        object.pattern = fields[0];
        object.kind = fields[1];
        // A "-" stands for no arguments and keeps the column filled when an encoding follows.
        if (fields.size() > 2 && fields[2] != "-")
            object.argumentTypes = split(fields[2], ',');
        if (fields.size() > 3)
            object.encoding = fields[3];
        for (const std::string &path : expand(fields[0])) {
            // The other fields are shared by all paths of the line.
            object.path = path;
            objects.push_back(object);
        }
    }
    return objects;
}

} // namespace devicedescriptiontest
