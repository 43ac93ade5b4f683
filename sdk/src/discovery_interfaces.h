// The broadcast addresses that a discovery without target is sent to.
#ifndef NEXAL_DISCOVERY_INTERFACES_H
#define NEXAL_DISCOVERY_INTERFACES_H

#include <cstdint>
#include <string>
#include <vector>

#include <boost/asio/ip/address_v4.hpp>

#include "nexal.h"

// One IPv4 interface as the system lists it.
struct ipv4_interface
{
    std::string name;
    bool up = false;
    bool broadcast = false;             // broadcast-capable
    boost::asio::ip::address_v4 address;
    boost::asio::ip::address_v4 netmask;
    bool has_broadcast_address = false;
    boost::asio::ip::address_v4 broadcast_address;  // as the system reports it
};

// The interface list has room for this many entries.
constexpr std::size_t k_max_interfaces = 20;

// The system's IPv4 interfaces (at most k_max_interfaces). False with the
// system's error text when the list cannot be read.
bool list_ipv4_interfaces(std::vector<ipv4_interface> &out, std::string &error);

// The directed broadcast address (address OR NOT netmask) of every interface
// that is up and broadcast-capable. When that gives a single address, the
// broadcast addresses the system reports for those interfaces instead.
std::vector<boost::asio::ip::address_v4> broadcast_targets(const std::vector<ipv4_interface> &interfaces);

// Fills list with the broadcast targets: 0; -8 when the interface list
// cannot be read (logged at level 3 with req); -20 when the system reports
// no interface. An empty list with 0 means no interface is up and
// broadcast-capable.
int broadcast_addresses(d_req *req, std::vector<boost::asio::ip::address_v4> &list);

#endif
