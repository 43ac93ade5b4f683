/*
 * Acts as the window manager of an X display over one xcb connection, so that a program's windows
 * can be found, pinged and closed from outside. The constructor connects, interns the atoms and
 * claims the root's substructure redirect; the later calls share that connection and throw
 * std::runtime_error once it has broken. While the redirect is held, the server turns other
 * clients' requests to map or configure ordinary top-level windows into events. Only
 * readPingAnswers grants them, so it must be called regularly or new windows stay unmapped. A
 * ping's path is windowsOf for the id, sendPing with a stamp, then readPingAnswers for the stamps
 * that came back.
 */
#include "xdisplay.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <poll.h>

namespace soak {

namespace {

// xcb allocates replies, errors and events with malloc and leaves them to the caller, so they need
// free, not delete.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The 32-bit items of a property reply (none when it is missing or of another format).
std::vector<std::uint32_t> items32(xcb_get_property_reply_t* reply)
{
    if (!reply || reply->format != 32) return {};
    // The value length is in bytes: two atoms give 8, and 8 / 4 makes two items.
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    return std::vector<std::uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
}

std::string text(xcb_get_property_reply_t* reply)
{
    // The property's bytes carry no terminating null, so the string is built from the explicit
    // length.
    if (!reply || reply->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply)));
}

bool contains(const std::vector<std::uint32_t>& list, std::uint32_t value)
{
    for (std::uint32_t item : list)
        if (item == value) return true;
    return false;
}

}  // namespace

XDisplay::XDisplay(const std::string& name)
{
    int screenNumber = 0;
    connection_ = xcb_connect(name.empty() ? nullptr : name.c_str(), &screenNumber);
    // xcb_connect gives back an object even when it fails, and that object must still be
    // disconnected. The destructor does not run when a constructor throws, so it is released here.
    if (!connection_ || xcb_connection_has_error(connection_)) {
        if (connection_) xcb_disconnect(connection_);
        connection_ = nullptr;
        throw std::runtime_error("cannot open the X display " + (name.empty() ? std::string("$DISPLAY") : name));
    }
    // Steps to the screen that the display name selects: ":1.2" gives 2, so the third root is
    // taken.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    root_ = screens.data->root;

    wmProtocols_ = atom("WM_PROTOCOLS");
    wmDeleteWindow_ = atom("WM_DELETE_WINDOW");
    netWmPing_ = atom("_NET_WM_PING");
    netWmPid_ = atom("_NET_WM_PID");
    netWmState_ = atom("_NET_WM_STATE");
    netWmStateModal_ = atom("_NET_WM_STATE_MODAL");
    netWmName_ = atom("_NET_WM_NAME");
    utf8String_ = atom("UTF8_STRING");

    // A Qt window answers the ping by sending it back to the root window for the client that redirects the
    // root's substructure, the window manager; the server refuses a second one.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The checked form waits for the server's verdict here; an unchecked refusal would only turn
    // up later among the events.
    Reply<xcb_generic_error_t> error(xcb_request_check(
        connection_, xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask)));
    if (error) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        throw std::runtime_error("a window manager runs on the X display " +
                                 (name.empty() ? std::string("$DISPLAY") : name) +
                                 "; the soak needs a display of its own (unset DISPLAY to get one)");
    }
    check();
}

XDisplay::~XDisplay()
{
    if (connection_) xcb_disconnect(connection_);
}

// After a break xcb returns null replies, just as it does for a vanished window. This test tells
// the two apart, so it follows the calls that read replies.
void XDisplay::check()
{
    if (xcb_connection_has_error(connection_)) throw std::runtime_error("the connection to the X server broke");
}

std::uint32_t XDisplay::atom(const char* name)
{
    // The 0 asks the server to create an atom that does not exist yet, so a missing name is no
    // error.
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    if (!reply) throw std::runtime_error(std::string("cannot intern the atom ") + name);
    return reply->atom;
}

std::vector<XDisplay::Window> XDisplay::windowsOf(pid_t pid)
{
    // Looks only at direct children of the root, which is enough because this window manager puts
    // no frames around windows. The result keeps the server's stacking order, bottom to top.
    std::vector<Window> result;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    check();
    if (!tree) return result;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());

    struct Cookies {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t pid, protocols, transient, state, name;
        xcb_get_geometry_cookie_t geometry;
    };
    // All requests go out before the first reply is awaited, so ten windows cost about one round
    // trip instead of seventy.
    std::vector<Cookies> cookies(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const xcb_window_t w = children[i];
        Cookies& c = cookies[static_cast<std::size_t>(i)];
        c.attributes = xcb_get_window_attributes(connection_, w);
        // The last argument counts 4-byte units: 1 reads one number, and the 256 for the name
        // below reads at most 1024 bytes.
        c.pid = xcb_get_property(connection_, 0, w, netWmPid_, XCB_ATOM_CARDINAL, 0, 1);
        c.protocols = xcb_get_property(connection_, 0, w, wmProtocols_, XCB_ATOM_ATOM, 0, 32);
        c.transient = xcb_get_property(connection_, 0, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1);
        c.state = xcb_get_property(connection_, 0, w, netWmState_, XCB_ATOM_ATOM, 0, 32);
        c.name = xcb_get_property(connection_, 0, w, netWmName_, utf8String_, 0, 256);
        c.geometry = xcb_get_geometry(connection_, w);
    }
    // Every reply is collected, so that none stays queued; a window that vanished meanwhile has none.
    for (int i = 0; i < count; ++i) {
        const Cookies& c = cookies[static_cast<std::size_t>(i)];
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection_, c.attributes, nullptr));
        Reply<xcb_get_property_reply_t> pidReply(xcb_get_property_reply(connection_, c.pid, nullptr));
        Reply<xcb_get_property_reply_t> protocols(xcb_get_property_reply(connection_, c.protocols, nullptr));
        Reply<xcb_get_property_reply_t> transient(xcb_get_property_reply(connection_, c.transient, nullptr));
        Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(connection_, c.state, nullptr));
        Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(connection_, c.name, nullptr));
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection_, c.geometry, nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        const auto pids = items32(pidReply.get());
        if (pids.empty() || pids[0] != static_cast<std::uint32_t>(pid)) continue;
        // A window that does not announce the ping protocol need not answer, and would look frozen
        // if it were pinged.
        if (!contains(items32(protocols.get()), netWmPing_)) continue;
        Window window;
        window.id = children[i];
        window.transient = !items32(transient.get()).empty();
        window.modal = contains(items32(state.get()), netWmStateModal_);
        window.title = text(name.get());
        if (geometry) {
            window.width = geometry->width;
            window.height = geometry->height;
        }
        result.push_back(window);
    }
    check();
    return result;
}

// An unmapped window counts as gone, even if its id is still valid.
bool XDisplay::exists(std::uint32_t window)
{
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
    check();
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

namespace {

void sendProtocolMessage(xcb_connection_t* connection, std::uint32_t window, std::uint32_t protocols,
                         std::uint32_t protocol, std::uint32_t stamp)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = protocol;
    // The stamp travels in the timestamp field, which a client returns unchanged, so an answer can
    // be matched to its ping.
    event.data.data32[1] = stamp;
    event.data.data32[2] = window;
    // Without an event mask the event goes to the client that made the window.
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // xcb buffers requests; without the flush the message could wait until some later call.
    xcb_flush(connection);
}

}  // namespace

void XDisplay::sendPing(std::uint32_t window, std::uint32_t stamp)
{
    sendProtocolMessage(connection_, window, wmProtocols_, netWmPing_, stamp);
    check();
}

void XDisplay::sendClose(std::uint32_t window)
{
    // This only asks: the program may show a question first or keep the window, so the effect has
    // to be observed separately.
    sendProtocolMessage(connection_, window, wmProtocols_, wmDeleteWindow_, XCB_CURRENT_TIME);
    check();
}

namespace {

// As the window manager, grants every request to map, move, resize or restack a top-level window as asked.
void grant(xcb_connection_t* connection_, const xcb_generic_event_t* event)
{
    switch (event->response_type & 0x7f) {
        case XCB_MAP_REQUEST:
            xcb_map_window(connection_, reinterpret_cast<const xcb_map_request_event_t*>(event)->window);
            break;
        case XCB_CONFIGURE_REQUEST: {
            const auto* request = reinterpret_cast<const xcb_configure_request_event_t*>(event);
            // The server reads the values packed, in order of rising mask bit. The add calls must
            // therefore keep this order: a request for width and height alone gives mask 4 | 8 =
            // 12, with the width in values[0] and the height in values[1].
            std::uint32_t values[7];
            int count = 0;
            std::uint16_t mask = 0;
            auto add = [&](std::uint16_t bit, std::uint32_t value) {
                if (!(request->value_mask & bit)) return;
                mask |= bit;
                values[count++] = value;
            };
            add(XCB_CONFIG_WINDOW_X, static_cast<std::uint32_t>(static_cast<std::int32_t>(request->x)));
            add(XCB_CONFIG_WINDOW_Y, static_cast<std::uint32_t>(static_cast<std::int32_t>(request->y)));
            add(XCB_CONFIG_WINDOW_WIDTH, request->width);
            add(XCB_CONFIG_WINDOW_HEIGHT, request->height);
            add(XCB_CONFIG_WINDOW_BORDER_WIDTH, request->border_width);
            add(XCB_CONFIG_WINDOW_SIBLING, request->sibling);
            add(XCB_CONFIG_WINDOW_STACK_MODE, request->stack_mode);
            xcb_configure_window(connection_, request->window, mask, values);
            break;
        }
        case XCB_CIRCULATE_REQUEST: {
            const auto* request = reinterpret_cast<const xcb_circulate_request_event_t*>(event);
            // A stack mode without a sibling applies to the whole stack, so the window goes to the
            // very top or bottom.
            const std::uint32_t mode = request->place == XCB_PLACE_ON_TOP ? XCB_STACK_MODE_ABOVE : XCB_STACK_MODE_BELOW;
            xcb_configure_window(connection_, request->window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
            break;
        }
        default:
            return;
    }
    xcb_flush(connection_);
}

}  // namespace

// Returns the stamps in order of arrival, waiting at most once and for no longer than timeoutMs.
std::vector<std::uint32_t> XDisplay::readPingAnswers(int timeoutMs)
{
    std::vector<std::uint32_t> stamps;
    auto drain = [&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            Reply<xcb_generic_event_t> owned(event);
            grant(connection_, event);
            // An answer sent by a client has the top bit set, so its type arrives as 33 + 128 =
            // 161 and the mask brings it back to 33.
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (message->type == wmProtocols_ && message->format == 32 && message->data.data32[0] == netWmPing_ &&
                message->window == root_)
                stamps.push_back(message->data.data32[1]);
        }
        // xcb_poll_for_event returns null for an empty queue and for a broken connection alike.
        check();
    };
    // Must come before the poll: xcb may have queued events while reading replies, and the socket
    // would no longer show them as readable.
    drain();
    // A timeout of zero or less just collects what is there; a negative one passed to poll would
    // block without limit.
    if (!stamps.empty() || timeoutMs <= 0) return stamps;
    pollfd entry{xcb_get_file_descriptor(connection_), POLLIN, 0};
    // Any event ends the wait, such as a map request, so the result can be empty before the time
    // is up.
    if (::poll(&entry, 1, timeoutMs) > 0) drain();
    return stamps;
}

}  // namespace soak
