// Exports of systems: creation, deletion, model builds, connection state
// and identity.
#include <chrono>
#include <fstream>
#include <sstream>

#include "export_guard.h"
#include "link.h"
#include "nexal.h"
#include "system.h"
#include "system_list.h"

namespace {

// A null pointer passes through dynamic_cast as null, so a missing handle and an object of another
// kind reach the callers as the same null result. The cast reads the object's run-time type, so a
// handle that is not null must still point to a living object.
d_system *as_system(d_object *obj)
{
    return dynamic_cast<d_system *>(obj);
}

// The getter comes in as a pointer to member, which lets six string exports share one null check.
// It returns a reference, so the pointer handed out is into the system's own string and holds only
// until that string changes or goes away.
const char *identity(d_object *obj, const std::string &(d_system::*text)() const)
{
    const d_system *system = as_system(obj);
    return system != nullptr ? (system->*text)().c_str() : "";
}

} // namespace

extern "C" {

NEXAL_API d_object *d_system_new(void)
{
    // Both casts give the lambda's result and the value beside the name the one type d_object *; a
    // bare nullptr would have a type of its own.
    return guarded(__func__, static_cast<d_object *>(nullptr),
                   [] { return static_cast<d_object *>(system_list::create()); });
}

NEXAL_API int d_system_delete(d_object *system)
{
    return guarded(__func__, -8, [system] {
        // The handle is looked up in system_list, not cast as in the other exports, and a failed
        // lookup returns -8 before any traffic is touched.
        d_system *target = system_list::find(system);
        if (target == nullptr)
            return -8;
        // No request may outlive the objects it names: end the traffic,
        // then disconnect a connected link before the system goes. A
        // controller whose lines stay quiet for a second while requests are
        // left holds this up no longer: its lines are closed, as a reply
        // time-out would close them, and the requests fail.
        target->queue().cancel_all(std::chrono::seconds(1));
        // The state is read after cancel_all, which may have closed the lines, and kept in a local
        // so that both comparisons see one value. A link that is connecting, opening or closing
        // gets no disconnect and goes straight to the removal.
        if (target->link()) {
            const int state = target->link()->state();
            if (state == d_link::idle || state == d_link::busy)
                target->disconnect();
        }
        // The removal comes last because target is used up to here.
        return system_list::remove(system);
    });
}

NEXAL_API int d_build_model_from_file(d_object *system, const char *path)
{
    return guarded(__func__, -2, [system, path] {
        // The system is checked before the path, so a bad handle gives -1 even with a null path;
        // -17 covers both a null path and a file that does not open.
        d_system *target = as_system(system);
        if (target == nullptr)
            return -1;
        if (path == nullptr)
            return -17;
        // Binary mode hands the bytes to load_model as stored, without the line end translation
        // some platforms apply to text files.
        std::ifstream file(path, std::ios::in | std::ios::binary);
        if (!file.is_open())
            return -17;
        return target->load_model(file);
    });
}

NEXAL_API int d_build_model_from_str(d_object *system, const char *xml)
{
    return guarded(__func__, -2, [system, xml] {
        d_system *target = as_system(system);
        if (target == nullptr)
            return -1;
        // A null pointer must not reach the std::string constructor, so it becomes an empty text.
        // Unlike a null path it has no code of its own: the result is whatever load_model returns
        // for empty input.
        std::istringstream text(xml != nullptr ? xml : "");
        return target->load_model(text);
    });
}

NEXAL_API int d_connection_state(d_object *system)
{
    return guarded(__func__, 0, [system] {
        const d_system *target = as_system(system);
        // Without a system the answer is 0, the number connection_state_of also gives for a
        // disconnected link.
        return target != nullptr ? target->connection_state() : 0;
    });
}

NEXAL_API int d_is_connected(d_object *system)
{
    return d_connection_state(system);
}

NEXAL_API const char *d_conn_str(d_object *system)
{
    return guarded(__func__, "", [system] {
        const d_system *target = as_system(system);
        // The && binds tighter than the ?:, so system and link are both tested before conn_str is
        // called. The text belongs to the link, so the pointer must not be kept beyond the link's
        // life.
        return target != nullptr && target->link() ? target->link()->conn_str() : "";
    });
}

NEXAL_API int d_system_xml_provider_port(d_object *system)
{
    const d_system *target = as_system(system);
    return target != nullptr ? target->xml_provider_port() : 0;
}

NEXAL_API const char *d_system_serial_number(d_object *system)
{
    return identity(system, &d_system::serial_number);
}

NEXAL_API const char *d_system_firmware_version(d_object *system)
{
    return identity(system, &d_system::firmware_version);
}

NEXAL_API const char *d_system_nexal_version(d_object *system)
{
    return identity(system, &d_system::nexal_version);
}

NEXAL_API const char *d_system_type(d_object *system)
{
    return identity(system, &d_system::system_type);
}

NEXAL_API const char *d_system_model(d_object *system)
{
    return identity(system, &d_system::model);
}

NEXAL_API const char *d_system_label(d_object *system)
{
    return identity(system, &d_system::label);
}

NEXAL_API int d_user_level(d_object *system)
{
    return guarded(__func__, -1, [system] {
        d_system *target = as_system(system);
        return target != nullptr ? target->user_level() : -1;
    });
}

NEXAL_API void d_reset_availability(d_object *system)
{
    guarded_void(__func__, [system] {
        if (d_system *target = as_system(system))
            target->reset_availability();
    });
}

} // extern "C"
