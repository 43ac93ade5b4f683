#pragma once

// What the controller holds across its connections: the object tree with its values and the test's script.
// Guarded by the controller's lock; nothing here does I/O.

#include "testpeer/scriptedcontroller.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testpeer {

struct ScriptRule {
    Verb verb = Verb::Any;
    std::string path;
    Reply reply;
    int remaining = -1;
};

struct CommandConfig {
    std::optional<std::string> result;
    ScriptedController::CommandHandler handler;
    std::vector<std::string> output;
    TextInputEnd textInputEnd = TextInputEnd::HashLine;
};

class ControllerState {
public:
    explicit ControllerState(DeviceModel model);

    const DeviceModel& model() const { return model_; }

    // The object of that path when it exists and is present; null otherwise.
    const DeviceObject* object(const std::string& path) const;
    std::size_t presentIndex(const std::string& path) const;
    bool isPresent(std::size_t index) const;
    void setPresent(const std::string& path, bool present);

    // The literal a read returns: the set value when asked, tuples for compound parameters, the connection's
    // level for the user-level parameter.
    std::string literal(std::size_t index, bool setValue, int userLevel) const;
    void store(std::size_t index, const std::string& literal);
    void setValue(const std::string& path, const std::string& literal);
    void setSetValue(const std::string& path, const std::string& literal);
    std::string value(const std::string& path) const;
    std::string setValueOf(const std::string& path) const;

    static bool canRead(const DeviceObject& object, int userLevel);
    static bool canWrite(const DeviceObject& object, int userLevel);
    static bool canExecute(const DeviceObject& object, int userLevel);
    bool isUserLevelParameter(const DeviceObject& object) const;

    // The newest script for the verb and path, counted down; nullopt when none applies.
    std::optional<Reply> takeScript(Verb verb, const std::string& path);
    void addScript(ScriptRule rule) { rules_.push_back(std::move(rule)); }
    void clearScripts() { rules_.clear(); }

    CommandConfig& command(const std::string& path) { return commands_[path]; }
    const CommandConfig* findCommand(const std::string& path) const;

    void setPassword(int level, const std::string& password) { passwords_[level] = password; }
    bool passwordAccepted(int level, const std::string& password) const;

    std::vector<std::string> treeListing() const;
    void setTreeListing(std::optional<std::vector<std::string>> lines) { treeListing_ = std::move(lines); }

    std::vector<Execution>& executions() { return executions_; }

    // Counts a command-line request; true when this one is to close the connection.
    bool countRequest();
    void setDropCountdown(int requests) { dropCountdown_ = requests; }

    int initialUserLevel = 3;

private:
    const DeviceObject& objectAt(std::size_t index) const { return model_.objects()[index]; }
    std::size_t parameterIndex(const std::string& path) const;

    DeviceModel model_;
    std::vector<std::string> values_;
    std::vector<std::optional<std::string>> setValues_;
    std::vector<bool> present_;
    std::vector<ScriptRule> rules_;
    std::map<std::string, CommandConfig> commands_;
    std::map<int, std::string> passwords_;
    std::optional<std::vector<std::string>> treeListing_;
    std::vector<Execution> executions_;
    int dropCountdown_ = -1;
};

}  // namespace testpeer
