// The model builder over arbitrary device descriptions: whatever the text,
// the build ends with 0 or -2, and a built tree can be walked and searched.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "object.h"
#include "system.h"

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "device description fuzzer: %s\n", what);
    std::abort();
}

bool first_of_its_name(const d_object &parent, const d_object &child)
{
    for (const auto &sibling : parent.children()) {
        if (sibling->name() == child.name())
            return sibling.get() == &child;
    }
    return false;
}

// plain: every name on the way down is non-empty, holds no path separator
// and is the first of its name among its siblings, so the full name is a
// path that leads back to the object.
std::size_t walk(d_object &object, bool plain)
{
    std::size_t count = 1;
    for (const auto &child : object.children()) {
        if (child->parent() != &object)
            fail("a child does not name its parent");
        const bool child_plain = plain && !child->name().empty()
                                 && child->name().find(':') == std::string::npos
                                 && first_of_its_name(object, *child);
        if (child_plain && object.system()->find_child(child->full_name()) != child.get())
            fail("the full name of an object does not lead back to it");
        count += walk(*child, child_plain);
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    auto system = std::make_shared<d_system>(nullptr);
    std::istringstream input(std::string(reinterpret_cast<const char *>(data), size));
    const int result = system->load_model(input);
    if (result != 0 && result != -2)
        fail("the build gave a code other than 0 and -2");
    walk(*system, true);
    // A second build replaces the first tree.
    std::istringstream again(std::string(reinterpret_cast<const char *>(data), size));
    if (system->load_model(again) != result)
        fail("the same description built twice gave different results");
    return 0;
}
