// d_system: a root system (one controller) or a subsystem of its tree.
#ifndef NEXAL_SYSTEM_H
#define NEXAL_SYSTEM_H

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/property_tree/ptree_fwd.hpp>

#include "object.h"
#include "req_queue.h"
#include "request.h"

struct d_type;
struct d_param;
class d_link;

// A root system holds the declared types of its level, the identity texts
// that discovery reports, its link and the "ul" parameter. Subsystems are
// systems too (children of a level with their own types); requests for
// their objects go to the root system.
struct d_system : d_object
{
    explicit d_system(d_object *parent);
    ~d_system() override;

    // 3 for a root system, 2 for a subsystem.
    int object_type() const override { return parent() != nullptr ? subsystem_kind : system_kind; }

    // Declared types of this level, native ones first.
    const std::vector<std::shared_ptr<d_type>> &types() const { return types_; }
    // First type of this level's list whose name equals name without regard
    // to letter case; null when none.
    d_type *find_type(std::string_view name) const;

    // Identity texts and xml-provider port, written by discovery.
    const std::string &serial_number() const { return serial_number_; }
    const std::string &firmware_version() const { return firmware_version_; }
    const std::string &nexal_version() const { return nexal_version_; }
    const std::string &system_type() const { return system_type_; }
    const std::string &model() const { return model_; }
    const std::string &label() const { return label_; }
    int xml_provider_port() const { return xml_provider_port_; }
    void set_serial_number(std::string text) { serial_number_ = std::move(text); }
    void set_firmware_version(std::string text) { firmware_version_ = std::move(text); }
    void set_nexal_version(std::string text) { nexal_version_ = std::move(text); }
    void set_system_type(std::string text) { system_type_ = std::move(text); }
    void set_model(std::string text) { model_ = std::move(text); }
    void set_label(std::string text) { label_ = std::move(text); }
    void set_xml_provider_port(int port) { xml_provider_port_ = port; }

    // The connection to the device; null until a link is set up.
    const std::shared_ptr<d_link> &link() const { return link_; }
    void set_link(std::shared_ptr<d_link> link);
    // 0 without a link or when it is disconnected, 1 connecting, opening or
    // closing, 2 connected (idle or busy).
    int connection_state() const;
    // True when there is a link in state idle.
    bool link_idle() const;

    // The system's request queue. Requests and subscriptions of the objects
    // below a root system go to the root's queue.
    d_req_queue &queue() { return queue_; }
    // Hands the request to the queue and returns it.
    d_req *enqueue_request(const d_req_ptr &req);
    // Hands a synchronous request to the queue, waits for it and returns its
    // result code: the error code of an error value, else the integer (0).
    int run_synchronous(const d_req_ptr &req);

    // Link set-up: a TCP link (host name or address, command port,
    // monitoring port, 0 for none) or a serial link (port name, baud rate,
    // 0 to keep the port's rate, framing and flow-control text, checked
    // only when connecting); -18 while the current link is not
    // disconnected, else 0. Both make the classic locale the process-wide
    // default.
    int tcp_conn(const char *host, int cmd_port, int mon_port);
    int serial_conn(const char *port, int baud, const char *settings);
    // Hands the flag to the link's prompt mode; nothing without a link.
    void set_prompt_mode(int flag);

    // Synchronous connect and disconnect: 0 or the error code of the result.
    int connect();
    int disconnect();
    d_req *connect_async();
    d_req *disconnect_async();

    // Marks the objects the device lists in "(tree)" available, the others
    // unavailable. Synchronous: -25 unless connected, else 0 or the error
    // code.
    int adapt_tree();
    d_req *adapt_tree_async();

    // Executes the description's "change-ul" command with the level and the
    // password and tells the monitoring line: 0, -3 (no usable command),
    // -25 (not connected), -22 (the device granted another level) or the
    // device's code.
    int change_user_level(int level, const std::string &password);

    // The parameter "ul" among the system's own children when its type is
    // integer, else null.
    d_param *user_level_param() const { return user_level_param_; }
    // -1 without a link, without "ul" or unless the link is connected;
    // otherwise the cached integer of "ul", else a synchronous read of it,
    // -1 when that gives no integer.
    int user_level();
    // The integer in the cached value of "ul", -1 without "ul" or integer;
    // no I/O.
    int cached_user_level() const;

    // Marks every object below the system available.
    void reset_availability();

    // Builds the tree and the types anew from an XML device description.
    // Every object handle of the previous tree is invalid afterwards,
    // whatever the outcome. 0, or -2 when the description is unusable
    // (including text that is not well-formed XML).
    int load_model(std::istream &input);

private:
    using element = boost::property_tree::ptree;

    // The build steps, run on the level being built (model_builder.cpp).
    int build_level(const element &level_element);
    int add_param(const element &param_element);
    int add_command(const element &cmd_element);
    int add_typedef(const element &typedef_element);
    void register_native_types();
    static void instantiate_type(d_param &param);

    std::vector<std::shared_ptr<d_type>> types_;
    std::string serial_number_;
    std::string firmware_version_;
    std::string nexal_version_;
    std::string system_type_;
    std::string model_;
    std::string label_;
    int xml_provider_port_ = 0;
    std::shared_ptr<d_link> link_;
    // Links replaced by a later one whose completions may still be under
    // way; they are cut off from the system when it is destroyed.
    std::vector<std::weak_ptr<d_link>> retired_links_;
    d_req_queue queue_;
    d_param *user_level_param_ = nullptr;
};

#endif
