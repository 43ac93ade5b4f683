// The process-wide list of root systems.
#ifndef NEXAL_SYSTEM_LIST_H
#define NEXAL_SYSTEM_LIST_H

#include <memory>
#include <vector>

struct d_object;
struct d_system;

// Owns the root systems in order of creation (systems made by d_system_new
// and by discovery).
class system_list
{
public:
    static const std::vector<std::shared_ptr<d_system>> &systems();

    // A new empty root system appended to the list (d_system_new).
    static d_system *create();
    // Appends a root system (system_list_add).
    static d_system *add(std::shared_ptr<d_system> system);
    // The system of the list that is obj, null when obj is none of them.
    static d_system *find(const d_object *obj);
    // Removes the system from the list, keeping the order of the others,
    // which frees it and its tree; -8 when obj is not a system of the list.
    static int remove(const d_object *obj);

    static d_system *first();
    // The system after obj in the list; null at the end or when obj is not
    // in the list.
    static d_system *next_after(const d_object *obj);
};

#endif
