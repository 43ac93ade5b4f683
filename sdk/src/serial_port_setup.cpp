/*
 * Turns a port name into a device path, and sets, reads back and verifies the settings of a serial
 * port. The port calls use the error_code overloads of Boost.Asio, so their failures come back as
 * values instead of exceptions. serial_check_applied needs a reading that serial_read_back has
 * filled, taken after the two setters have run.
 */
#include "serial_port_setup.h"

#include <boost/asio/error.hpp>

namespace {
using base = boost::asio::serial_port_base;
} // namespace

std::string serial_device_path(const std::string &port_name)
{
#if defined(_WIN32)
    if (!port_name.empty() && port_name.front() == '\\')
        return port_name;
    return "\\\\.\\" + port_name;
#else
    // A name such as "pts/3" has a slash too, so it is returned as a relative path and not placed
    // under "/dev/".
    if (port_name.find('/') != std::string::npos)
        return port_name;
    return "/dev/" + port_name;
#endif
}

boost::system::error_code serial_set_baud(boost::asio::serial_port &port, int baud)
{
    boost::system::error_code error;
    // Rejected before the cast below, which would turn -1 into a huge unsigned rate.
    if (baud < 0)
        error = boost::asio::error::invalid_argument;
    else if (baud != 0)
        port.set_option(base::baud_rate(static_cast<unsigned>(baud)), error);
    return error;
}

boost::system::error_code serial_set_framing(boost::asio::serial_port &port, const serial_framing &framing)
{
    boost::system::error_code error;
    // Options set before a failing one stay on the port; nothing is rolled back.
    port.set_option(base::character_size(framing.data_bits), error);
    if (!error)
        port.set_option(base::parity(framing.parity), error);
    if (!error)
        port.set_option(base::stop_bits(framing.stop_bits), error);
    if (!error && framing.flow)
        port.set_option(base::flow_control(*framing.flow), error);
    return error;
}

boost::system::error_code serial_read_back(boost::asio::serial_port &port, serial_port_reading &reading)
{
    boost::system::error_code error;
    base::baud_rate baud;
    base::character_size size;
    base::parity parity;
    base::stop_bits stop_bits;
    base::flow_control flow;
    port.get_option(baud, error);
    if (!error)
        port.get_option(size, error);
    if (!error)
        port.get_option(parity, error);
    if (!error)
        port.get_option(stop_bits, error);
    if (!error)
        port.get_option(flow, error);
    if (error)
        return error;
    // Filled only after all five reads have succeeded, so on failure reading keeps what it held.
    reading.baud = baud.value();
    reading.data_bits = size.value();
    reading.parity = parity.value();
    reading.stop_bits = stop_bits.value();
    reading.flow = flow.value();
    return error;
}

boost::system::error_code serial_check_applied(const serial_port_reading &reading, int baud,
                                               const serial_framing *framing)
{
    bool applied = baud == 0 || reading.baud == static_cast<unsigned>(baud);
    if (framing != nullptr) {
        applied = applied && reading.data_bits == framing->data_bits && reading.parity == framing->parity &&
                  reading.stop_bits == framing->stop_bits && (!framing->flow || reading.flow == *framing->flow);
    }
    if (applied)
        return {};
    return boost::asio::error::operation_not_supported;
}
