// Discovery replies: the telegram parser over arbitrary datagrams, then the
// whole handling of a reply by the discovery request (a new system, or an
// update of the system with the same address and command port).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/udp.hpp>

#include "discovery.h"
#include "discovery_reply.h"
#include "system.h"
#include "system_list.h"

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "discovery reply fuzzer: %s\n", what);
    std::abort();
}

bool port_ok(int port)
{
    return port >= 0 && port <= 65535;
}

void clear_systems()
{
    while (d_system *system = system_list::first())
        system_list::remove(system);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A datagram holds at most 512 bytes.
    if (size > 512)
        return 0;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto reply = parse_discovery_reply(text, "127.0.0.1", nullptr);
    if (reply) {
        if (text.size() < 2 || text.front() != '(' || text.back() != ')')
            fail("a telegram without parentheses was accepted");
        if (!port_ok(reply->cmd_port) || !port_ok(reply->mon_port) || !port_ok(reply->xml_provider_port))
            fail("a port out of range was accepted");
        if (reply->address.empty() || reply->address.find('\0') != std::string::npos)
            fail("the reply names no usable address");
    }

    // The request handles the datagram as it came from a controller on
    // loopback; a system with the usual ports is known already.
    d_system *known = system_list::create();
    known->tcp_conn("127.0.0.1", k_default_cmd_port, k_default_mon_port);
    d_browse_req request("", true);
    request.set_sender(boost::asio::ip::udp::endpoint(boost::asio::ip::address_v4::loopback(), 60010));
    request.mark_sent();
    request.on_reply(text);
    const std::size_t count = system_list::systems().size();
    if (!reply && count != 1)
        fail("a malformed reply made a system");
    if (reply && count != 1 && count != 2)
        fail("a reply made more than one system");
    if (request.target() != nullptr)
        fail("the request keeps the found system after its completion");
    if (reply && request.state() != d_req_state::queued)
        fail("a reported reply did not return the request to queued");
    clear_systems();
    return 0;
}
