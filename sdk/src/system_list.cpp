#include "system_list.h"

#include <algorithm>

#include "event_loop.h"
#include "system.h"

namespace {
std::vector<std::shared_ptr<d_system>> &list()
{
    // The systems' sockets and timers live on the event loop: make sure it
    // is created first, so that it is destroyed after the systems.
    event_loop::instance();
    static std::vector<std::shared_ptr<d_system>> systems;
    return systems;
}

std::vector<std::shared_ptr<d_system>>::iterator position(const d_object *obj)
{
    auto &systems = list();
    return std::find_if(systems.begin(), systems.end(),
                        [obj](const std::shared_ptr<d_system> &s) { return s.get() == obj; });
}
} // namespace

const std::vector<std::shared_ptr<d_system>> &system_list::systems()
{
    return list();
}

d_system *system_list::create()
{
    return add(std::make_shared<d_system>(nullptr));
}

d_system *system_list::add(std::shared_ptr<d_system> system)
{
    d_system *raw = system.get();
    list().push_back(std::move(system));
    return raw;
}

d_system *system_list::find(const d_object *obj)
{
    const auto it = position(obj);
    return it != list().end() ? it->get() : nullptr;
}

int system_list::remove(const d_object *obj)
{
    const auto it = position(obj);
    if (it == list().end())
        return -8;
    // Leave the list first, then release: the destruction of the tree
    // cannot see a list that still holds the system.
    std::shared_ptr<d_system> doomed = std::move(*it);
    list().erase(it);
    doomed.reset();
    return 0;
}

d_system *system_list::first()
{
    const auto &systems = list();
    return systems.empty() ? nullptr : systems.front().get();
}

d_system *system_list::next_after(const d_object *obj)
{
    auto it = position(obj);
    if (it == list().end() || ++it == list().end())
        return nullptr;
    return it->get();
}
