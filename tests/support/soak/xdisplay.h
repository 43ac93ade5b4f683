#pragma once

// The soak's X client, a minimal window manager: it maps, moves and resizes top-level windows as their programs
// ask, finds a process's top-level windows, sends them the window manager's ping (_NET_WM_PING) and close request
// (WM_DELETE_WINDOW), and reads the ping answers, which a program sends to the root window for the window manager.

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

struct xcb_connection_t;

namespace soak {

class XDisplay {
public:
    struct Window {
        std::uint32_t id = 0;
        bool modal = false;      // _NET_WM_STATE_MODAL
        bool transient = false;  // WM_TRANSIENT_FOR: a dialog or tool window of another window
        std::string title;
        int width = 0;
        int height = 0;
    };

    // Connects to the display (the DISPLAY variable's when empty) and takes the window manager's part; throws
    // std::runtime_error when it cannot (no display, or another window manager runs there).
    explicit XDisplay(const std::string& name);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Viewable top-level windows of the process that take the window manager's ping.
    std::vector<Window> windowsOf(pid_t pid);
    bool exists(std::uint32_t window);

    void sendPing(std::uint32_t window, std::uint32_t stamp);
    void sendClose(std::uint32_t window);

    // Waits at most timeoutMs for something from the server and handles every event that arrived (windows are
    // mapped and configured only here, so call it often); the stamps of the ping answers among them are
    // returned. Throws std::runtime_error when the connection broke.
    std::vector<std::uint32_t> readPingAnswers(int timeoutMs);

private:
    std::uint32_t atom(const char* name);
    void check();

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t wmProtocols_ = 0;
    std::uint32_t wmDeleteWindow_ = 0;
    std::uint32_t netWmPing_ = 0;
    std::uint32_t netWmPid_ = 0;
    std::uint32_t netWmState_ = 0;
    std::uint32_t netWmStateModal_ = 0;
    std::uint32_t netWmName_ = 0;
    std::uint32_t utf8String_ = 0;
};

}  // namespace soak
