// The identification telegram that a controller sends in answer to the
// discovery query.
#ifndef NEXAL_DISCOVERY_REPLY_H
#define NEXAL_DISCOVERY_REPLY_H

#include <optional>
#include <string>
#include <string_view>

#include "nexal.h"

// What one reply says about a controller: its identity texts and where its
// command and monitoring lines listen.
struct discovery_reply
{
    std::string serial_number;
    std::string firmware_version;
    std::string nexal_version;      // the protocol version
    std::string system_type;
    std::string model;
    std::string label;
    int xml_provider_port = 0;
    std::string address;            // where the TCP link connects
    int cmd_port = 0;
    int mon_port = 0;               // 0: no monitoring line
};

// Command and monitoring ports of controllers that name none.
constexpr int k_default_cmd_port = 1998;
constexpr int k_default_mon_port = 1999;
// Controllers whose serial number begins with this prefix listen on their
// own command port and have no monitoring line.
constexpr std::string_view k_drt_serial_prefix = "Palvexo-DRT";
constexpr int k_drt_cmd_port = 50000;

// Parses the datagram text "(" fields ")". sender_address is the datagram's
// source address as text; it is used when the reply names no usable address.
// A malformed reply is logged (with req, which may be null) and gives
// nothing.
std::optional<discovery_reply> parse_discovery_reply(std::string_view text,
                                                     const std::string &sender_address,
                                                     d_req *req);

// The field without one double quote at its start and one at its end, each
// dropped when present.
std::string_view remove_quotes(std::string_view field);

// A port field: a base-10 integer (as strtol reads it) that uses the whole
// field and lies in 0..65535.
bool parse_port_field(std::string_view field, int &port);

#endif
