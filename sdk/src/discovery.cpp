#include "discovery.h"

#include <utility>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/socket_base.hpp>

#include "discovery_interfaces.h"
#include "discovery_reply.h"
#include "event_loop.h"
#include "link.h"
#include "log.h"
#include "system.h"
#include "system_list.h"
#include "tcp_link.h"

namespace {

using boost::asio::ip::udp;
using error_code = boost::system::error_code;
using browse_req_ptr = std::shared_ptr<d_browse_req>;
using socket_ptr = std::shared_ptr<browse_socket>;

const char k_canceled_text[] = "Request canceled";

// The process-wide discovery state: the slot with the current request and
// the current socket, under their own lock. The lock is held only while the
// pointers are read or replaced, never across a callback.
class discovery_state
{
public:
    static discovery_state &instance()
    {
        // The socket lives on the event loop: create the loop first, so that
        // it is destroyed after this state.
        event_loop::instance();
        static discovery_state state;
        return state;
    }

    discovery_state(const discovery_state &) = delete;
    discovery_state &operator=(const discovery_state &) = delete;

    browse_req_ptr request()
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        return request_;
    }

    socket_ptr socket()
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        return socket_;
    }

    // Puts the new request into the slot; returns the previous one.
    browse_req_ptr replace_request(browse_req_ptr request)
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        std::swap(request_, request);
        return request;
    }

    // Puts the new socket in place (null: none); returns the previous one.
    socket_ptr replace_socket(socket_ptr socket)
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        std::swap(socket_, socket);
        return socket;
    }

private:
    discovery_state()
    {
        event_loop::instance().set_discovery_socket_reporter([this](std::vector<int> &out) {
            const socket_ptr current = socket();
            if (current) {
                std::lock_guard<std::recursive_mutex> guard(current->mutex);
                if (current->socket.is_open())
                    out.push_back(current->socket.native_handle());
            }
        });
    }

    ~discovery_state()
    {
        event_loop::instance().set_discovery_socket_reporter(nullptr);
        if (socket_) {
            error_code ignored;
            socket_->socket.close(ignored);
        }
    }

    std::recursive_mutex lock_;
    browse_req_ptr request_;
    socket_ptr socket_;
};

// A discovery that cannot start completes from the event loop, so the host
// sees the request returned before its completion: with -26 when it was
// canceled meanwhile, else with the code and text. It receives nothing
// more afterwards.
void post_failure(const browse_req_ptr &req, int code, std::string text)
{
    boost::asio::post(event_loop::instance().context(), [req, code, text = std::move(text)] {
        const bool canceled = req->cancel_requested();
        req->mark_sent();
        if (canceled)
            req->fail(-26, k_canceled_text);
        else
            req->fail(code, text);
        req->mark_finished();
    });
}

void start_receive(const socket_ptr &sock, const browse_req_ptr &req);

// Completion of one receive.
void browse_receive(const socket_ptr &sock, const browse_req_ptr &req, const error_code &error,
                    std::size_t count)
{
    std::lock_guard<std::recursive_mutex> guard(sock->mutex);
    if (req->cancel_requested()) {
        req->mark_sent();
        req->fail(-26, k_canceled_text);
        req->mark_finished();
        return;
    }
    if (error) {
        // A socket that was shut down or replaced has nothing more to
        // receive; its aborted receive is no failure.
        if (!sock->socket.is_open())
            return;
        if (log_dispatch::enabled(log_warning))
            log_message(log_warning, req.get(), nullptr,
                        "Error receiving broadcast response: " + error.message());
    } else {
        req->set_sender(sock->sender);
        req->mark_sent();
        req->on_reply(std::string_view(sock->area.data(), count));
        // A datagram that completed nothing leaves the request waiting for
        // the next one (and cancelable).
        if (req->state() == d_req_state::sent)
            req->set_state(d_req_state::queued);
    }
    // The host may have canceled, replaced or shut down the discovery from
    // its callback.
    if (!sock->socket.is_open())
        return;
    start_receive(sock, req);
}

void start_receive(const socket_ptr &sock, const browse_req_ptr &req)
{
    sock->socket.async_receive_from(boost::asio::buffer(sock->area), sock->sender,
                                    [sock, req](const error_code &error, std::size_t count) {
                                        browse_receive(sock, req, error, count);
                                    });
}

// A failure of the socket itself (open, options, the first send): the
// discovery does not start. Logged at level 3 and reported through the
// request with -20 and the system's text.
void socket_failure(const socket_ptr &sock, const browse_req_ptr &req, const error_code &error)
{
    log_message(log_error, req.get(), nullptr, "Discovery socket error: " + error.message());
    error_code ignored;
    sock->socket.close(ignored);
    post_failure(req, -20, error.message());
}

// Opens the socket, sends the query to every target and starts receiving.
void browse_send(const socket_ptr &sock, const browse_req_ptr &req)
{
    std::lock_guard<std::recursive_mutex> guard(sock->mutex);

    std::vector<udp::endpoint> targets;
    if (!req->target_address().empty()) {
        error_code error;
        const std::string &text = req->target_address();
        boost::asio::ip::address address;
        if (text.find('\0') != std::string::npos)
            error = boost::asio::error::invalid_argument;
        else
            address = boost::asio::ip::make_address(text, error);
        if (error) {
            post_failure(req, -20, error.message());
            return;
        }
        targets.emplace_back(address, k_discovery_port);
    } else {
        std::vector<boost::asio::ip::address_v4> list;
        const int result = broadcast_addresses(req.get(), list);
        if (result < 0) {
            post_failure(req, result, "Cannot get broadcast addresses");
            return;
        }
        if (list.empty()) {
            post_failure(req, -20, "No network interfaces detected");
            return;
        }
        for (const auto &address : list)
            targets.emplace_back(address, k_discovery_port);
    }

    error_code error;
    sock->socket.open(udp::v4(), error);
    if (!error)
        sock->socket.set_option(boost::asio::socket_base::broadcast(true), error);
    if (!error)
        sock->socket.set_option(
            boost::asio::socket_base::receive_buffer_size(browse_socket::receive_buffer_bytes), error);
    // An empty datagram first, synchronously: it binds the socket, and a
    // target that cannot be reached shows here.
    for (std::size_t i = 0; !error && i < targets.size(); ++i)
        sock->socket.send_to(boost::asio::buffer(k_discovery_query.data(), 0), targets[i], 0, error);
    if (error) {
        socket_failure(sock, req, error);
        return;
    }

    start_receive(sock, req);

    auto query = std::make_shared<std::string>();
    req->write_request(*query);
    for (const auto &target : targets) {
        sock->socket.async_send_to(boost::asio::buffer(*query), target,
                                   [sock, query](const error_code &, std::size_t) {});
    }
}

// The system of the list whose link is a TCP link to the same address text
// and command port.
d_system *find_tcp_system(const std::string &address, std::uint16_t cmd_port)
{
    for (const auto &system : system_list::systems()) {
        auto *link = dynamic_cast<d_tcp_link *>(system->link().get());
        if (link != nullptr && link->cmd_port() == cmd_port && link->ip_addr() == address)
            return system.get();
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// browse_socket

browse_socket::browse_socket() : socket(event_loop::instance().context()) {}

void browse_socket::close(d_req *req)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    if (!socket.is_open())
        return;
    error_code error;
    socket.close(error);
    if (error)
        log_message(log_line_error, req, nullptr, "Error closing browse socket" + error.message());
}

// ---------------------------------------------------------------------------
// d_browse_req

d_browse_req::d_browse_req(std::string target_address, bool flag)
    : d_req(d_req_type::browse, nullptr, false),
      target_address_(std::move(target_address)),
      flag_(flag ? 1 : 0)
{
}

void d_browse_req::write_request(std::string &out)
{
    out += k_discovery_query;
}

int d_browse_req::wait()
{
    return -20;
}

int d_browse_req::cancel()
{
    const int result = d_req::cancel();
    if (const socket_ptr sock = socket_.lock())
        sock->close(this);
    return result;
}

void d_browse_req::on_reply(std::string_view reply)
{
    const auto parsed = parse_discovery_reply(reply, sender_.address().to_string(), this);
    if (!parsed)
        return;

    auto fresh = std::make_shared<d_system>(nullptr);
    fresh->set_serial_number(parsed->serial_number);
    fresh->set_firmware_version(parsed->firmware_version);
    fresh->set_nexal_version(parsed->nexal_version);
    fresh->set_system_type(parsed->system_type);
    fresh->set_model(parsed->model);
    fresh->set_label(parsed->label);
    fresh->set_xml_provider_port(parsed->xml_provider_port);
    fresh->tcp_conn(parsed->address.c_str(), parsed->cmd_port, parsed->mon_port);

    // The address as the link renders it, so that equal addresses written
    // differently find the same system.
    auto *fresh_link = dynamic_cast<d_tcp_link *>(fresh->link().get());
    d_system *system = fresh_link != nullptr ? find_tcp_system(fresh_link->ip_addr(), fresh_link->cmd_port())
                                             : nullptr;
    if (system != nullptr) {
        // The known system keeps its link. While its link is in use the
        // identity texts stay those of the controller it is connected to.
        system->set_xml_provider_port(fresh->xml_provider_port());
        if (system->connection_state() == 0) {
            system->set_serial_number(fresh->serial_number());
            system->set_firmware_version(fresh->firmware_version());
            system->set_nexal_version(fresh->nexal_version());
            system->set_system_type(fresh->system_type());
            system->set_model(fresh->model());
            system->set_label(fresh->label());
        }
        fresh.reset();
    } else {
        system = system_list::add(std::move(fresh));
    }

    set_target(system);
    complete(0, "Success");
    set_state(d_req_state::queued);
    set_target(nullptr);
}

// ---------------------------------------------------------------------------
// start and shutdown

d_req *start_browse(const char *target, bool flag)
{
    discovery_state &state = discovery_state::instance();

    // The current discovery ends first: canceling closes its socket, and the
    // aborted receive delivers its -26 now, inside this call.
    if (const browse_req_ptr old = state.request()) {
        if (!old->cancel_requested())
            old->cancel();
        event_loop::instance().poll_ready();
    }

    auto req = std::make_shared<d_browse_req>(target != nullptr ? target : "", flag);
    req->set_state(d_req_state::in_progress);
    state.replace_request(req);

    auto sock = std::make_shared<browse_socket>();
    req->attach_socket(sock);
    if (const socket_ptr old_socket = state.replace_socket(sock)) {
        // Normally closed by the cancel above; a socket still open would
        // keep receiving for a request that is gone.
        old_socket->close(nullptr);
    }

    browse_send(sock, req);
    return req.get();
}

void browse_shutdown()
{
    const socket_ptr sock = discovery_state::instance().replace_socket(nullptr);
    if (sock)
        sock->close(discovery_state::instance().request().get());
}

d_browse_req *current_browse_request()
{
    return discovery_state::instance().request().get();
}
