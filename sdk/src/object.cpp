/*
 * Implements the object tree: parents own their children through shared pointers, and children
 * point back with plain pointers. Path building climbs those back references, while path lookup
 * and the flag and cache sweeps descend through the child lists.
 */
#include "object.h"

#include "param.h"
#include "system.h"

d_object::d_object(d_object *parent) : parent_(parent) {}

d_object::~d_object() = default;

void d_object::adopt(std::shared_ptr<d_object> child)
{
    // The index is the child's position in the list. It stays valid because children are only
    // appended or removed all together, and next_sibling relies on it.
    child->index_in_parent_ = children_.size();
    children_.push_back(std::move(child));
}

void d_object::clear_children()
{
    // Move the children out first so that nothing below can see a half
    // destroyed list.
    std::vector<std::shared_ptr<d_object>> doomed;
    doomed.swap(children_);
}

d_object *d_object::next_sibling() const
{
    if (parent_ == nullptr)
        return nullptr;
    const auto &siblings = parent_->children_;
    const std::size_t next = index_in_parent_ + 1;
    return next < siblings.size() ? siblings[next].get() : nullptr;
}

void d_object::append_full_name(std::string &out) const
{
    // Stops below the root: for root, a and b nested in that order, b yields "a:b" and a yields
    // just "a".
    if (parent_ != nullptr && parent_->parent_ != nullptr) {
        parent_->append_full_name(out);
        out += ':';
    }
    out += name_;
}

std::string d_object::full_name() const
{
    std::string out;
    append_full_name(out);
    return out;
}

d_object *d_object::find_child(std::string_view path)
{
    d_object *current = this;
    while (!path.empty()) {
        const std::size_t colon = path.find(':');
        const std::string_view first = path.substr(0, colon);
        d_object *found = nullptr;
        for (const auto &child : current->children_) {
            // The first match is final: a later sibling of the same name is never tried, even if
            // the rest of the path exists only there.
            if (child->name_ == first) {
                found = child.get();
                break;
            }
        }
        if (found == nullptr)
            return nullptr;
        current = found;
        if (colon == std::string_view::npos)
            break;
        // "a:" leaves an empty path here, which ends the loop with a as the result.
        path.remove_prefix(colon + 1);
    }
    return current;
}

d_system *d_object::system()
{
    d_object *top = this;
    while (top->parent_ != nullptr)
        top = top->parent_;
    return dynamic_cast<d_system *>(top);
}

void d_object::set_tree_availability(bool flag)
{
    for (const auto &child : children_) {
        child->available_ = flag;
        child->set_tree_availability(flag);
    }
}

void d_object::clear_cached_values()
{
    // Members of a compound parameter are parameters of their own and are
    // emptied too.
    for (const auto &child : children_) {
        if (auto *param = dynamic_cast<d_param *>(child.get()))
            param->cached_value().reset();
        // Runs for every child, parameter or not, so that parameters inside subsystems are
        // reached.
        child->clear_cached_values();
    }
}
