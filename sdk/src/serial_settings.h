// Framing and flow-control texts of a serial link, its connection string,
// the controller's echo and the wire time of what the link writes.
#ifndef NEXAL_SERIAL_SETTINGS_H
#define NEXAL_SERIAL_SETTINGS_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/serial_port_base.hpp>

// The settings text of d_serial_conn, one of five forms:
//   ""           only the baud rate is set
//   "8N1"        data bits, parity, stop bits
//   "8N1.5"      data bits, parity, one and a half stop bits
//   "8N1,no"     data bits, parity, stop bits, ",", flow control
//   "8E1.5,hw"   data bits, parity, "1.5", ",", flow control
// Every comparison is exact and case-sensitive.
struct serial_framing
{
    using parity_type = boost::asio::serial_port_base::parity::type;
    using stop_bits_type = boost::asio::serial_port_base::stop_bits::type;
    using flow_type = boost::asio::serial_port_base::flow_control::type;

    unsigned data_bits = 8;                 // 5..8
    parity_type parity = boost::asio::serial_port_base::parity::none;
    stop_bits_type stop_bits = boost::asio::serial_port_base::stop_bits::one;
    std::optional<flow_type> flow;          // empty: the port keeps its own

    // Each takes its piece of the settings text; empty on anything but the
    // accepted texts.
    static std::optional<unsigned> parse_data_bits(std::string_view piece);      // "5".."8"
    static std::optional<parity_type> parse_parity(std::string_view piece);      // "N", "O", "E"
    static std::optional<stop_bits_type> parse_stop_bits(std::string_view piece);  // "1", "1.5", "2"
    static std::optional<flow_type> parse_flow_control(std::string_view piece);  // "no", "sw", "hw"

    // A non-empty settings text of the grammar above; empty when the text
    // is not of it.
    static std::optional<serial_framing> parse(std::string_view text);
};

// The port's settings as they are read back after opening it.
struct serial_port_reading
{
    unsigned baud = 0;
    unsigned data_bits = 8;
    serial_framing::parity_type parity = boost::asio::serial_port_base::parity::none;
    serial_framing::stop_bits_type stop_bits = boost::asio::serial_port_base::stop_bits::one;
    serial_framing::flow_type flow = boost::asio::serial_port_base::flow_control::none;
};

// "serial://" + port name + "@" + baud + "/" + settings text, as the link
// shows itself before it has connected.
std::string serial_conn_str(const std::string &port_name, int baud, const std::string &settings);
// "serial://" + port name + "@" + baud + "/" + data bits + parity letter +
// stop bits + ",none", ",sw" or ",hw": the port's actual settings.
std::string serial_conn_str(const std::string &port_name, const serial_port_reading &reading);

// Seconds the bytes need on the wire: ten bit times per byte at baud bits
// per second, in whole seconds. A rate of 0 (or below) adds nothing.
long long serial_wire_seconds(std::size_t bytes, long long baud);

// Removes the controller's echo of what the link wrote from the front of
// the received bytes. echo holds the written text not yet matched; each of
// its lines is compared with the received bytes, and the carriage returns
// and line feeds after a matched line are passed over. A line that differs
// means the controller does not echo: echo is emptied. A read may end
// inside an echoed line (the telegram itself may hold the two characters of
// the prompt); the bytes received of that line are then matched and taken
// off echo, so the rest of the line is expected at the start of the next
// read, and bytes that differ from the line's beginning empty echo as a
// differing line does. Returns the number of leading bytes that were echo.
std::size_t serial_remove_echo(std::string &echo, const char *data, std::size_t count);

#endif
