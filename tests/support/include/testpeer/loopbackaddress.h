#pragma once

// Loopback addresses of a test process's own, for peers that must listen on
// fixed ports (the controller's firmware services, the discovery port):
// two test programs running at the same time never meet on them.

#include <string>

#include <unistd.h>

namespace testpeer {

// A loopback address that belongs to this process: 127.x.y.z made from the
// process id, which no other running process has. Linux process ids have at
// most 22 bits: the top six pick x (64 to 127 for the first address, 128 to
// 191 for the second), so the addresses never fall on 127.0.0.1 or the
// 127.0.0.x addresses that tests name. `which` (0 or 1) picks one of the
// process's two addresses.
inline std::string processLoopbackAddress(int which = 0)
{
    const unsigned long id = static_cast<unsigned long>(::getpid());
    const unsigned long x = (which == 0 ? 64 : 128) + ((id >> 16) & 63);
    return "127." + std::to_string(x) + "." + std::to_string((id >> 8) & 255) + "." + std::to_string(id & 255);
}

}  // namespace testpeer
