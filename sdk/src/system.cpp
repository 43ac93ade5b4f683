/*
 * Ties a system to its current link and answers lookups on its types, connection state and cached
 * user level. A link that is replaced is retired but remembered, so that the destructor can detach
 * it together with the current one. The state queries treat a missing link as disconnected.
 */
#include "system.h"

#include <algorithm>

#include "link.h"
#include "param.h"
#include "text.h"
#include "types.h"
#include "value.h"

d_system::d_system(d_object *parent) : d_object(parent), queue_(this) {}

d_system::~d_system()
{
    // Completions still under way on the link must not reach this system.
    if (link_)
        link_->detach();
    for (const auto &retired : retired_links_) {
        if (const std::shared_ptr<d_link> link = retired.lock())
            link->detach();
    }
}

d_type *d_system::find_type(std::string_view name) const
{
    for (const auto &type : types_) {
        if (ascii_iequals(type->name, name))
            return type.get();
    }
    return nullptr;
}

void d_system::set_link(std::shared_ptr<d_link> link)
{
    if (link_) {
        // Its outstanding completions still settle their requests here.
        link_->retire();
        retired_links_.erase(std::remove_if(retired_links_.begin(), retired_links_.end(),
                                            [](const std::weak_ptr<d_link> &l) { return l.expired(); }),
                             retired_links_.end());
        // Only a weak reference is kept, so the old link is destroyed once its last other owner
        // lets go; expired entries are swept at the next replacement.
        retired_links_.push_back(link_);
    }
    link_ = std::move(link);
}

int d_system::connection_state() const
{
    return link_ ? d_link::connection_state_of(link_->state()) : 0;
}

bool d_system::link_idle() const
{
    return link_ && link_->state() == d_link::idle;
}

int d_system::cached_user_level() const
{
    if (user_level_param_ == nullptr)
        return -1;
    const std::int64_t *level = user_level_param_->cached_value().int_payload();
    // A cached value that is not an integer has no payload and counts as unknown.
    return level != nullptr ? static_cast<int>(*level) : -1;
}

void d_system::reset_availability()
{
    set_tree_availability(true);
}
