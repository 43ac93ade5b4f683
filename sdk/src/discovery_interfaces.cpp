/*
 * Works out where a discovery broadcast goes. The system's interface list is copied into plain
 * entries, broadcast_targets picks addresses from those without any system call, and
 * broadcast_addresses joins the two steps and turns failures into result codes.
 */
#include "discovery_interfaces.h"

#include <cerrno>
#include <cstring>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "log.h"

namespace {

using boost::asio::ip::address_v4;

address_v4 to_address(const sockaddr *sa)
{
    const auto *in = reinterpret_cast<const sockaddr_in *>(sa);
    // The socket structure holds network byte order, while address_v4 takes a host-order number.
    return address_v4(ntohl(in->sin_addr.s_addr));
}

bool is_ipv4(const sockaddr *sa)
{
    return sa != nullptr && sa->sa_family == AF_INET;
}

// The system's error text, at most 127 characters.
std::string error_text(int code)
{
    std::string text = std::strerror(code);
    if (text.size() > 127)
        text.resize(127);
    return text;
}

} // namespace

bool list_ipv4_interfaces(std::vector<ipv4_interface> &out, std::string &error)
{
    ifaddrs *head = nullptr;
    if (getifaddrs(&head) != 0) {
        // errno is read at once, before another call can change it.
        error = error_text(errno);
        return false;
    }
    // Skipped entries of other address families do not count towards the limit, but entries
    // already in out do.
    for (const ifaddrs *ifa = head; ifa != nullptr && out.size() < k_max_interfaces; ifa = ifa->ifa_next) {
        if (!is_ipv4(ifa->ifa_addr))
            continue;
        ipv4_interface entry;
        entry.name = ifa->ifa_name != nullptr ? ifa->ifa_name : "";
        entry.up = (ifa->ifa_flags & IFF_UP) != 0;
        entry.broadcast = (ifa->ifa_flags & IFF_BROADCAST) != 0;
        entry.address = to_address(ifa->ifa_addr);
        if (is_ipv4(ifa->ifa_netmask))
            entry.netmask = to_address(ifa->ifa_netmask);
        // With IFF_BROADCAST the system keeps the broadcast address where a
        // point-to-point link keeps its peer.
        if (entry.broadcast && is_ipv4(ifa->ifa_broadaddr)) {
            entry.has_broadcast_address = true;
            entry.broadcast_address = to_address(ifa->ifa_broadaddr);
        }
        out.push_back(std::move(entry));
    }
    // The entries hold copies of names and addresses, so the list can be released here.
    freeifaddrs(head);
    return true;
}

std::vector<address_v4> broadcast_targets(const std::vector<ipv4_interface> &interfaces)
{
    std::vector<address_v4> directed;
    std::vector<address_v4> reported;
    for (const auto &ifc : interfaces) {
        if (!ifc.up || !ifc.broadcast)
            continue;
        // Sets all host bits: a last byte of 10 under a mask byte of 0 becomes 255. An entry
        // without a netmask keeps the zero mask and yields 255.255.255.255.
        directed.push_back(address_v4(ifc.address.to_uint() | ~ifc.netmask.to_uint()));
        if (ifc.has_broadcast_address)
            reported.push_back(ifc.broadcast_address);
    }
    // Both lists are filled in the same pass, so reported holds exactly one address here. With
    // several interfaces the computed addresses are used even where the system reports others.
    if (directed.size() == 1 && !reported.empty())
        return reported;
    return directed;
}

int broadcast_addresses(d_req *req, std::vector<address_v4> &list)
{
    std::vector<ipv4_interface> interfaces;
    std::string error;
    if (!list_ipv4_interfaces(interfaces, error)) {
        log_message(log_error, req, nullptr, error);
        return -8;
    }
    // Tests the entries before filtering; interfaces that are all down still give 0 with an empty
    // list.
    if (interfaces.empty())
        return -20;
    list = broadcast_targets(interfaces);
    return 0;
}
