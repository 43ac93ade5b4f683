// d_object: base of every object of a system's tree.
#ifndef NEXAL_OBJECT_H
#define NEXAL_OBJECT_H

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nexal.h"

struct d_system;

// A node of the object tree: a root system, a subsystem, a parameter or a
// command. Every object owns its children (in creation order); the parent
// is a plain back reference, null for a root system.
struct d_object
{
    // Values of object_type.
    enum kind : int {
        param_kind = 0,
        command_kind = 1,
        subsystem_kind = 2,
        system_kind = 3,
    };

    virtual ~d_object();
    virtual int object_type() const = 0;

    d_object(const d_object &) = delete;
    d_object &operator=(const d_object &) = delete;

    // Creates an object of kind T as the last child of parent and returns it
    // (owned by parent).
    template <class T, class... Args>
    static T *create_child(d_object &parent, Args &&...args)
    {
        auto child = std::make_shared<T>(&parent, std::forward<Args>(args)...);
        T *raw = child.get();
        parent.adopt(std::move(child));
        return raw;
    }

    const std::vector<std::shared_ptr<d_object>> &children() const { return children_; }
    // Destroys every child (and so the whole tree below this object).
    void clear_children();
    d_object *parent() const { return parent_; }
    // The next child of the parent, null for the last child or without parent.
    d_object *next_sibling() const;

    const std::string &name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    bool available() const { return available_; }
    void set_available(bool flag) { available_ = flag; }

    void *user_data() const { return user_data_; }
    void set_user_data(void *data) { user_data_ = data; }

    // The object's path: its own name when it has no parent or its parent
    // has no parent, else the parent's full name, ":" and its own name. The
    // root system's name is never part of a path.
    std::string full_name() const;
    void append_full_name(std::string &out) const;

    // Resolves a ':'-separated path below this object, comparing names byte
    // for byte: the empty path is this object, the first child with a
    // matching first component is searched further, a trailing ":" yields
    // that child. Null when not found.
    d_object *find_child(std::string_view path);

    // The root system (the object without parent), null when that object is
    // not a system.
    d_system *system();

    // Sets the availability flag of every descendant, depth first; the
    // object itself keeps its flag.
    void set_tree_availability(bool flag);

    // Empties the cached value of every parameter below this object,
    // members of compound parameters included.
    void clear_cached_values();

protected:
    explicit d_object(d_object *parent);

private:
    void adopt(std::shared_ptr<d_object> child);

    std::vector<std::shared_ptr<d_object>> children_;
    d_object *parent_;
    std::size_t index_in_parent_ = 0;
    bool available_ = true;
    std::string name_;
    void *user_data_ = nullptr;
};

#endif
