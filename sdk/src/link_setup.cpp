// System operations on the link: setting it up, connecting and
// disconnecting, the user level and the adaptation of the tree to what the
// device offers.
#include <locale>
#include <unordered_map>

#include "command.h"
#include "link.h"
#include "literal.h"
#include "param.h"
#include "req_queue.h"
#include "serial_link.h"
#include "system.h"
#include "tcp_link.h"
#include "types.h"

namespace {

// The lines of the listing by the path they name (the text before the
// first space); a line without a space names nothing.
class listing_index
{
public:
    explicit listing_index(d_tree_req::listing &lines) : remaining_(lines.size())
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::size_t space = lines[i].find(' ');
            if (space != std::string_view::npos)
                by_path_[lines[i].substr(0, space)].push_back(i);
        }
        cursor_.reserve(by_path_.size());
    }

    bool empty() const { return remaining_ == 0; }

    // Takes the first line that begins with path and a space.
    bool take(std::string_view path)
    {
        const auto found = by_path_.find(path);
        if (found == by_path_.end())
            return false;
        // Keyed by the listing's own text, which outlives the lookups.
        std::size_t &next = cursor_[found->first];
        if (next >= found->second.size())
            return false;
        ++next;
        --remaining_;
        return true;
    }

private:
    std::size_t remaining_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> by_path_;
    std::unordered_map<std::string_view, std::size_t> cursor_;
};

void mark_unavailable(d_object &object)
{
    object.set_available(false);
    object.set_tree_availability(false);
}

void apply_level(d_object &level, const std::string &prefix, listing_index &index)
{
    for (const auto &child : level.children()) {
        if (index.empty()) {
            mark_unavailable(*child);
            continue;
        }
        const std::string path = prefix + child->name();
        if (!index.take(path)) {
            mark_unavailable(*child);
            continue;
        }
        child->set_available(true);
        apply_level(*child, path + ":", index);
    }
}

} // namespace

// Marks every object below the system available when the listing has a line
// for its path (followed by a space), unavailable otherwise. Lines for which
// no object exists are ignored; the system itself is not marked.
void apply_tree_listing(d_system *system, d_tree_req::listing &lines)
{
    if (system == nullptr)
        return;
    listing_index index(lines);
    apply_level(*system, std::string(), index);
}

d_req *d_system::enqueue_request(const d_req_ptr &req)
{
    return queue_.enqueue(req);
}

int d_system::run_synchronous(const d_req_ptr &req)
{
    enqueue_request(req);
    req->wait();
    const d_value result = *req->result();
    req->clear_keep();
    if (const d_value::error_payload *error = result.error_info())
        return error->code;
    if (const std::int64_t *status = result.int_payload())
        return static_cast<int>(*status);
    return 0;
}

int d_system::tcp_conn(const char *host, int cmd_port, int mon_port)
{
    if (link_ && link_->state() != d_link::disconnected)
        return -18;
    std::locale::global(std::locale::classic());
    set_link(std::make_shared<d_tcp_link>(this, host != nullptr ? host : "", cmd_port, mon_port));
    return 0;
}

int d_system::serial_conn(const char *port, int baud, const char *settings)
{
    if (link_ && link_->state() != d_link::disconnected)
        return -18;
    std::locale::global(std::locale::classic());
    // The settings text is checked when the link connects.
    set_link(std::make_shared<d_serial_link>(this, port != nullptr ? port : "", baud,
                                             settings != nullptr ? settings : ""));
    return 0;
}

void d_system::set_prompt_mode(int flag)
{
    if (link_)
        link_->set_prompt_mode(flag);
}

int d_system::connect()
{
    return run_synchronous(std::make_shared<d_connect_req>(true, this));
}

d_req *d_system::connect_async()
{
    return enqueue_request(std::make_shared<d_connect_req>(false, this));
}

int d_system::disconnect()
{
    return run_synchronous(std::make_shared<d_disconnect_req>(true, this));
}

d_req *d_system::disconnect_async()
{
    return enqueue_request(std::make_shared<d_disconnect_req>(false, this));
}

int d_system::adapt_tree()
{
    if (!link_)
        return -25;
    const int state = link_->state();
    if (state != d_link::idle && state != d_link::busy)
        return -25;
    const auto req = std::make_shared<d_tree_req>(true, this, apply_tree_listing);
    enqueue_request(req);
    req->wait();
    const d_value result = *req->result();
    req->clear_keep();
    if (const d_value::error_payload *error = result.error_info())
        return error->code;
    return 0;
}

d_req *d_system::adapt_tree_async()
{
    return enqueue_request(std::make_shared<d_tree_req>(false, this, apply_tree_listing));
}

int d_system::user_level()
{
    if (!link_ || user_level_param_ == nullptr)
        return -1;
    const int state = link_->state();
    if (state != d_link::idle && state != d_link::busy)
        return -1;
    if (const std::int64_t *level = user_level_param_->cached_value().int_payload())
        return static_cast<int>(*level);
    const d_value &read = user_level_param_->get();
    if (const std::int64_t *level = read.int_payload())
        return static_cast<int>(*level);
    return -1;
}

int d_system::change_user_level(int level, const std::string &password)
{
    auto *command = dynamic_cast<d_cmd *>(find_child("change-ul"));
    if (command == nullptr || command->return_type_id() != type_integer)
        return -3;
    const auto &arguments = command->arguments();
    if (arguments.size() != 2 || arguments[0]->type == nullptr || arguments[1]->type == nullptr ||
        arguments[0]->type->id != type_integer || arguments[1]->type->id != type_string)
        return -3;
    if (connection_state() != 2)
        return -25;

    d_value args = d_value::make_tuple(2);
    (*args.tuple_payload())[0].set_int(level);
    (*args.tuple_payload())[1].set_string(password);
    // A device reads an empty password from one line of input data.
    static const char empty_password_input[] = "\n";
    const d_value result = password.empty() ? command->exec(args, empty_password_input, 1)
                                            : command->exec(args, nullptr, 0);

    // No stale level is used while the outcome is open.
    if (user_level_param_ != nullptr)
        user_level_param_->set_cached(d_value::make_error(-20, "Invalidated user level"));

    if (link_ && !link_->polled()) {
        // The password goes out as an escaped string literal, so that it
        // cannot end the telegram and add others.
        std::string telegram = "(change-ul " + std::to_string(level) + " ";
        append_value_literal(telegram, d_value::make_string(password), true);
        telegram += ")\n";
        link_->send_monitor_telegram(telegram);
    }

    if (const d_value::error_payload *error = result.error_info())
        return error->code;
    if (user_level_param_ != nullptr)
        user_level_param_->set_cached(result);
    const std::int64_t *granted = result.int_payload();
    return granted != nullptr && *granted == level ? 0 : -22;
}
