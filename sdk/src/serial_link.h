// d_serial_link: the link that reaches a controller over a serial port.
#ifndef NEXAL_SERIAL_LINK_H
#define NEXAL_SERIAL_LINK_H

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/serial_port.hpp>

#include "link.h"
#include "serial_settings.h"

// A single line, the command line: requests are written on the port one at
// a time and their replies read up to the prompt, after the controller's
// echo of each telegram has been taken off. There is no monitoring line, so
// the link is always polled and subscriptions travel as ordinary requests.
//
// The port is opened, configured and greeted only when a connect request
// runs: the link sends the bytes 0x03 0x12 and the line "0", then drains
// whatever the controller answers for 200 ms before the connect completes.
// Every reply time-out grows by the time the telegram needs on the wire (ten
// bit times per byte at the port's rate).
class d_serial_link : public d_link
{
public:
    // port_name: the device ("ttyUSB0" stands for "/dev/ttyUSB0"; a name
    // with "/" is a path); baud 0 keeps the port's own rate; settings is the
    // framing and flow-control text ("" keeps the port's own settings),
    // checked only when connecting.
    d_serial_link(d_system *system, std::string port_name, int baud, std::string settings);
    ~d_serial_link() override;

    void execute(const d_req_ptr &req) override;
    // No monitoring line and no prompt mode: these do nothing.
    void send_monitor_telegram(const std::string &text) override;
    void set_prompt_mode(int flag) override;
    std::size_t command_bytes_unsent() const override;
    void on_connected(const d_req_ptr &req, const error_code &error) override;
    void close(const d_req_ptr &req, const error_code &error) override;
    void on_request_written(const d_req_ptr &req, const error_code &error, std::size_t bytes) override;
    void on_reply(const d_req_ptr &req, const error_code &error, std::size_t bytes) override;
    void on_timeout(const d_req_ptr &req, const error_code &error) override;
    void open_monitor_line(const d_req_ptr &req, const error_code &error) override;
    void close_monitor_line(const d_req_ptr &req, const error_code &error) override;
    void on_monitor_written(const d_req_ptr &req, const error_code &error, std::size_t bytes) override;
    void on_monitor_line(const d_req_ptr &req, const error_code &error, std::size_t bytes) override;

    // The pieces of the settings text; exact, case-sensitive comparison.
    static std::optional<unsigned> parse_data_bits(std::string_view piece);
    static std::optional<serial_framing::parity_type> parse_parity(std::string_view piece);
    static std::optional<serial_framing::stop_bits_type> parse_stop_bits(std::string_view piece);
    static std::optional<serial_framing::flow_type> parse_flow_control(std::string_view piece);

    // The port-error steps: nothing for an aborted operation; otherwise
    // "Error on serial port: " with the system's message (level 3), the
    // port closed and the link disconnected. Does not complete the request.
    // Called without the link lock.
    void on_port_error(const error_code &error, const d_req_ptr &req);

    const std::string &port_name() const { return port_name_; }
    int baud() const { return baud_; }
    const std::string &settings() const { return settings_; }

    // The time the controller's connect answer is drained after the
    // handshake.
    static constexpr std::chrono::milliseconds drain_time{200};

protected:
    void close_lines() override;

private:
    // The bytes 0x03 0x12 and the line "0" that greet the controller.
    void write_handshake(const d_req_ptr &req);
    void on_handshake_written(const d_req_ptr &req, const error_code &error, std::size_t bytes);
    // Reads and discards what the controller sends until the drain timer
    // cancels the read. Lock held.
    void start_drain(const d_req_ptr &req);
    void read_drain(const d_req_ptr &req);
    void on_drain_timer(const d_req_ptr &req, const error_code &error, unsigned ticket);
    void on_drain(const d_req_ptr &req, const error_code &error, std::size_t bytes);
    // A connect that fails once the port is open (settings not applied,
    // handshake write, drain read, drain cancel): port-error steps, the port
    // closed (also after an aborted operation, which the port-error steps
    // pass over), then the request fails with -25 and the system's message.
    // Lock held on entry, released on return.
    void fail_connect(lock_type &lock, const d_req_ptr &req, const error_code &error);

    // Starts (or, when the input already holds a match, posts) a read of
    // the reply. Lock held.
    void read_reply(const d_req_ptr &req);
    void on_reply_bytes(const d_req_ptr &req, const error_code &error, std::size_t got);

    // The request's time-out plus the wire time of what is left to send.
    std::chrono::milliseconds reply_timeout(const d_req *req) const;
    // Arms reply_timer with on_timeout (and req, which may be null) as its
    // completion, replacing the wait armed before. Lock held.
    void arm_timer(const d_req_ptr &req, std::chrono::milliseconds timeout);
    // Cancels the pending wait of reply_timer: its completion, even one
    // already on its way, does nothing. Lock held.
    void cancel_timer();

    // Closes the port; the error of the close, if any.
    error_code close_port();
    // Closes the port for the request; a failure is logged at level 0 as
    // "Error closing serial port" with the system's message.
    void close_port_logged(const d_req_ptr &req);

    std::string port_name_;
    int baud_;
    std::string settings_;
    std::string echo_;     // written telegram text not yet matched against the echo
    std::string input_;    // read from the port and not yet consumed
    std::string output_;   // to be written to the port
    boost::asio::serial_port port_;
    std::unique_ptr<char[]> chunk_;  // receive area of one read
    static constexpr std::size_t chunk_size = 65536;

    // The rate the wire time is computed with: the baud rate given, or the
    // one read back from the port when the link was given 0.
    long long wire_rate_ = 0;
    // Identifies the armed wait of reply_timer; any other wait's completion
    // is stale.
    unsigned timer_ticket_ = 0;
    // The drain timer has fired: the read it cancelled ends the drain, even
    // when its completion was already on its way with data.
    bool drain_over_ = false;
};

#endif
