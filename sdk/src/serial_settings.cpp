/*
 * Converts serial settings between text and Boost.Asio option values, and works out wire time and
 * echo for the bytes on the line. serial_framing::parse cuts the text at positions given by its
 * length and hands the pieces to the piece parsers; one empty result rejects the whole text. No
 * state is kept here: the unmatched echo lives in the caller's string, which serial_remove_echo
 * shortens from read to read.
 */
#include "serial_settings.h"

#include <cstring>

namespace {
using base = boost::asio::serial_port_base;
} // namespace

std::optional<unsigned> serial_framing::parse_data_bits(std::string_view piece)
{
    if (piece == "5")
        return 5u;
    if (piece == "6")
        return 6u;
    if (piece == "7")
        return 7u;
    if (piece == "8")
        return 8u;
    return std::nullopt;
}

std::optional<serial_framing::parity_type> serial_framing::parse_parity(std::string_view piece)
{
    if (piece == "N")
        return base::parity::none;
    if (piece == "O")
        return base::parity::odd;
    if (piece == "E")
        return base::parity::even;
    return std::nullopt;
}

std::optional<serial_framing::stop_bits_type> serial_framing::parse_stop_bits(std::string_view piece)
{
    if (piece == "1")
        return base::stop_bits::one;
    if (piece == "1.5")
        return base::stop_bits::onepointfive;
    if (piece == "2")
        return base::stop_bits::two;
    return std::nullopt;
}

std::optional<serial_framing::flow_type> serial_framing::parse_flow_control(std::string_view piece)
{
    if (piece == "no")
        return base::flow_control::none;
    if (piece == "sw")
        return base::flow_control::software;
    if (piece == "hw")
        return base::flow_control::hardware;
    return std::nullopt;
}

std::optional<serial_framing> serial_framing::parse(std::string_view text)
{
    const std::size_t length = text.size();
    // The length alone picks the form: 3 is "8N1", 5 is "8N1.5", and 6 and 8 are those two with a
    // comma and a two-letter flow word. The check also keeps the fixed positions used below inside
    // the text. Empty text is rejected, so a caller that allows it must test for it first.
    if (length != 3 && length != 5 && length != 6 && length != 8)
        return std::nullopt;

    serial_framing framing;
    std::size_t stop_end = length;
    if (length == 6 || length == 8) {
        const std::size_t comma = length == 6 ? 3 : 5;
        if (text[comma] != ',')
            return std::nullopt;
        framing.flow = parse_flow_control(text.substr(comma + 1, 2));
        if (!framing.flow)
            return std::nullopt;
        stop_end = comma;
    }

    const auto data_bits = parse_data_bits(text.substr(0, 1));
    const auto parity = parse_parity(text.substr(1, 1));
    // For "8E1.5,hw" stop_end is 5, which makes this piece "1.5"; for "8N1" it is just "1".
    const auto stop_bits = parse_stop_bits(text.substr(2, stop_end - 2));
    if (!data_bits || !parity || !stop_bits)
        return std::nullopt;
    framing.data_bits = *data_bits;
    framing.parity = *parity;
    framing.stop_bits = *stop_bits;
    return framing;
}

std::string serial_conn_str(const std::string &port_name, int baud, const std::string &settings)
{
    return "serial://" + port_name + "@" + std::to_string(baud) + "/" + settings;
}

std::string serial_conn_str(const std::string &port_name, const serial_port_reading &reading)
{
    std::string out = "serial://" + port_name + "@" + std::to_string(reading.baud) + "/";
    out += std::to_string(reading.data_bits);
    switch (reading.parity) {
    case base::parity::odd:
        out += 'O';
        break;
    case base::parity::even:
        out += 'E';
        break;
    default:
        out += 'N';
        break;
    }
    switch (reading.stop_bits) {
    case base::stop_bits::onepointfive:
        out += "1.5";
        break;
    case base::stop_bits::two:
        out += '2';
        break;
    default:
        out += '1';
        break;
    }
    switch (reading.flow) {
    case base::flow_control::software:
        out += ",sw";
        break;
    case base::flow_control::hardware:
        out += ",hw";
        break;
    default:
        // parse takes "no", not "none", so this text cannot be fed back to it.
        out += ",none";
        break;
    }
    return out;
}

long long serial_wire_seconds(std::size_t bytes, long long baud)
{
    if (baud <= 0)
        return 0;
    // Ten bit times per byte: start bit, eight data bits, stop bit.
    const unsigned long long bits = static_cast<unsigned long long>(bytes) * 10u;
    // The division drops the fraction: 1920 bytes at 9600 baud give 19200 / 9600 = 2, while 200
    // bytes give 0.
    return static_cast<long long>(bits / static_cast<unsigned long long>(baud));
}

// With echo "ab\ncd\n" and data "ab\r\nc", the first turn matches "ab", passes the line end and
// brings skip to 4. The second matches the lone "c", leaves "d\n" in echo and ends with 5.
std::size_t serial_remove_echo(std::string &echo, const char *data, std::size_t count)
{
    std::size_t skip = 0;
    while (!echo.empty()) {
        const std::size_t p = echo.find('\n');
        if (p == std::string::npos)
            break;
        if (skip + p > count) {
            // The read ended inside this echoed line. When what arrived of
            // it is the line's beginning, it is echo all the same: take it
            // off, so the next read starts with the rest of the line.
            const std::size_t part = count - skip;
            if (part == 0)
                break;
            if (std::memcmp(echo.data(), data + skip, part) != 0) {
                echo.clear();
                break;
            }
            echo.erase(0, part);
            skip = count;
            break;
        }
        if (std::memcmp(echo.data(), data + skip, p) != 0) {
            // Lines matched earlier stay counted in skip, so the caller's reply begins at the line
            // that differs.
            echo.clear();
            break;
        }
        skip += p;
        while (skip < count && (data[skip] == '\r' || data[skip] == '\n'))
            ++skip;
        std::size_t drop = p;
        // At least the line feed at p is dropped, so the loop ends even for an empty line, where p
        // is 0.
        while (drop < echo.size() && echo[drop] == '\n')
            ++drop;
        echo.erase(0, drop);
    }
    return skip;
}
