#include "discovery_reply.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <boost/asio/ip/address.hpp>

#include "literal.h"
#include "log.h"

namespace {

enum field_index : std::size_t {
    f_serial_number = 0,
    f_firmware_version = 1,
    f_nexal_version = 2,
    f_system_type = 3,
    f_model = 4,
    f_label = 5,
    f_xml_provider_port = 6,
    f_address = 7,
    f_cmd_port = 8,
    f_mon_port = 9,
};

// Fields after the monitoring port are never looked at.
constexpr std::size_t k_max_fields = 10;
constexpr std::size_t k_min_fields = 3;

bool is_ip_address(std::string_view text)
{
    // The address parser reads a C string: a NUL inside the field would cut
    // it short and let trailing bytes through.
    if (text.find('\0') != std::string_view::npos)
        return false;
    boost::system::error_code error;
    boost::asio::ip::make_address(std::string(text), error);
    return !error;
}

std::string field_text(const std::vector<std::string_view> &fields, std::size_t index)
{
    return index < fields.size() ? std::string(remove_quotes(fields[index])) : std::string();
}

} // namespace

std::string_view remove_quotes(std::string_view field)
{
    if (!field.empty() && field.front() == '"')
        field.remove_prefix(1);
    if (!field.empty() && field.back() == '"')
        field.remove_suffix(1);
    return field;
}

bool parse_port_field(std::string_view field, int &port)
{
    // strtol needs a terminated text; a NUL inside the field ends the
    // number early, so the field is not used whole.
    const std::string text(field);
    const char *begin = text.c_str();
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || end != begin + text.size() || errno == ERANGE)
        return false;
    if (value < 0 || value > 65535)
        return false;
    port = static_cast<int>(value);
    return true;
}

std::optional<discovery_reply> parse_discovery_reply(std::string_view text,
                                                     const std::string &sender_address,
                                                     d_req *req)
{
    const auto invalid_telegram = [&] {
        if (log_dispatch::enabled(log_warning))
            log_message(log_warning, req, nullptr, "Invalid telegram received: " + std::string(text));
    };

    if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
        invalid_telegram();
        return std::nullopt;
    }

    std::vector<std::string_view> fields;
    std::string_view rest = text.substr(1, text.size() - 2);
    std::string_view token;
    while (fields.size() < k_max_fields && next_literal_token(rest, token))
        fields.push_back(token);
    if (fields.size() < k_min_fields) {
        invalid_telegram();
        return std::nullopt;
    }

    discovery_reply reply;

    // Where the lines connect: field 7 when it is an address, else the
    // datagram's source.
    bool have_address = false;
    if (fields.size() > f_address) {
        const std::string_view address = remove_quotes(fields[f_address]);
        if (is_ip_address(address)) {
            reply.address = std::string(address);
            have_address = true;
        } else {
            log_message(log_monitor_error, req, nullptr,
                        "Invalid IP address in telegram, use the sender address");
        }
    }
    if (!have_address)
        reply.address = sender_address;

    bool bad = false;
    if (fields.size() > f_mon_port && !parse_port_field(fields[f_mon_port], reply.mon_port)) {
        log_message(log_warning, req, nullptr, "Monitor port is no integer in range [0..65535]");
        bad = true;
    }
    if (fields.size() > f_cmd_port && !parse_port_field(fields[f_cmd_port], reply.cmd_port)) {
        log_message(log_warning, req, nullptr, "Command port is no integer in range [0..65535]");
        bad = true;
    }
    if (fields.size() > f_xml_provider_port
        && !parse_port_field(fields[f_xml_provider_port], reply.xml_provider_port)) {
        log_message(log_warning, req, nullptr,
                    "xml-provider-port is not a valid port number [0..65535]");
        return std::nullopt;
    }
    if (bad)
        return std::nullopt;

    reply.serial_number = field_text(fields, f_serial_number);
    reply.firmware_version = field_text(fields, f_firmware_version);
    reply.nexal_version = field_text(fields, f_nexal_version);
    reply.system_type = field_text(fields, f_system_type);
    reply.model = field_text(fields, f_model);
    reply.label = field_text(fields, f_label);

    if (fields.size() <= f_address) {
        // Short replies name no ports: the usual ones, or those of the
        // controllers with their own command port.
        const bool drt = std::string_view(reply.serial_number).substr(0, k_drt_serial_prefix.size())
                         == k_drt_serial_prefix;
        reply.cmd_port = drt ? k_drt_cmd_port : k_default_cmd_port;
        reply.mon_port = drt ? 0 : k_default_mon_port;
    }
    // With eight or more fields a port that is absent stays 0.
    return reply;
}
