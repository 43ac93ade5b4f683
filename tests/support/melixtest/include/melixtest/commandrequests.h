#ifndef MELIXTEST_COMMANDREQUESTS_H
#define MELIXTEST_COMMANDREQUESTS_H

// The executions and parameter writes among the lines the scripted controller
// received on its command line, in order. Reads and subscriptions are left out.

#include <string>
#include <vector>

namespace melixtest {

struct CommandRequest
{
    bool write = false; // else an execution
    std::string path;
    std::string value; // the literal written

    // "laser1:config:export" for an execution, "set laser1:dl:lock:lock-enabled #f" for a write.
    std::string shortened() const { return write ? "set " + path + " " + value : path; }
};

inline std::vector<CommandRequest> commandRequests(const std::string &received)
{
    std::vector<CommandRequest> all;
    std::size_t start = 0;
    while (start < received.size()) {
        std::size_t end = received.find('\n', start);
        if (end == std::string::npos)
            end = received.size();
        const std::string line = received.substr(start, end - start);
        start = end + 1;
        const auto pathOf = [&](std::size_t at) {
            const std::size_t stop = line.find_first_of(" )", at);
            return line.substr(at, stop == std::string::npos ? std::string::npos : stop - at);
        };
        if (line.rfind("(exec '", 0) == 0) {
            CommandRequest request;
            request.path = pathOf(7);
            all.push_back(request);
        } else if (line.rfind("(param-set! '", 0) == 0) {
            CommandRequest request;
            request.write = true;
            request.path = pathOf(13);
            const std::size_t valueAt = 13 + request.path.size() + 1;
            request.value = valueAt < line.size() ? line.substr(valueAt) : std::string();
            if (!request.value.empty() && request.value.back() == ')')
                request.value.pop_back();
            all.push_back(request);
        }
    }
    return all;
}

// Only the writes among commandRequests(received).
inline std::vector<CommandRequest> commandWrites(const std::string &received)
{
    std::vector<CommandRequest> result;
    for (const CommandRequest &request : commandRequests(received))
        if (request.write)
            result.push_back(request);
    return result;
}

} // namespace melixtest

#endif // MELIXTEST_COMMANDREQUESTS_H
