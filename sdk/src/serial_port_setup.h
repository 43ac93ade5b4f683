// Opening-time work on a serial port: its device path, the baud rate and
// framing the link asks for, and the settings read back from the port.
#ifndef NEXAL_SERIAL_PORT_SETUP_H
#define NEXAL_SERIAL_PORT_SETUP_H

#include <string>

#include <boost/asio/serial_port.hpp>
#include <boost/system/error_code.hpp>

#include "serial_settings.h"

// The device the port name stands for. Windows: "\\.\" + name unless the
// name begins with a backslash. Elsewhere a name without "/" is a device
// under "/dev/"; any other name is a path and used as it is.
std::string serial_device_path(const std::string &port_name);

// Sets the baud rate (unless baud is 0, which keeps the port's rate).
// A rate the platform has no setting for fails with "invalid argument".
boost::system::error_code serial_set_baud(boost::asio::serial_port &port, int baud);

// Sets character size, parity and stop bits, and flow control when the
// framing names it. The first option that cannot be set ends it.
boost::system::error_code serial_set_framing(boost::asio::serial_port &port, const serial_framing &framing);

// Reads the five settings back from the port.
boost::system::error_code serial_read_back(boost::asio::serial_port &port, serial_port_reading &reading);

// A port may accept a setting and keep its own (a pseudo terminal keeps
// 8 data bits and no parity whatever it is told). Compares what was asked
// for with what the port reports: "operation not supported" when the port
// did not take every setting, success otherwise. baud 0 and a framing
// without flow control leave those settings out of the comparison; a null
// framing compares the baud rate only.
boost::system::error_code serial_check_applied(const serial_port_reading &reading, int baud,
                                               const serial_framing *framing);

#endif
